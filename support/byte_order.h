#pragma once

// Little-endian loads and stores of 16- and 32-bit values at any address: the
// byte order of every file format of the system and of the word key's input.

#include <bit>
#include <cstdint>
#include <cstring>

namespace vocabulor {

inline uint16_t load_le16(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    value = static_cast<uint16_t>((value >> 8) | (value << 8));
  }
  return value;
}

inline uint32_t load_le32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
  }
  return value;
}

inline void store_le16(uint8_t* at, uint16_t value) {
  if constexpr (std::endian::native == std::endian::big) {
    value = static_cast<uint16_t>((value >> 8) | (value << 8));
  }
  std::memcpy(at, &value, sizeof value);
}

inline void store_le32(uint8_t* at, uint32_t value) {
  if constexpr (std::endian::native == std::endian::big) {
    value = (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
  }
  std::memcpy(at, &value, sizeof value);
}

}  // namespace vocabulor
