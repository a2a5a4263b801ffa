// Feeds arbitrary bytes to the store as the file it opens: a broken file is moved aside and a
// fresh store starts, anything else refused is a StoreError; a store that opens must work.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    std::string pattern = (fs::temp_directory_path() / "wob-fuzz-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  const std::string path = dir + "/progress.db";
  const auto write = [&] {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  };
  write();
  try {
    auto reader = wob::Store::OpenForReading(path);
    reader->All();
  } catch (const wob::StoreError&) {
  }
  try {
    auto store = wob::Store::Open(path, [](const std::string&) {});
    store->All();
    store->Atomically([&] {
      store->SetInt("TextLevel", store->GetInt("TextLevel", 1) & 0xffff);
      store->SetString("UserSegment", "A");
    });
    // A counter that the file gave any value stays within its limits.
    const int coins = store->Add("coinCount", 1, 0);
    if (coins < 0 || store->GetInt("coinCount", -1) != coins) std::abort();
    store.reset();
    // What was written must read back.
    if (wob::Store::Open(path, [](const std::string&) {
          std::abort();
        })->GetString("UserSegment") != "A")
      std::abort();
  } catch (const wob::StoreError&) {
  }
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  return 0;
}
