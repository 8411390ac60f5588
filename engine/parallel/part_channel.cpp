/*
 * Implements the channel as two queues of chunk pointers, guarded by one mutex and one condition
 * variable. reserve fills the empty queue; the worker moves chunks from empty to full, and the
 * index's thread moves them back. Both sides wait on the same condition, so every change notifies
 * all waiters.
 */
#include "engine/parallel/part_channel.h"

#include <new>

namespace vocabulor {

// Takes no lock, so it belongs before either side uses the channel. On failure, the chunks already
// made stay owned by chunks_, and one whose batch could not reserve is freed by its unique_ptr.
bool PartChannel::reserve(uint32_t chunks, uint32_t words) {
  for (uint32_t i = 0; i < chunks; ++i) {
    std::unique_ptr<PartChunk> chunk(new (std::nothrow) PartChunk);
    if (!chunk || !chunk->batch.reserve(words)) return false;
    empty_.push_back(chunk.get());
    chunks_.push_back(std::move(chunk));
  }
  return true;
}

PartChunk* PartChannel::take_empty() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return closed_ || !empty_.empty(); });
  // Closing wins over chunks still waiting in empty_: the worker stops even when one is free.
  if (closed_) return nullptr;
  PartChunk* chunk = empty_.front();
  empty_.pop_front();
  return chunk;
}

void PartChannel::hand_over(PartChunk* chunk) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    full_.push_back(chunk);
  }
  changed_.notify_all();
}

PartChunk* PartChannel::take_full() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Ignores closed_: the index's side waits until a chunk is handed over.
  changed_.wait(lock, [this] { return !full_.empty(); });
  PartChunk* chunk = full_.front();
  full_.pop_front();
  return chunk;
}

void PartChannel::give_back(PartChunk* chunk) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    empty_.push_back(chunk);
  }
  changed_.notify_all();
}

void PartChannel::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

uint64_t PartChannel::memory_resident() const {
  uint64_t bytes = 0;
  for (const auto& chunk : chunks_) bytes += chunk->batch.memory_resident();
  return bytes;
}

}  // namespace vocabulor
