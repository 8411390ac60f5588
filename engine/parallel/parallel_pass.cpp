#include "engine/parallel_pass.h"

#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/part_channel.h"
#include "engine/settle_thread.h"
#include "engine/word_filter.h"
#include "scan/part_blocks.h"
#include "scan/part_cuts.h"
#include "support/mapping_guard.h"
#include "support/platform_files.h"

namespace vocabulor {
namespace {

// Chunks each worker has: one to fill while the other waits for the index.
constexpr uint32_t kChunksPerWorker = 2;

// One worker thread: the parts it reads and everything it reads them with.
struct PartWorker {
  PartWorker(const WordPass& pass, const uint8_t* source, const std::vector<uint64_t>& part_bounds,
             TextEncoding part_encoding, PartChannel& part_channel)
      : settings(pass.settings),
        bytes(source),
        bounds(part_bounds),
        encoding(part_encoding),
        channel(part_channel),
        filter{pass.settings, pass.stop_tree, pass.cancel},
        blocks(source, 0, 0) {
    scanner.table = pass.scanner.table;
  }

  // Hands the chunk being filled over to the index's thread, with the counts
  // of the words filtered since the last one, and takes the next; false once
  // the channel is closed.
  bool next_chunk() {
    chunk->words_seen = filter.words_seen;
    chunk->words_kept = filter.words_kept;
    filter.words_seen = filter.words_kept = 0;
    channel.hand_over(chunk);
    chunk = channel.take_empty();
    if (chunk == nullptr) return false;
    chunk->start();
    return true;
  }

