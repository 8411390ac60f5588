#include "scan/icu_word_break.h"

#include <cstdio>

namespace vocabulor {
namespace {

// ICU's constants (the C API's ubrk.h and utypes.h).
constexpr int kWordIterator = 1;  // UBRK_WORD
constexpr int kSuccess = 0;       // U_ZERO_ERROR; warnings are below it
// The ICU versions whose suffixed names are looked for, newest first after
// the one Debian ships.
constexpr int kPackagedVersion = 72;
constexpr int kNewestVersion = 99;
constexpr int kOldestVersion = 50;

bool failed(int status) { return status > kSuccess; }

// The function `name` of `library`, under its plain name or with `suffix`.
template <class Function>
bool find(const DynamicLibrary& library, const char* name, const char* suffix, Function* function) {
  char symbol[64];
  std::snprintf(symbol, sizeof symbol, "%s%s", name, suffix);
  *function = reinterpret_cast<Function>(library.function(symbol));
  return *function != nullptr;
}

}  // namespace

std::span<const char* const> default_icu_libraries() {
#ifdef _WIN32
  // The system's ICU (Windows 10 1903 and later), then the older split one.
  static const char* const kLibraries[] = {"icu.dll", "icuuc.dll"};
#else
  static const char* const kLibraries[] = {
      "libicuuc.so.72", "libicuuc.so.76", "libicuuc.so.74", "libicuuc.so.71", "libicuuc.so.70",
      "libicuuc.so.67", "libicuuc.so.66", "libicuuc.so.63", "libicuuc.so.60", "libicuuc.so"};
#endif
  return kLibraries;
}

IcuWordBreak::~IcuWordBreak() { close(); }

bool IcuWordBreak::open(std::span<const char* const> libraries) {
  close();
  for (const char* name : libraries) {
    if (!library_.open(name)) continue;
    if (find_functions()) {
      int status = kSuccess;
      // The root locale: the dictionaries serve every language alike.
      iterator_ = functions_.open(kWordIterator, "", nullptr, 0, &status);
      if (iterator_ != nullptr && !failed(status)) return true;
      iterator_ = nullptr;
    }
    library_.close();
  }
  return false;
}

bool IcuWordBreak::find_functions() {
  // Debian's builds export each name with the major version as a suffix;
  // Windows' exports it plain.
  char suffix[8] = "";
  auto find_all = [this, &suffix] {
    return find(library_, "ubrk_open", suffix, &functions_.open) &&
           find(library_, "ubrk_setText", suffix, &functions_.set_text) &&
           find(library_, "ubrk_first", suffix, &functions_.first) &&
           find(library_, "ubrk_next", suffix, &functions_.next) &&
           find(library_, "ubrk_getRuleStatus", suffix, &functions_.rule_status) &&
           find(library_, "ubrk_close", suffix, &functions_.close);
  };
  if (find_all()) return true;
  std::snprintf(suffix, sizeof suffix, "_%d", kPackagedVersion);
  if (find_all()) return true;
  for (int version = kNewestVersion; version >= kOldestVersion; --version) {
    if (version == kPackagedVersion) continue;
    std::snprintf(suffix, sizeof suffix, "_%d", version);
    // The first function tells the suffix; the others must follow it.
    if (find(library_, "ubrk_open", suffix, &functions_.open)) {
      if (find_all()) return true;
      break;
    }
  }
  functions_ = {};
  return false;
}

bool IcuWordBreak::start(const char16_t* text, int32_t length) {
  int status = kSuccess;
  functions_.set_text(iterator_, text, length, &status);
  if (failed(status)) return false;
  boundary_ = functions_.first(iterator_);
  return true;
}

bool IcuWordBreak::next(Segment* segment) {
  const int32_t end = functions_.next(iterator_);
  if (end < 0) return false;  // UBRK_DONE
  *segment = {boundary_, end, icu_status_is_word(functions_.rule_status(iterator_))};
  boundary_ = end;
  return true;
}

void IcuWordBreak::close() {
  if (iterator_ != nullptr) functions_.close(iterator_);
  iterator_ = nullptr;
  functions_ = {};
  library_.close();
}

}  // namespace vocabulor
