/*
 * Asks GlobalMemoryStatusEx for the installed physical memory and gives 0 when the call fails.
 */
#include <windows.h>

#include "support/physical_memory.h"

namespace vocabulor {

uint64_t physical_memory_bytes() {
  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullTotalPhys;
}

}  // namespace vocabulor
