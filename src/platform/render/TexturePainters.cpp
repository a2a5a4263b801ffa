/*
 * Keeps a program-wide table from texture names to the functions that draw them.
 */
#include "platform/render/TexturePainters.h"

#include <map>

namespace wob {
namespace {

std::map<std::string, TexturePainter, std::less<>>& Painters() {
  // Created on first use, so static initialisers in other files can register whatever order they
  // run in.
  static std::map<std::string, TexturePainter, std::less<>> painters;
  return painters;
}

}  // namespace

bool RegisterTexturePainter(std::string name, TexturePainter painter) {
  // A repeated name replaces the earlier painter and returns false.
  return Painters().insert_or_assign(std::move(name), std::move(painter)).second;
}

const TexturePainter* FindTexturePainter(std::string_view name) {
  auto& painters = Painters();
  auto it = painters.find(name);
  // Map entries do not move, so the pointer survives later registrations.
  return it == painters.end() ? nullptr : &it->second;
}

}  // namespace wob
