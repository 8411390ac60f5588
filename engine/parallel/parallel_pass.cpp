#include "engine/parallel/parallel_pass.h"

#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/parallel/chunk_intake.h"
#include "engine/parallel/part_channel.h"
#include "engine/pass/batch_settler.h"
#include "engine/pass/word_filter.h"
#include "scan/part_blocks.h"
#include "scan/part_cuts.h"
#include "scan/scanned_words.h"
#include "support/mapping_guard.h"

namespace vocabulor {
namespace {

// Chunks each worker has: one to fill while the other waits for the index.
constexpr uint32_t kChunksPerWorker = 2;

// The size of the windows the source is read in; 0 when one window holds
// it all.
uint32_t source_window_size(const SourceBlocks& source) {
  return source.window().last ? 0 : source.window().length;
}

// Whether each of `workers` threads reads its parts through views that span
// past a part: when a view of a window's size holds two parts of one
// thread at least. Else a view holds no more than its part, so that each
// thread holds no more than a part.
bool views_span_parts(const SourceBlocks& source, uint64_t part_bytes, size_t workers) {
  const uint32_t window = source_window_size(source);
  return (workers + 1) * (part_bytes == 0 ? 1 : part_bytes) <= (window == 0 ? kDefaultMappedWindow : window);
}

// One worker thread: the parts it reads and everything it reads them with.
struct PartWorker {
  PartWorker(const WordPass& pass, const SourceView& source, const std::vector<uint64_t>& part_bounds,
             TextEncoding part_encoding, PartChannel& part_channel, bool views_span_parts)
      : rules(pass.rules),
        bounds(part_bounds),
        encoding(part_encoding),
        channel(part_channel),
        filter{pass.settings, pass.stop_tree, pass.cancel},
        blocks(source, source_window_size(*pass.source), views_span_parts) {}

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

