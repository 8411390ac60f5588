#include "support/file_faults.h"

namespace vocabulor {
namespace {
// Only tests install a hook; with none installed every operation proceeds.
FileFaultHook* installed_hook = nullptr;
}  // namespace

FileFaultHook* set_file_fault_hook(FileFaultHook* hook) {
  FileFaultHook* previous = installed_hook;
  installed_hook = hook;
  return previous;
}

FaultAction file_fault_before(FileOp op) {
  return installed_hook == nullptr ? FaultAction::None : installed_hook->before(op);
}

FaultAction CountingFaultHook::before(FileOp op) {
  if (only_op_ && op != op_) return FaultAction::None;
  // Worker threads map their own views, so calls may come from several
  // threads at once: each takes its own place in the count.
  const uint64_t place = count_.fetch_add(1) + 1;
  if (fail_at_ != 0 && place == fail_at_) {
    fired_ = true;
    return action_;
  }
  return FaultAction::None;
}

}  // namespace vocabulor
