#pragma once

// The index's side of a parallel pass, on a thread of its own: while it
// settles one batch (sorts it, offers its keys to the index, writes its new
// words), the pass fills the next from the workers' chunks. One batch is
// settled at a time, in the order they are handed over, so the words reach
// the output in source order.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/pass/known_keys.h"
#include "engine/pass/word_pass.h"
#include "support/status.h"

namespace vocabulor {

class SettleThread {
 public:
  // Settles into `pass`: its index, output or spool, its count of new words
  // and its failure belong to this thread until finish(). Its known keys are
  // the filling thread's, which leaves out (or counts) the words they know,
  // and this thread settles without them.
  explicit SettleThread(WordPass& pass) : pass_(pass) {}
  ~SettleThread() { finish(); }
  SettleThread(const SettleThread&) = delete;
  SettleThread& operator=(const SettleThread&) = delete;

  // Fails, with the system's cause, when the thread could not be started.
  [[nodiscard]] Status start();
  // Hands `batch` over once the batch before it is settled; the batch is
  // emptied when it is. False once a settle failed (pass.failure says why
  // after finish): nothing more is settled.
  bool hand_over(WordBatch& batch);
  // Waits for the last batch handed over and ends the thread.
  void finish();
  // Whether a settle so far read a page back from the index file: the index
  // has outgrown its page cache.
  bool index_outgrew_cache();

 private:
  void settle_each();

  WordPass& pass_;
  KnownKeys no_known_keys_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  WordBatch* pending_ = nullptr;  // handed over, not settled yet
  bool failed_ = false;
  bool ending_ = false;
  bool index_read_pages_ = false;
  std::thread thread_;
};

}  // namespace vocabulor
