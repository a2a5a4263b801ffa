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

// Empty when `name` is one plain file name: not empty, within the name limit, and without a
// '/', '\\', "..", NUL or control character; else why not.
std::string PlainNameProblem(const std::string& name);

// Where a resource that data names (prefab, scene, material, texture, clip) lives:
// `dataDir/folder/name + extension`. `problem` is empty when the name is plain and the file, if
// there is one, lies inside `dataDir` with its links followed; otherwise it says why not, and
// `path` must not be opened.
struct DataPath {
  std::string path;
  std::string problem;
};
DataPath ResolveDataPath(const std::string& dataDir, const std::string& folder,
                         const std::string& name, const std::string& extension);

// Whether anything (a file, a folder, a link, even a dangling one) is at `path`.
bool DataPathTaken(const std::string& path);

// A value as it appears in an error message: its JSON, cut short when long.
std::string Excerpt(const nlohmann::json& value);

}  // namespace wob
