#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace wob {

class Engine;
class GameObject;

// {"name", "active", "position", "components": {T: {field: value}}} for the trace's inspect
// record and the developer inspector. An object not found reads as inactive with no position.
nlohmann::json InspectRecord(Engine& engine, const std::string& name);
// An active object of that name, else a path "A/B/C": C under B under the active object A
// (then under the root A); null when nothing answers.
GameObject* FindNamedOrPath(const Engine& engine, std::string_view name);
nlohmann::json DescribeComponents(const GameObject& object);

}  // namespace wob
