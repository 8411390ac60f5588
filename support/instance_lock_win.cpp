#include <windows.h>

#include "support/instance_lock.h"

namespace vocabulor {

InstanceLock::~InstanceLock() { release(); }

// The named mutex lives as long as a handle to it is open; a second process
// that creates it finds it there (ERROR_ALREADY_EXISTS) and must not go on.
InstanceLock::Result InstanceLock::acquire(const char* name) {
  if (held()) return Result::Acquired;
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name);
  if (mutex == nullptr) return Result::Failed;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return Result::AlreadyHeld;
  }
  lock_ = reinterpret_cast<intptr_t>(mutex);
  return Result::Acquired;
}

void InstanceLock::release() {
  if (lock_ == kNone) return;
  HANDLE mutex = reinterpret_cast<HANDLE>(lock_);
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  lock_ = kNone;
}

}  // namespace vocabulor