  const RunSettings& settings;
  const uint8_t* bytes;
  const std::vector<uint64_t>& bounds;
  TextEncoding encoding;
  PartChannel& channel;
  WordFilter filter;
  PartBlocks blocks;
  WordScanner scanner;
  std::unique_ptr<UnicodeWordScanner> decoder;
  PartChunk* chunk = nullptr;  // being filled
  FilterEnd end = FilterEnd::SourceEnd;
};

// Takes the filtered words of a part into the worker's chunks.
struct TakeIntoChunks {
  PartWorker& worker;
  bool operator()(const WordKey& key, const char* text, uint32_t length) {
    if (worker.chunk->batch.add(key, text, length)) return true;
    if (!worker.next_chunk()) return false;
    return worker.chunk->batch.add(key, text, length);  // an empty batch takes any word
  }
};

// Scans the worker's current part, under the mapping guard.
void scan_part(void* context) {
  PartWorker& worker = *static_cast<PartWorker*>(context);
  const uint64_t from = worker.blocks.window().offset;
  if (worker.encoding == TextEncoding::Ascii) {
    worker.scanner.begin(worker.blocks, from, nullptr);
    worker.end = filter_words(worker.filter, ByteWords{worker.scanner}, TakeIntoChunks{worker});
    return;
  }
  UnicodeWordScanner& decoder = *worker.decoder;
  decoder.begin(worker.blocks, worker.encoding, from, nullptr);
  const RunSettings& s = worker.settings;
  decoder.word_roles = unicode_word_roles(s.break_apostrophe, s.break_hyphen, s.break_underscore);
  worker.end = filter_words(worker.filter, UnicodeWords{decoder}, TakeIntoChunks{worker});
  // A closed channel leaves no chunk: the pass is over.
  if (worker.chunk != nullptr) worker.chunk->invalid_sequences += decoder.invalid_sequences();
}

// The worker's thread: parts first, first + step, ... until they run out,
// the channel closes, or a part stops short (the chunk handed over says why).
void work_on_parts(PartWorker& worker, size_t first, size_t step) {
  const uint64_t size = worker.bounds.back();
  for (size_t part = first; part + 1 < worker.bounds.size(); part += step) {
    worker.chunk = worker.channel.take_empty();
    if (worker.chunk == nullptr) return;
    worker.chunk->start();
    worker.blocks = PartBlocks(worker.bytes, worker.bounds[part], worker.bounds[part + 1]);
    const bool read = run_guarding_mapping(worker.bytes, size, scan_part, &worker);
    if (read && worker.end == FilterEnd::TakerStopped) return;  // the channel closed
    worker.chunk->part_ends = true;
    worker.chunk->source_changed = !read;
    worker.chunk->cancelled = read && worker.end == FilterEnd::Cancelled;
    const bool stopped = worker.chunk->source_changed || worker.chunk->cancelled;
    worker.chunk->words_seen = worker.filter.words_seen;
    worker.chunk->words_kept = worker.filter.words_kept;
    worker.filter.words_seen = worker.filter.words_kept = 0;
    worker.channel.hand_over(worker.chunk);
    if (stopped) return;
  }
}

// The workers' threads, closed and joined on every path out.
class WorkerThreads {
 public:
  explicit WorkerThreads(std::vector<std::unique_ptr<PartChannel>>& channels) : channels_(channels) {}
  ~WorkerThreads() {
    for (auto& channel : channels_) channel->close();
    for (std::thread& thread : threads_) thread.join();
  }
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  bool start(PartWorker& worker, size_t first, size_t step) {
    try {
      threads_.emplace_back(work_on_parts, std::ref(worker), first, step);
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

 private:
  std::vector<std::unique_ptr<PartChannel>>& channels_;
  std::vector<std::thread> threads_;
};

struct CutContext {
  WordPass& pass;
  TextEncoding encoding;
  std::vector<uint64_t>* bounds;
};

void cut_parts(void* context) {
  CutContext& cut = *static_cast<CutContext*>(context);
  SourceBlocks& source = *cut.pass.source;
  const uint8_t* bytes = source.bytes_in_place();
  cut_into_parts(bytes, source.size(), 0, cut.encoding, cut.pass.part_bytes, cut.bounds);
  // The pages read around the cuts leave memory until the threads read them.
  platform_release_range(bytes, 0, source.size());
}

bool stop(WordPass& pass, RunStep step, const Status& cause) {
  pass.failure = RunFailure{step, cause};
  return false;
}

// Where the chunks' words go: into the pass's batch, settled on this thread
// when it is full; or, with a spare batch, into batches that the settle
// thread settles while this thread fills the other one.
class ChunkIntake {
 public:
  explicit ChunkIntake(WordPass& pass) : pass_(pass), settler_(pass), filling_(&pass.batch), spare_(pass.spare_batch) {}

  // False when the settle thread could not be started.
  bool start() {
    pass_.batch.clear();
    if (spare_ != nullptr) spare_->clear();
    return spare_ == nullptr || settler_.start();
  }

  // False when the pass must stop: a settle failed (pass.failure says why
  // once finish() has returned).
  bool offer(const WordKey& key, const char* text, uint32_t length, uint32_t occurrences) {
    if (spare_ == nullptr) return offer_word(pass_, key, text, length, occurrences);
    // Without counts this thread keeps the known keys, as the pass's thread
    // does when it settles its own batches.
    const bool counting = pass_.spool != nullptr;
    if (!counting && pass_.known_keys.contains(key)) return true;
    if (add(*filling_, key, text, length, occurrences)) return true;
    if (!hand_over()) return false;
    // The settle thread has emptied the spare: it settles one batch at a time.
    std::swap(filling_, spare_);
    return add(*filling_, key, text, length, occurrences);  // an empty batch takes any word
  }

  // Settles the words still waiting, unless the pass stopped short, and
  // waits for the settle thread. False when a settle failed.
  bool finish(bool settle_rest) {
    if (spare_ == nullptr) return !settle_rest || settle_word_batch(pass_);
    const bool handed = !settle_rest || hand_over();
    settler_.finish();
    return handed && !pass_.failure.failed();
  }

 private:
  // The keys of a batch handed over are in the index before the next batch
  // is settled: later words with those keys are not new.
  bool hand_over() {
    if (pass_.spool == nullptr) {
      for (uint32_t i = 0; i < filling_->size(); ++i) pass_.known_keys.remember(filling_->key(i));
    }
    return settler_.hand_over(*filling_);
  }

  static bool add(WordBatch& batch, const WordKey& key, const char* text, uint32_t length, uint32_t occurrences) {
    return occurrences == 1 ? batch.add(key, text, length) : batch.add_occurrences(key, text, length, occurrences);
  }

  WordPass& pass_;
  SettleThread settler_;
  WordBatch* filling_;
  WordBatch* spare_;
};

// Why a chunk's worker stopped short, if it did.
RunFailure chunk_failure(const PartChunk& chunk) {
  if (chunk.source_changed) return RunFailure{RunStep::ReadSource, Status()};
  if (chunk.cancelled) return RunFailure{RunStep::Cancel, Status()};
  return RunFailure{};
}

// Offers a chunk's words, in their order. False when the pass must stop.
bool offer_chunk(WordPass& pass, ChunkIntake& intake, const PartChunk& chunk) {
  pass.words_seen += chunk.words_seen;
  pass.words_kept += chunk.words_kept;
  pass.invalid_sequences += chunk.invalid_sequences;
  const WordBatch& words = chunk.batch;
  const bool counting = pass.spool != nullptr;
  for (uint32_t i = 0; i < words.size(); ++i) {
    const uint32_t occurrences = counting ? words.count(i) : 1;
    if (!intake.offer(words.key(i), words.text(i), words.length(i), occurrences)) return false;
  }
  return true;
}

// Takes the chunks of each part from its worker, in source order, and moves
// the progress past each part as it is done. A failure of this thread waits
// in `stopped` until the settle thread, which sets pass.failure, is done.
void offer_parts(WordPass& pass, std::vector<std::unique_ptr<PartChannel>>& channels,
                 const std::vector<uint64_t>& bounds) {
  SourceBlocks& source = *pass.source;
  ScanProgress progress;
  progress.begin(&source, source.size(), 0, 0, pass.progress);
  ChunkIntake intake(pass);
  if (!intake.start()) {
    stop(pass, RunStep::OpenIndex, Status::failure(StatusCode::Failed, "Can't start a thread"));
    return;
  }
  RunFailure stopped;
  bool offered = true;
  for (size_t part = 0; part + 1 < bounds.size() && offered; ++part) {
    PartChannel& channel = *channels[part % channels.size()];
    for (bool part_ends = false; !part_ends && offered;) {
      PartChunk* chunk = channel.take_full();
      part_ends = chunk->part_ends;
      stopped = chunk_failure(*chunk);
      offered = !stopped.failed() && offer_chunk(pass, intake, *chunk);
      channel.give_back(chunk);
    }
    if (!offered) break;
    progress.rebase(bounds[part + 1], 0);
    progress.advance_to(0);
    pass.bytes_read_in_parts = bounds[part + 1];
  }
  intake.finish(offered);
  if (stopped.failed() && !pass.failure.failed()) pass.failure = stopped;
}

}  // namespace

uint32_t thread_count(uint32_t requested) {
  if (requested != 0) return requested < kMaxThreads ? requested : kMaxThreads;
  const unsigned processors = std::thread::hardware_concurrency();
  if (processors == 0) return 1;
  return processors < kMaxDefaultThreads ? processors : kMaxDefaultThreads;
}

uint64_t parallel_pass_memory(uint32_t threads, uint32_t chunk_words) {
  return uint64_t{threads} * kChunksPerWorker * WordBatch::memory_for(chunk_words);
}

bool parallel_parts(WordPass& pass, TextEncoding encoding, std::vector<uint64_t>* bounds) {
  SourceBlocks& source = *pass.source;
  if (pass.threads < 2 || source.bytes_in_place() == nullptr) return false;
  CutContext cut{pass, encoding, bounds};
  if (!run_guarding_mapping(source.mapped_base(), source.mapped_size(), cut_parts, &cut)) {
    stop(pass, RunStep::ReadSource, Status());
    return false;
  }
  return bounds->size() > 2;
}

void run_parallel_pass(WordPass& pass, TextEncoding encoding, const std::vector<uint64_t>& bounds) {
  const size_t parts = bounds.size() - 1;
  const size_t count = parts < pass.threads ? parts : pass.threads;
  const Status no_memory = Status::failure(StatusCode::NoMemory, "Out of memory");
  std::vector<std::unique_ptr<PartChannel>> channels;
  std::vector<std::unique_ptr<PartWorker>> workers;
  for (size_t i = 0; i < count; ++i) {
    channels.push_back(std::make_unique<PartChannel>());
    if (!channels.back()->reserve(kChunksPerWorker, pass.chunk_words)) {
      stop(pass, RunStep::OpenIndex, no_memory);
      return;
    }
    workers.push_back(std::make_unique<PartWorker>(pass, pass.source->bytes_in_place(), bounds, encoding,
                                                   *channels.back()));
    if (encoding != TextEncoding::Ascii) {
      workers.back()->decoder.reset(new (std::nothrow) UnicodeWordScanner);
      if (!workers.back()->decoder) {
        stop(pass, RunStep::OpenIndex, no_memory);
        return;
      }
    }
  }
  pass.invalid_sequences = 0;
  WorkerThreads threads(channels);
  for (size_t i = 0; i < count; ++i) {
    if (!threads.start(*workers[i], i, count)) {
      stop(pass, RunStep::OpenIndex, Status::failure(StatusCode::Failed, "Can't start a thread"));
      return;
    }
  }
  offer_parts(pass, channels, bounds);
}

}  // namespace vocabulor
