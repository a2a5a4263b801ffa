/*
 * Loads JSON data files within fixed limits and checks the names and paths that lead to them.
 * ReadDataFile checks and reads a file, then hands its text to ParseDataText, which runs
 * CheckDepth before the parser. These throw DataFileError, its flag true only when the parser
 * itself failed. The name and path checks return a problem text instead, empty when there is none,
 * and ListDataFiles appends to the caller's error list.
 */
#include "platform/DataFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace wob {
namespace {

constexpr size_t kExcerptLength = 80;

// One pass over the text before the parser sees it: the parser would recurse into a deep
// nest, and so would every later walk over the parsed value.
void CheckDepth(const std::string& text, const std::string& path) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // An escaped quote must not end the string: in "a\"[" the bracket is still text and is not
      // counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDataDepth) {
        throw DataFileError(path + ": nested deeper than the limit of " +
                                std::to_string(kMaxDataDepth) + " lists and objects (at byte " +
                                std::to_string(i) + ")",
                            false, i);
      }
    } else if (c == ']' || c == '}') {
      // The count may drop below zero or pair a list with an object; the parser rejects such text
      // itself.
      --depth;
    }
  }
}

}  // namespace

nlohmann::json ParseDataText(const std::string& text, const std::string& path) {
  // Repeated here for text that did not come through ReadDataFile, and for a file that grew past
  // the limit while being read.
  if (text.size() > kMaxDataFileBytes) {
    throw DataFileError(
        path + ": larger than the limit of " + std::to_string(kMaxDataFileBytes) + " bytes", false,
        0);
  }
  CheckDepth(text, path);
  try {
    // parse_error derives from exception, so its handler must come first or the byte position
    // would be lost.
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw DataFileError(path + ": " + e.what(), true, e.byte);
  } catch (const nlohmann::json::exception& e) {
    // A number beyond the range of a double, for one.
    throw DataFileError(path + ": " + e.what(), true, 0);
  }
}

nlohmann::json ReadDataFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec) throw DataFileError(path + ": cannot be read: " + ec.message(), false, 0);
  // Tested before opening, since opening a pipe could block until something writes to it.
  if (status.type() != std::filesystem::file_type::regular)
    throw DataFileError(path + ": not a regular file", false, 0);
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxDataFileBytes) {
    throw DataFileError(path + ": " + std::to_string(size) + " bytes, larger than the limit of " +
                            std::to_string(kMaxDataFileBytes),
                        false, 0);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataFileError(path + ": cannot be read", false, 0);
  // Sized from the file, not the limit, which cleared 16 MB per file. A file that grows while
  // it is read is cut at its old size and a byte.
  std::string text;
  // The extra byte makes growth past the limit visible: a file that was exactly at the limit then
  // reads as one byte over, and ParseDataText refuses it. If the size is unknown, the limit plus
  // one serves the same end.
  text.resize(ec ? kMaxDataFileBytes + 1 : static_cast<size_t>(size) + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A 10-byte file gets an 11-byte buffer, so read() normally stops short and sets the fail state;
  // gcount() gives the real length.
  text.resize(static_cast<size_t>(in.gcount()));
  return ParseDataText(text, path);
}

bool DataFileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

std::vector<std::string> ListDataFiles(const std::string& dir, std::vector<std::string>& errors) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  // A missing folder counts as an empty one and adds no error.
  if (!fs::is_directory(dir, ec)) return files;
  // increment(ec) reports a failure through ec where ++ would throw; names found before it are
  // still returned.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path().string());
  }
  if (ec) errors.push_back(dir + ": cannot be listed: " + ec.message());
  // Directory order is unspecified, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::string NameProblem(const std::string& name) {
  if (name.size() > kMaxNameLength) {
    return "name of " + std::to_string(name.size()) + " characters, longer than the limit of " +
           std::to_string(kMaxNameLength);
  }
  return {};
}

std::string PlainNameProblem(const std::string& name) {
  if (std::string problem = NameProblem(name); !problem.empty()) return problem;
  if (name.empty()) return "empty name";
  for (char c : name) {
    // Without the cast, a signed char would make UTF-8 bytes negative and refuse them as control
    // characters; 0xC3 must compare as 195.
    if (static_cast<unsigned char>(c) < 0x20)
      return "not a plain name (it holds a control character or NUL)";
  }
  if (name.find_first_of("/\\") != std::string::npos)
    return "'" + name + "' is not a plain name (it holds a separator)";
  // Refuses the dots anywhere, so "a..b" fails as well as "..".
  if (name.find("..") != std::string::npos)
    return "'" + name + "' is not a plain name (it holds '..')";
  return {};
}

DataPath ResolveDataPath(const std::string& dataDir, const std::string& folder,
                         const std::string& name, const std::string& extension) {
  namespace fs = std::filesystem;
  // The path is filled in even when the name is refused, so callers must look at `problem` before
  // using it.
  DataPath out{dataDir + "/" + folder + "/" + name + extension, PlainNameProblem(name)};
  // canonical() needs an existing file, so a path not yet taken returns here, ready for a new
  // file.
  if (!out.problem.empty() || !DataPathTaken(out.path)) return out;
  // A link inside the folder may still lead out of it.
  std::error_code ec;
  const fs::path root = fs::canonical(dataDir, ec);
  const fs::path file = ec ? fs::path() : fs::canonical(out.path, ec);
  if (ec) {
    out.problem = out.path + ": cannot be resolved: " + ec.message();
    return out;
  }
  const std::string r = root.string(), f = file.string();
  // A shared prefix is not enough: with root /data, /database/x matches five characters but has
  // 'b' where the separator must be. The length test comes first so that f[r.size()] is a real
  // character, and r.back() covers a root of "/".
  const bool inside = f.size() > r.size() && f.compare(0, r.size(), r) == 0 &&
                      (r.back() == '/' || f[r.size()] == '/');
  if (!inside) out.problem = out.path + ": leads outside the data folder (to " + f + ")";
  return out;
}

bool DataPathTaken(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as taken, and
  // ResolveDataPath then reports that it cannot be resolved. A query that fails for another reason
  // than a missing path also counts as taken.
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

std::string Excerpt(const nlohmann::json& value) {
  // Invalid UTF-8 is replaced, as the default handler would throw while an error message is being
  // built.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > kExcerptLength) text = text.substr(0, kExcerptLength) + "...";
  return text;
}

}  // namespace wob
