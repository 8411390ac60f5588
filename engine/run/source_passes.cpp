#include "engine/run/source_passes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/merge/list_pass.h"
#include "engine/parallel/parallel_pass.h"
#include "engine/run/memory_budget.h"
#include "engine/run_messages.h"
#include "scan/unicode_word_scanner.h"

namespace vocabulor {
namespace {

// Reads one source: on several threads when it is held whole in memory and
// cuts into more than one part, else on this thread.
RunFailure pass_source(WordPass& pass) {
  RunFailure failure = start_word_pass(pass);
  if (failure.failed()) return failure;
  std::vector<uint64_t> bounds;
  if (pass.source->status().ok()) {
    failure = parallel_parts(pass, pass.encoding_read, &bounds);
    if (failure.failed()) return failure;
    if (!bounds.empty()) return run_parallel_pass(pass, pass.encoding_read, bounds);
  }
  return run_word_pass(pass);
}

}  // namespace

PeakMemory memory_held(const WordPass& pass) {
  PeakMemory held;
  held.index_pages = pass.index.cache_memory_resident();
  held.known_keys = pass.known_keys.memory_resident();
  held.batches =
      pass.batch.memory_resident() + (pass.spare_batch != nullptr ? pass.spare_batch->memory_resident() : 0);
  held.chunks = pass.chunk_bytes;
  held.source_windows = pass.window_bytes;
  return held;
}

void PassTotals::take(WordPass& pass) {
  // Every part of the budget only grows while the run lasts; the chunks and
  // the windows were held until the pass ended.
  peak_memory.take_larger(memory_held(pass));
  pass.chunk_bytes = pass.window_bytes = 0;
  words_seen += pass.words_seen;
  words_kept += pass.words_kept;
  words_new += pass.words_new;
  pass.words_seen = pass.words_kept = pass.words_new = 0;
  const uint64_t bytes = std::max(pass.source->bytes_read(), pass.bytes_read_in_parts);
  pass.bytes_read_in_parts = 0;
  bytes_read += bytes;
  // An empty source was read in no encoding.
  if (bytes > 0) read_in(pass.encoding_read);
  invalid_sequences += pass.invalid_sequences;
  pass.invalid_sequences = 0;
  dictionary_missing = dictionary_missing || pass.dictionary_missing;
  pass.dictionary_missing = false;
}

// Names the encoding the run read in: one name, or "mixed".
void PassTotals::read_in(TextEncoding read) {
  const char* name = encoding_name(read);
  if (*encoding == '\0') {
    encoding = name;
  } else if (std::strcmp(encoding, name) != 0) {
    encoding = "mixed";
  }
}

PartSharing share_parts(const RunSettings& settings, const RunLimits& limits) {
  PartSharing sharing;
  sharing.threads = settings.merge_lists ? 1 : thread_count(settings.threads);
  if (sharing.threads < 2) return sharing;
  sharing.part_bytes = limits.part_bytes != 0 ? limits.part_bytes : kDefaultPartBytes;
  // The chunks take at most a quarter of the budget.
  uint32_t words = limits.chunk_words != 0 ? limits.chunk_words : kDefaultChunkWords;
  const uint64_t room = memory_cap(limits) / 4;
  while (words > 64 && parallel_pass_memory(sharing.threads, words) > room) words /= 2;
  sharing.chunk_words = words;
  sharing.memory = parallel_pass_memory(sharing.threads, words);
  return sharing;
}

// Runs the word pass over every source in turn, into one index.
RunFailure pass_all_sources(RunObjects objects, RunView& view, const RunSettings& settings,
                            RunSources& sources, WordPass& pass, PassTotals& totals) {
  // The decoding scanner, unless every source is read as bytes.
  std::unique_ptr<UnicodeWordScanner> unicode;
  if (settings.encoding != SourceEncoding::Ascii) {
    unicode.reset(new (std::nothrow) UnicodeWordScanner);
    if (!unicode) return RunFailure{RunStep::NoMemory, Status::failure(StatusCode::NoMemory, "No room for the decoding scanner")};
  }
  pass.unicode_scanner = unicode.get();
  pass.progress = &view;
  RunFailure failure;
  for (size_t i = 0; i < sources.count() && !failure.failed(); ++i) {
    if (i > 0) {
      failure = sources.open(i, objects.source_view);
      if (failure.failed()) return failure;
    }
    pass.source = &sources.blocks();
    pass.window_bytes = pass.source->bytes_held();
    if (settings.merge_lists) {
      failure = run_list_pass(pass, sources.display_name(i));
    } else {
      failure = pass_source(pass);
      if (pass.looks_binary) view.show_warning(run_messages::binary_source_warning(sources.display_name(i)));
    }
    totals.take(pass);
  }
  if (failure.step == RunStep::ReadStream) {
    return RunFailure{RunStep::ReadStream, sources.named(failure.cause)};
  }
  return failure;
}

}  // namespace vocabulor
