#pragma once

#include <cstddef>

namespace vocabulor {

// The longest path the system takes, in bytes, and the size of a buffer that
// holds one with its terminating NUL. Kept at the classic limit so that a path
// that works on one platform works on the other.
inline constexpr size_t kMaxPathChars = 260;
inline constexpr size_t kPathBufferSize = kMaxPathChars + 1;

// The longest path, in bytes, that the command line takes for a source, an
// output or a stop-word file: the classic limit where the system has it
// (Windows), the system's own limit elsewhere.
size_t platform_max_path_chars();

// The length of a UTF-8 path in the units that the system's limit counts:
// bytes on POSIX, UTF-16 code units on Windows (a name outside the Basic
// Multilingual Plane counts two there, as it does for the system).
size_t platform_path_length(const char* path);

}  // namespace vocabulor
