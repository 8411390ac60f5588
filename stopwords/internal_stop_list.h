#pragma once

#include <cstdint>

namespace vocabulor {

inline constexpr int32_t kInternalStopListCount = 84;

// The built-in English stop words: lower-case ASCII, 3 to 13 letters, in
// ascending byte order.
extern const char* const InternalStopList[kInternalStopListCount];

}  // namespace vocabulor
