/*
 * The POSIX side: the diagnostic code, starting at zero, and EBUSY.
 */
#include "support/os_error.h"

#include <cerrno>

namespace vocabulor {

uint32_t last_os_error = 0;

uint32_t sharing_violation_code() { return EBUSY; }

}  // namespace vocabulor