  const WordRules& rules;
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
    return add_making_room([this]() -> WordBatch& { return worker.chunk->batch; }, key, text, length, 1,
                           [this] { return worker.next_chunk(); });
  }
};

// Scans the part [begin, end), under the mapping guard.
void scan_part(PartWorker& worker, uint64_t begin, uint64_t end) {
  if (!worker.blocks.start(begin, end)) return;
  worker.end = read_words(worker.rules, WordScanners{worker.scanner, worker.decoder.get()}, worker.blocks,
                          worker.encoding, worker.blocks.window().offset, nullptr, [&worker](auto words) {
                            return filter_words(worker.filter, words, TakeIntoChunks{worker});
                          });
  // A closed channel leaves no chunk: the pass is over.
  if (worker.encoding != TextEncoding::Ascii && worker.chunk != nullptr) {
    worker.chunk->invalid_sequences += worker.decoder->invalid_sequences();
  }
}

// The worker's thread: parts first, first + step, ... until they run out,
// the channel closes, or a part stops short (the chunk handed over says why).
void work_on_parts(PartWorker& worker, size_t first, size_t step) {
  for (size_t part = first; part + 1 < worker.bounds.size(); part += step) {
    worker.chunk = worker.channel.take_empty();
    if (worker.chunk == nullptr) return;
    worker.chunk->start();
    const uint64_t begin = worker.bounds[part];
    const uint64_t end = worker.bounds[part + 1];
    const bool read = run_guarding_mapping(worker.blocks.mapped_range(),
                                           [&worker, begin, end] { scan_part(worker, begin, end); });
    if (read && worker.blocks.status().ok() && worker.end == FilterEnd::TakerStopped) return;  // the channel closed
    worker.chunk->part_ends = true;
    worker.chunk->source_changed = !read;
    worker.chunk->read_failure = worker.blocks.status();
    worker.chunk->cancelled = read && worker.end == FilterEnd::Cancelled;
    const bool stopped = worker.chunk->source_changed || worker.chunk->cancelled || !worker.blocks.status().ok();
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

  Status start(PartWorker& worker, size_t first, size_t step) {
    try {
      threads_.emplace_back(work_on_parts, std::ref(worker), first, step);
      return Status();
    } catch (const std::system_error& error) {
      return Status::failure(StatusCode::Failed, error.code().message().c_str());
    }
  }

 private:
  std::vector<std::unique_ptr<PartChannel>>& channels_;
  std::vector<std::thread> threads_;
};

// Why a chunk's worker stopped short, if it did.
RunFailure chunk_failure(const PartChunk& chunk) {
  if (chunk.source_changed) return RunFailure{RunStep::ReadSource, Status()};
  if (!chunk.read_failure.ok()) return RunFailure{RunStep::ReadStream, chunk.read_failure};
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
  // The known keys and the batch are tables far larger than the processor's
  // caches: their lookups go a few words ahead of the words offered.
  constexpr uint32_t kAhead = 8;
  for (uint32_t i = 0; i < words.size(); ++i) {
    if (i + kAhead < words.size()) intake.prefetch(words.key(i + kAhead));
    const uint32_t occurrences = counting ? words.count(i) : 1;
    if (!intake.offer(words.key(i), words.text(i), words.length(i), occurrences)) return false;
  }
  return true;
}

// Takes the chunks of each part from its worker, in source order, and moves
// the progress past each part as it is done. A failure of this thread waits
// in `stopped` until the settle thread, which sets pass.failure, is done; the
// settle thread's failure comes first.
RunFailure offer_parts(WordPass& pass, std::vector<std::unique_ptr<PartChannel>>& channels,
                 const std::vector<uint64_t>& bounds) {
  SourceBlocks& source = *pass.source;
  ScanProgress progress;
  progress.begin(&source, source.size(), 0, 0, pass.progress);
  ChunkIntake intake(pass);
  const Status started = intake.start();
  if (!started.ok()) return RunFailure{RunStep::StartThread, started};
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
  RunFailure settled = take_failure(pass);
  return settled.failed() ? settled : stopped;
}

// Starts the workers, offers their chunks, and joins them on every path out.
RunFailure offer_on_threads(WordPass& pass, std::vector<std::unique_ptr<PartChannel>>& channels,
                            std::vector<std::unique_ptr<PartWorker>>& workers, const std::vector<uint64_t>& bounds) {
  WorkerThreads threads(channels);
  for (size_t i = 0; i < workers.size(); ++i) {
    const Status started = threads.start(*workers[i], i, workers.size());
    if (!started.ok()) return RunFailure{RunStep::StartThread, started};
  }
  return offer_parts(pass, channels, bounds);
}

// The most source bytes the pass held at once: the longest view of each
// worker. The cut before reads only a few bytes at each cut.
uint64_t windows_held(const std::vector<std::unique_ptr<PartWorker>>& workers) {
  uint64_t held = 0;
  for (const auto& worker : workers) held += worker->blocks.bytes_held();
  return held;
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

RunFailure parallel_parts(WordPass& pass, TextEncoding encoding, std::vector<uint64_t>* bounds) {
  SourceBlocks& source = *pass.source;
  bounds->clear();
  if (pass.threads < 2 || source.mapped_source() == nullptr) return RunFailure{};
  // The cuts are read a stretch at a time, each in a view of its own.
  MappedCutBytes bytes(*source.mapped_source());
  bool cut = false;
  if (!run_guarding_mapping(bytes.range(), [&] {
        cut = cut_into_parts(bytes, source.size(), 0, encoding, pass.part_bytes, bounds);
      })) {
    bounds->clear();
    return RunFailure{RunStep::ReadSource, Status()};
  }
  if (!cut) {
    bounds->clear();
    return RunFailure{RunStep::ReadStream, bytes.status()};
  }
  if (bounds->size() <= 2) bounds->clear();
  return RunFailure{};
}

RunFailure run_parallel_pass(WordPass& pass, TextEncoding encoding, const std::vector<uint64_t>& bounds) {
  pass.failure = RunFailure{};
  const size_t parts = bounds.size() - 1;
  const size_t count = parts < pass.threads ? parts : pass.threads;
  const Status no_memory = Status::failure(StatusCode::NoMemory, "Out of memory");
  std::vector<std::unique_ptr<PartChannel>> channels;
  std::vector<std::unique_ptr<PartWorker>> workers;
  const bool span = views_span_parts(*pass.source, pass.part_bytes, count);
  for (size_t i = 0; i < count; ++i) {
    channels.push_back(std::make_unique<PartChannel>());
    if (!channels.back()->reserve(kChunksPerWorker, pass.chunk_words)) {
      return RunFailure{RunStep::NoMemory, no_memory};
    }
    workers.push_back(std::make_unique<PartWorker>(pass, *pass.source->mapped_source(), bounds, encoding,
                                                   *channels.back(), span));
    if (encoding != TextEncoding::Ascii) {
      workers.back()->decoder.reset(new (std::nothrow) UnicodeWordScanner);
      if (!workers.back()->decoder) return RunFailure{RunStep::NoMemory, no_memory};
    }
  }
  pass.invalid_sequences = 0;
  if (encoding != TextEncoding::Ascii) pass.list_is_unicode = true;
  const RunFailure failure = offer_on_threads(pass, channels, workers, bounds);
  for (const auto& worker : workers) {
    if (worker->decoder && worker->decoder->dictionary_missing()) pass.dictionary_missing = true;
  }
  pass.chunk_bytes = 0;
  for (const auto& channel : channels) pass.chunk_bytes += channel->memory_resident();
  pass.window_bytes = windows_held(workers);
  return failure;
}

}  // namespace vocabulor
