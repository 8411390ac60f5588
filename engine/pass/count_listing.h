#pragma once

// The end of a counting run: the words in order of first appearance, read back
// from the spool, each with the count the index holds for it. The words are
// looked up a batch at a time, in key order, so the index pages are walked
// once per batch rather than at random for every word.

#include "support/cancel_request.h"
#include "engine/pass/output_line.h"
#include "engine/pass/run_failure.h"
#include "engine/pass/word_batch.h"
#include "engine/pass/word_spool.h"
#include "index/btree_handle.h"
#include "support/output_stream.h"

namespace vocabulor {

// Writes the counted list to `output`. Stops at the first failure of the
// spool, the index or the output, or on request, and returns it.
RunFailure write_counted_words(WordSpool& spool, BTreeHandle& index, WordBatch& batch,
                               const LineFormat& format, OutputStream& output,
                               const CancelRequest* cancel);

}  // namespace vocabulor
