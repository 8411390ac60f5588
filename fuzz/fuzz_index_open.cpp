// open_index on an arbitrary existing file, then inserts: the index must fail
// with a code or work, and never read or write outside its pages.

#include <cstdint>
#include <cstring>
#include <string>

#include "index/btree_handle.h"
#include "key/word_key.h"
#include "temp_dir.h"

using namespace vocabulor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const uint32_t kPageSizes[] = {188, 256, 1024, 4096};
  static testing::TempDir dir;
  const uint32_t page_size = kPageSizes[data[0] & 3];
  const bool mark_clean = data[0] & 4;
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (mark_clean) file[0] = static_cast<char>(file[0] | 2);  // get past the clean-close check
  const std::string path = dir.file("index");
  testing::write_file(path, file);

  BTreeHandle handle;
  IndexConfig config{};
  strncpy(config.file_name, path.c_str(), sizeof config.file_name - 1);
  config.key_size = sizeof(WordKey);
  config.page_size = page_size;
  config.compare = compare_word_keys;
  config.allow_duplicates = data[0] & 8;
  if (!handle.open_index(config).ok()) return 0;
  for (uint32_t i = 0; i < 400; ++i) {
    WordKey key;
    word_key_hash(&i, sizeof i, static_cast<uint32_t>(size), &key);
    bool inserted = false;
    // A damaged file may fail any insert; the harness only looks for crashes.
    (void)handle.insert_key(&key, i, &inserted);
  }
  (void)handle.close_index();  // an index is open here: it cannot fail
  return 0;
}
