#pragma once

// Fault injection for the platform file layer, in the manner of a test Env:
// a test installs a hook, and every platform_* call asks it first whether to
// fail. Production code never installs one.

#include <atomic>
#include <cstdint>

namespace vocabulor {

enum class FileOp : uint8_t {
  Open, Close, Read, Write, Seek, Size, Delete,
  Map, Unmap, TempFile, MakeDirectory, Rename,
};

enum class FaultAction : uint8_t {
  None,   // carry out the operation
  Fail,   // fail it with the system's I/O error (a full disk for writes)
  Short,  // reads and writes only: move half the bytes (a full disk, a short file)
};

class FileFaultHook {
 public:
  virtual ~FileFaultHook() = default;
  virtual FaultAction before(FileOp op) = 0;
};

// Installs `hook` (null removes it). Returns the previous hook.
FileFaultHook* set_file_fault_hook(FileFaultHook* hook);

// Asked by the platform layer before each operation.
FaultAction file_fault_before(FileOp op);

// A hook that counts operations and fails the N-th one (1-based) with the
// given action; N = 0 counts only.
class CountingFaultHook : public FileFaultHook {
 public:
  explicit CountingFaultHook(uint64_t fail_at = 0, FaultAction action = FaultAction::Fail,
                             bool only_op = false, FileOp op = FileOp::Open)
      : fail_at_(fail_at), action_(action), only_op_(only_op), op_(op) {}
  FaultAction before(FileOp op) override;
  uint64_t count() const { return count_.load(); }
  bool fired() const { return fired_.load(); }

 private:
  uint64_t fail_at_;
  FaultAction action_;
  bool only_op_;
  FileOp op_;
  std::atomic<uint64_t> count_{0};
  std::atomic<bool> fired_{false};
};

// Installs a hook for the life of the guard.
class ScopedFileFaults {
 public:
  explicit ScopedFileFaults(FileFaultHook* hook) : previous_(set_file_fault_hook(hook)) {}
  ~ScopedFileFaults() { set_file_fault_hook(previous_); }
  ScopedFileFaults(const ScopedFileFaults&) = delete;
  ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;

 private:
  FileFaultHook* previous_;
};

}  // namespace vocabulor
