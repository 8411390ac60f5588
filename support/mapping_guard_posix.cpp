#include "support/mapping_guard.h"

#include <setjmp.h>
#include <signal.h>

#include <cstring>
#include <mutex>

namespace vocabulor {
namespace {

struct GuardState {
  const volatile MappedRange* range = nullptr;  // null: nothing guarded
  sigjmp_buf* jump = nullptr;
};

// The guard of the current thread; null outside run_guarding_mapping.
thread_local GuardState* active_guard = nullptr;

bool in_range(const volatile MappedRange* range, const uint8_t* address) {
  if (range == nullptr) return false;
  const uint8_t* base = range->base;
  return address >= base && address < base + range->size;
}

void on_bus_error(int signal_number, siginfo_t* info, void*) {
  GuardState* guard = active_guard;
  if (guard != nullptr && guard->jump != nullptr) {
    auto address = static_cast<const uint8_t*>(info->si_addr);
    if (in_range(guard->range, address)) {
      siglongjmp(*guard->jump, 1);
    }
  }
  // Not ours: fall back to the default action and let it happen again.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// The handler is the process's, the guards are the threads': it is
// installed while any thread runs a guard, and the action before it comes
// back when the last guard ends.
class HandlerInstall {
 public:
  HandlerInstall() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (guards_++ > 0) return;
    struct sigaction handler = {};
    handler.sa_sigaction = on_bus_error;
    handler.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&handler.sa_mask);
    sigaction(SIGBUS, &handler, &previous_);
  }
  ~HandlerInstall() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (--guards_ == 0) sigaction(SIGBUS, &previous_, nullptr);
  }
  HandlerInstall(const HandlerInstall&) = delete;
  HandlerInstall& operator=(const HandlerInstall&) = delete;

 private:
  static inline std::mutex mutex_;
  static inline int guards_ = 0;
  static inline struct sigaction previous_ = {};
};

}  // namespace

bool run_guarding_mapping(const MappedRange* range, void (*body)(void*), void* context) {
  const HandlerInstall install;

  sigjmp_buf jump;
  GuardState state{range, &jump};
  GuardState* outer = active_guard;
  volatile bool finished = false;
  if (sigsetjmp(jump, 1) == 0) {
    active_guard = &state;
    body(context);
    finished = true;
  }
  active_guard = outer;
  return finished;
}

bool run_guarding_mapping(const uint8_t* base, uint64_t size, void (*body)(void*), void* context) {
  const MappedRange range{base, size};
  return run_guarding_mapping(&range, body, context);
}

}  // namespace vocabulor
