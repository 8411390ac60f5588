#pragma once

#include <atomic>

namespace vocabulor {

// A request to stop a run at its next word or its next wait, shared by a
// front end and the run. Setting it is async-signal-safe (a lock-free
// atomic), so a signal handler may call request(). The front end clears it
// before a run; the run only reads it.
class CancelRequest {
 public:
  void request() noexcept { requested_.store(true, std::memory_order_relaxed); }
  void clear() noexcept { requested_.store(false, std::memory_order_relaxed); }
  bool requested() const noexcept { return requested_.load(std::memory_order_relaxed); }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free);
  std::atomic<bool> requested_{false};
};

}  // namespace vocabulor
