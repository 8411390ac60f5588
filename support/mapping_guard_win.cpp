#include <windows.h>

#include "support/mapping_guard.h"

namespace vocabulor {
namespace {

// A read of a mapped file that the system cannot page in (the file shrank
// under another opener, a network file went away) raises
// EXCEPTION_IN_PAGE_ERROR on Windows; Wine raises EXCEPTION_ACCESS_VIOLATION
// for a page past the end of a file that shrank. Either one is the source's
// failure when it hits the guarded range; a fault anywhere else is a bug and
// goes on to crash. A vectored handler catches it when it hits the guarded
// range on the guarded thread and resumes that thread in
// leave_guarded_body, which jumps back to run_guarding_mapping. The handler
// itself returns normally, so the system's exception dispatch is complete
// before the jump.

struct GuardState {
  const volatile MappedRange* range = nullptr;  // null: nothing guarded
  void* jump[5] = {};  // the buffer of __builtin_setjmp
};

// The guard of the current thread; null outside run_guarding_mapping.
thread_local GuardState* active_guard = nullptr;

[[noreturn]] void leave_guarded_body() { __builtin_longjmp(active_guard->jump, 1); }

bool in_guarded_range(const EXCEPTION_RECORD& record) {
  const bool lost_page = record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR ||
                         record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION;
  if (!lost_page || record.NumberParameters < 2) return false;
  auto address = reinterpret_cast<const uint8_t*>(record.ExceptionInformation[1]);
  const GuardState* guard = active_guard;
  if (guard == nullptr || guard->range == nullptr) return false;
  const uint8_t* base = guard->range->base;
  return address >= base && address < base + guard->range->size;
}

// Makes the thread continue in leave_guarded_body as if it had been called:
// a fresh, aligned stack area below the faulting frame with room for a
// return address (and, on x64, the callee's home area).
void resume_in_leave(CONTEXT& context) {
  constexpr uintptr_t kGap = 256;
#if defined(__x86_64__)
  context.Rsp = ((context.Rsp - kGap) & ~uintptr_t{15}) - 8;
  context.Rip = reinterpret_cast<DWORD64>(&leave_guarded_body);
#else
  context.Esp = ((context.Esp - kGap) & ~uintptr_t{15}) - 4;
  context.Eip = reinterpret_cast<DWORD>(&leave_guarded_body);
#endif
}

LONG CALLBACK on_exception(EXCEPTION_POINTERS* pointers) {
  if (!in_guarded_range(*pointers->ExceptionRecord)) return EXCEPTION_CONTINUE_SEARCH;
  resume_in_leave(*pointers->ContextRecord);
  return EXCEPTION_CONTINUE_EXECUTION;
}

// Calls body(context) between __builtin_setjmp and the normal return; kept
// apart so that nothing of the caller lives in registers across the jump.
__attribute__((noinline)) bool run_body(GuardState& state, void (*body)(void*), void* context) {
  if (__builtin_setjmp(state.jump) != 0) return false;
  body(context);
  return true;
}

}  // namespace

bool run_guarding_mapping(const MappedRange* range, void (*body)(void*), void* context) {
  GuardState state;
  state.range = range;
  GuardState* outer = active_guard;
  active_guard = &state;
  void* handler = AddVectoredExceptionHandler(1, on_exception);
  bool finished = run_body(state, body, context);
  if (handler != nullptr) RemoveVectoredExceptionHandler(handler);
  active_guard = outer;
  return finished;
}

bool run_guarding_mapping(const uint8_t* base, uint64_t size, void (*body)(void*), void* context) {
  const MappedRange range{base, size};
  return run_guarding_mapping(&range, body, context);
}

}  // namespace vocabulor
