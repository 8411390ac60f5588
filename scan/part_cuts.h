#pragma once

// Where a source held whole in memory may be cut into parts that are
// scanned apart from each other and still give the words of the whole: at
// a space or a line feed. Both separate words under every word setting and
// in every encoding, so a cut falls inside no word, no piece of a long run
// and no character.

#include <cstdint>
#include <vector>

#include "scan/source_encoding.h"

namespace vocabulor {

// Looks this far for a separator past each place a part could end; a part
// without one there grows by another part's length, or past the stretch
// looked at when that is longer. So cutting reads little of a source with
// long stretches that hold no separator.
inline constexpr uint64_t kCutSearchBytes = 64 * 1024;

// Appends to `bounds` the bounds of the parts of bytes[0..size) read in
// `encoding`: `start` first, then each cut at the first separator within
// kCutSearchBytes from the previous bound plus `part_bytes` (at least 1),
// or from further on (see kCutSearchBytes), then `size`. A source without a
// separator there is one part. In UTF-16 a separator is a whole code unit at
// an even offset. Owns nothing across its reads of `bytes`, so that it may
// run under the mapping guard. With `release_behind`, `bytes` is a file's
// mapping and what the cut has passed leaves memory as it goes: the system
// maps in more than the few bytes read at each cut (a whole large page of
// the file), which would otherwise keep most of the source resident.
void cut_into_parts(const uint8_t* bytes, uint64_t size, uint64_t start, TextEncoding encoding, uint64_t part_bytes,
                    std::vector<uint64_t>* bounds, bool release_behind = false);

}  // namespace vocabulor
