#pragma once

#include <cstdint>

namespace vocabulor {

// The operating system's code (errno) of the last failure seen by the file
// helpers or the source view. Process-wide; nothing in the system reads it
// to decide anything, it is there for diagnostics and tests.
extern uint32_t last_os_error;

// Our own code for "the file is held by another opener that denies writers",
// the sharing violation of the platform. errno has no such value, so we use
// EBUSY, which is what the platform layer leaves in errno in that case.
uint32_t sharing_violation_code();

}  // namespace vocabulor
