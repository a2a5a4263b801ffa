/*
 * Reads or edits a store file from the command line. RunStoreCommand checks the command, its
 * operand count and any integer before it touches the file, so a usage error leaves the store
 * unopened. It then opens the store for reading or for writing as the command needs, and turns a
 * StoreError into an exit status. Results go to `out`, problems and warnings to `err`.
 */
#include "app/StoreCommand.h"

#include <charconv>
#include <optional>

#include "platform/Store.h"

namespace wob {
namespace {

constexpr const char* kUsage =
    "usage: wobbalon store FILE [dump | get KEY | set KEY VALUE | set-string KEY VALUE]";

std::optional<int> ParseInt(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars accepts a minus but no plus, so a leading plus is skipped: "+5" gives 5. In "+-5"
  // it stays and the parse fails, as it does for a lone "+".
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
  int value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  // "12x" stops before the end and 2147483648 sets an out-of-range error; both are refused, as is
  // empty text.
  if (ec != std::errc() || end != last || first == last) return std::nullopt;
  return value;
}

// Keys and strings come from anywhere; an embedded newline must not read as another entry.
std::string Escape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

int Usage(std::ostream& err, const std::string& problem) {
  err << "wobbalon store: " << problem << '\n' << kUsage << '\n';
  return 2;
}

}  // namespace

int RunStoreCommand(const std::string& file, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err) {
  if (file.empty()) return Usage(err, "no store FILE given");
  const std::string command = args.empty() ? "dump" : args[0];
  // args[0] is the command itself, so `set KEY 5` has 2 operands, with KEY in args[1] and 5 in
  // args[2].
  const size_t operands = args.empty() ? 0 : args.size() - 1;
  std::optional<int> intValue;
  if (command == "dump") {
    if (operands != 0) return Usage(err, "dump takes no arguments");
  } else if (command == "get") {
    if (operands != 1) return Usage(err, "get takes KEY");
  } else if (command == "set" || command == "set-string") {
    if (operands != 2) return Usage(err, command + " takes KEY VALUE");
    if (command == "set") {
      intValue = ParseInt(args[2]);
      if (!intValue) {
        return Usage(err, "'" + args[2] + "' is not a whole number from -2147483648 to " +
                              "2147483647 (use set-string for text)");
      }
    }
  } else {
    return Usage(err, "unknown command '" + command + "'");
  }

  try {
    // Reading leaves the file as it is: it may be read-only, or a copy kept for a bug report.
    const bool reads = command == "dump" || command == "get";
    auto store =
        reads ? Store::OpenForReading(file) : Store::Open(file, [&err](const std::string& warning) {
          err << "wobbalon store: warning: " << warning << '\n';
        });
    if (command == "dump") {
      for (const StoreEntry& entry : store->All()) {
        out << Escape(entry.key) << '\t' << (entry.isString ? "string" : "int") << '\t'
            << (entry.isString ? Escape(entry.stringValue) : std::to_string(entry.intValue))
            << '\n';
      }
    } else if (command == "get") {
      const std::optional<StoreEntry> entry = store->Find(args[1]);
      // A missing key is told by the exit status alone, with nothing printed.
      if (!entry) return 1;
      if (entry->isString) {
        out << entry->stringValue << '\n';
      } else {
        out << entry->intValue << '\n';
      }
    } else if (intValue) {
      // Only "set" fills intValue, and a VALUE that did not parse has already returned. The test
      // is for presence, so a value of 0 is stored as an integer too.
      store->SetInt(args[1], *intValue);
    } else {
      store->SetString(args[1], args[2]);
    }
  } catch (const StoreError& e) {
    err << "wobbalon store: " << e.what() << '\n';
    return 3;
  }
  return 0;
}

}  // namespace wob
