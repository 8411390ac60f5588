#pragma once

#include <cstdint>

namespace vocabulor {

// The single-instance lock: one per user, named after "VocabulorMutex". The
// first process to acquire it holds it until the lock object is destroyed or
// the process ends; the operating system releases it on any exit. POSIX: a
// locked file in the user's runtime directory; Windows: the named mutex.
class InstanceLock {
 public:
  enum class Result { Acquired, AlreadyHeld, Failed };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Tries to take the lock named `name` without waiting.
  Result acquire(const char* name = "VocabulorMutex");
  void release();
  bool held() const { return lock_ != kNone; }

 private:
  static constexpr intptr_t kNone = -1;
  // The system's object that holds the lock (a descriptor or a handle).
  intptr_t lock_ = kNone;
};

}  // namespace vocabulor
