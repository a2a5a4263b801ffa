#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace wob {

// Limits on what a data file (scene, prefab, material, settings) may hold, so that a broken or
// hostile one is refused with a message instead of exhausting the stack, memory or time.
constexpr size_t kMaxDataFileBytes = size_t{16} << 20;
// Nesting of JSON lists and objects; the play scene needs about 15.
constexpr int kMaxDataDepth = 100;
// Names of objects, tags, scenes, prefabs and materials (prefab and material names are file
// names too).
constexpr size_t kMaxNameLength = 200;

// A data file that cannot be read or parsed. The message starts with the file's path.
struct DataFileError : std::runtime_error {
  DataFileError(const std::string& message, bool isSyntax, size_t at)
      : std::runtime_error(message), syntax(isSyntax), byte(at) {}
  bool syntax;  // the JSON itself is malformed, at `byte`
  size_t byte;
};

// Reads and parses the JSON file at `path` within the limits above.
nlohmann::json ReadDataFile(const std::string& path);
// Parses `text` as the contents of `path` within the limits above.
nlohmann::json ParseDataText(const std::string& text, const std::string& path);

// Whether a regular file is at `path`; false, never an exception, for a path the system
// refuses (too long, say).
bool DataFileExists(const std::string& path);

// The .json files of folder `dir`, sorted; none when it does not exist. A folder that cannot be
// listed adds a message to `errors`.
std::vector<std::string> ListDataFiles(const std::string& dir, std::vector<std::string>& errors);

// Empty when `name` is usable as a name, else why not ("... longer than 200 characters").
std::string NameProblem(const std::string& name);

// A value as it appears in an error message: its JSON, cut short when long.
std::string Excerpt(const nlohmann::json& value);

}  // namespace wob
