#pragma once

namespace vocabulor {

// The single-instance lock: one per user, named after "VocabulorMutex". The
// first process to acquire it holds it until the lock object is destroyed or
// the process ends; the operating system releases it on any exit.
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
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace vocabulor
