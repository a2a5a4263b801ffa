#pragma once

namespace wob {

class Collider;
class Engine;
class GameObject;
struct Contact;

// Figures are told apart by physics layer: 3 the player's bubble, 6 the player's other
// colliders, 7 and 8 a rival's (8 its bubble).
constexpr bool IsPlayerLayer(int layer) {
  return layer == 3 || layer == 6;
}
constexpr bool IsRivalLayer(int layer) {
  return layer == 7 || layer == 8;
}
constexpr bool IsFigureLayer(int layer) {
  return IsPlayerLayer(layer) || IsRivalLayer(layer);
}
bool IsPlayer(const Collider& other);
bool IsFigure(const Collider& other);
bool IsPlayer(const Contact& contact);
bool IsFigure(const Contact& contact);

// The skin catalogue's active figure (the "SkinManager" object's `player`), or null.
GameObject* ActiveFigure(Engine& engine);

}  // namespace wob
