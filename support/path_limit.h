#pragma once

#include <cstddef>

namespace vocabulor {

// The longest path the system takes, in bytes, and the size of a buffer that
// holds one with its terminating NUL. Kept at the classic limit so that a path
// that works on one platform works on the other.
inline constexpr size_t kMaxPathChars = 260;
inline constexpr size_t kPathBufferSize = kMaxPathChars + 1;

}  // namespace vocabulor
