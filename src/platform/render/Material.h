#pragma once

#include <memory>
#include <string>

#include "platform/Color.h"
#include "platform/FieldTraits.h"
#include "platform/Mesh.h"

namespace wob {

// How a surface is drawn. Shared by every renderer that holds the same pointer, so a change
// (a scrolling texture offset) shows on all of them; MeshRenderer::OwnMaterial() gives a
// renderer its private copy first.
//
// shader: "lit" (default), "unlit", "bubble" (transparent with a bright rim in secondColor),
// "sky" (a skybox: `color` at the top, `secondColor` at the horizon, `groundColor` below).
struct Material {
  std::string name;
  std::string shader = "lit";
  Color color;
  Color secondColor{1, 1, 1, 1};
  Color groundColor{0.35f, 0.35f, 0.4f, 1};
  std::string texture;  // main texture: a generated pattern name or data/textures/NAME.png
  Vec2 tiling{1, 1};
  Vec2 offset{0, 0};
  bool transparent = false;
  float glossiness = 0.2f;
  float clouds = 0;  // sky: cover cut from the main texture, 0 clear to 1 overcast

  std::shared_ptr<Material> Clone() const;
  // Reads a definition: {"shader", "color", "secondColor", "groundColor", "texture",
  // "tiling", "offset", "transparent", "glossiness", "clouds"}; throws FieldError on unknown keys.
  static std::shared_ptr<Material> FromJson(const nlohmann::json& j, std::string name = "");
  nlohmann::json ToJson() const;
};

using MaterialPtr = std::shared_ptr<Material>;

// A material field in scene data is one of
//   "Name"      the shared material data/materials/Name.json (one instance per engine)
//   "#rrggbb"   a private lit material of that colour
//   {...}       a private material defined in place (Material::FromJson keys)
// Read in the reference pass: named materials are found through the object's engine.
template <>
struct FieldTraits<MaterialPtr> {
  static constexpr bool kReference = true;
  static std::string Name() { return "material"; }
  static void Read(MaterialPtr& out, const nlohmann::json& j, const PathResolver& resolve);
  static nlohmann::json Write(const MaterialPtr& m);
};

}  // namespace wob
