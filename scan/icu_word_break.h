#pragma once

// ICU's word break iterator (its dictionary cuts Thai, Lao, Khmer, Burmese,
// Chinese and Japanese into words), reached through ICU's C API in a library
// loaded at run time: Debian's libicuuc, or the icu.dll of Windows 10 1903
// and later. Where none loads, the caller keeps its own rules.

#include <cstdint>
#include <span>

#include "support/dynamic_library.h"

namespace vocabulor {

// The libraries tried in turn, the platform's own first.
std::span<const char* const> default_icu_libraries();

// ICU's rule status of a segment: letters, kana and ideographs are words;
// below are spaces, punctuation and numbers.
inline bool icu_status_is_word(int32_t status) { return status >= 200 && status < 500; }

class IcuWordBreak {
 public:
  IcuWordBreak() = default;
  ~IcuWordBreak();
  IcuWordBreak(const IcuWordBreak&) = delete;
  IcuWordBreak& operator=(const IcuWordBreak&) = delete;

  // Loads the first of `libraries` that exports the functions (under their
  // plain names or with an ICU version's suffix, as "ubrk_open_72") and opens
  // a word iterator of the root locale; false when none does.
  bool open(std::span<const char* const> libraries);
  bool is_open() const { return iterator_ != nullptr; }

  // Starts on text[0..length) (UTF-16, kept by the caller while its
  // segments are read); false when ICU refused it.
  bool start(const char16_t* text, int32_t length);
  // The next segment of the text, [start, end) in code units, and whether
  // ICU's rule status makes it a word; false past the last.
  struct Segment {
    int32_t start;
    int32_t end;
    bool word;
  };
  bool next(Segment* segment);

 private:
  // ICU's C types as its API passes them.
  struct Iterator;
  using Open = Iterator* (*)(int type, const char* locale, const char16_t* text, int32_t length, int* status);
  using SetText = void (*)(Iterator* iterator, const char16_t* text, int32_t length, int* status);
  using Position = int32_t (*)(Iterator* iterator);
  using Close = void (*)(Iterator* iterator);
  struct Functions {
    Open open = nullptr;
    SetText set_text = nullptr;
    Position first = nullptr;
    Position next = nullptr;
    Position rule_status = nullptr;
    Close close = nullptr;
  };

  bool find_functions();
  void close();

  DynamicLibrary library_;
  Functions functions_;
  Iterator* iterator_ = nullptr;
  int32_t boundary_ = 0;  // where the next segment starts
};

}  // namespace vocabulor
