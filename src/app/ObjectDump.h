#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace wob {

class Engine;
class GameObject;

// {"name", "active", "position", "components": {T: {field: value}}} for the trace's inspect
// record and the developer inspector. An object not found reads as inactive with no position.
nlohmann::json InspectRecord(Engine& engine, const std::string& name);
nlohmann::json DescribeComponents(const GameObject& object);

}  // namespace wob
