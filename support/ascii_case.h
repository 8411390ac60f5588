#pragma once

// Case folding for word bytes and option letters, the same on every platform:
// only "A".."Z" change; every other byte, 128..255 included, stays as it is
// (no locale).

namespace vocabulor {

inline constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace vocabulor
