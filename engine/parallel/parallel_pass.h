#pragma once

// The word pass over a source held whole in memory, on several threads. The
// source is cut into parts at separators (scan/part_cuts.h); each worker
// thread scans, filters and keys the words of every n-th part into chunks of
// first-seen words with their counts (engine/part_channel.h); the calling
// thread offers the chunks to the index part by part, in source order.
// Since the first-seen list of a text is the first-seen list of the
// first-seen lists of its parts, taken in order, the list written is the one
// a pass on one thread writes, counts included.

#include <cstdint>
#include <vector>

#include "engine/pass/word_pass.h"

namespace vocabulor {

// The threads a run uses when `requested` (a setting; 0 for the default):
// one per processor up to kMaxDefaultThreads, or the number asked for, up
// to kMaxThreads.
uint32_t thread_count(uint32_t requested);

// The memory the chunks of `threads` workers take, each holding
// `chunk_words` words.
uint64_t parallel_pass_memory(uint32_t threads, uint32_t chunk_words);

// The bounds of the parts (first bound, cuts, end) that pass.threads threads
// would read pass.source in when it is decoded as `encoding`; *bounds is left
// empty, with nothing to share out, when the pass is to run on this thread:
// one thread, a source read a piece at a time, or a single part. The
// source's bytes are read under the mapping guard: fails with ReadSource
// when that read faults.
[[nodiscard]] RunFailure parallel_parts(WordPass& pass, TextEncoding encoding, std::vector<uint64_t>* bounds);

// Runs the pass over the parts. Failures as run_word_pass returns them.
[[nodiscard]] RunFailure run_parallel_pass(WordPass& pass, TextEncoding encoding,
                                           const std::vector<uint64_t>& bounds);

}  // namespace vocabulor
