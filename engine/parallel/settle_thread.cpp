/*
 * Runs settle_batch on a thread of its own, with pending_ as a one-batch hand-over slot. The
 * filling thread sets the slot and the settle thread clears it once the batch is settled. The
 * mutex guards the slot and the flags; while a batch is pending, only the settle thread touches
 * it.
 */
#include "engine/parallel/settle_thread.h"

#include "engine/pass/batch_settler.h"

#include <system_error>

namespace vocabulor {

Status SettleThread::start() {
  try {
    thread_ = std::thread(&SettleThread::settle_each, this);
    return Status();
  } catch (const std::system_error& error) {
    // When the thread cannot start, std::thread throws; thread_ stays unjoinable, so finish
    // returns at once.
    return Status::failure(StatusCode::Failed, error.code().message().c_str());
  }
}

bool SettleThread::hand_over(WordBatch& batch) {
  std::unique_lock<std::mutex> lock(mutex_);
  // At most one batch is in flight: a second hand_over waits until the first is settled.
  changed_.wait(lock, [this] { return pending_ == nullptr || failed_; });
  if (failed_) return false;
  pending_ = &batch;
  changed_.notify_all();
  return true;
}

void SettleThread::finish() {
  // After a join or a failed start, the thread is not joinable, so the destructor's finish returns
  // at once.
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool SettleThread::index_outgrew_cache() {
  std::lock_guard<std::mutex> lock(mutex_);
  return index_read_pages_;
}

void SettleThread::settle_each() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ != nullptr || ending_; });
    // ending_ stops the loop only with the slot empty: a batch handed over before finish is still
    // settled.
    if (pending_ == nullptr) return;
    WordBatch& batch = *pending_;
    // The lock is released while settling, so hand_over can wait and index_outgrew_cache can
    // answer meanwhile.
    lock.unlock();
    // The offering thread keeps the known keys: it remembered the batch's.
    const bool settled = settle_batch(pass_, batch, no_known_keys_);
    const bool read_pages = pass_.index.page_reads > 0;
    lock.lock();
    index_read_pages_ = read_pages;
    pending_ = nullptr;
    failed_ = !settled;
    changed_.notify_all();
    // After a failure the thread ends; any later hand_over sees failed_ and returns false.
    if (failed_) return;
  }
}

}  // namespace vocabulor
