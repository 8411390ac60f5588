#pragma once

// Where a source may be cut into parts that are scanned apart from each
// other and still give the words of the whole: at a space or a line feed.
// Both separate words under every word setting and in every encoding, so a
// cut falls inside no word, no piece of a long run and no character.

#include <cstdint>
#include <vector>

#include "scan/source_encoding.h"
#include "scan/source_view.h"
#include "support/mapped_view.h"

namespace vocabulor {

// Looks this far for a separator past each place a part could end; a part
// without one there grows by another part's length, or past the stretch
// looked at when that is longer. So cutting reads little of a source with
// long stretches that hold no separator.
inline constexpr uint64_t kCutSearchBytes = 64 * 1024;

// The most bytes a view of the cut search holds beyond the stretch asked for:
// the cuts of several parts of the default size are looked for in one view
// (only the few pages around each cut are touched).
inline constexpr uint64_t kCutViewBytes = 4u << 20;

// The bytes cutting looks at, one stretch at a time.
class CutBytes {
 public:
  virtual ~CutBytes() = default;
  // Bytes [from, from + length) of the source, readable until the next
  // call; null when they cannot be had.
  virtual const uint8_t* stretch(uint64_t from, uint64_t length) = 0;
};

// A mapped source's stretches, read through one view of up to
// kCutViewBytes (or the stretch asked for, when longer), mapped in place of
// the one before when a stretch passes it: cutting holds one view's bytes.
class MappedCutBytes final : public CutBytes {
 public:
  explicit MappedCutBytes(const SourceView& source) : source_(source) {}
  const uint8_t* stretch(uint64_t from, uint64_t length) override;
  // Why the last stretch could not be had.
  const Status& status() const { return status_; }
  // The view being read, for the mapping guard.
  const MappedRange* range() const { return view_.range(); }

 private:
  const SourceView& source_;
  MappedView view_;
  Status status_;
};

// Appends to `bounds` the bounds of the parts of a source of `size` bytes
// read in `encoding`: `start` first, then each cut at the first separator
// within kCutSearchBytes from the previous bound plus `part_bytes` (at
// least 1), or from further on (see kCutSearchBytes), then `size`. A source
// without a separator there is one part. In UTF-16 a separator is a whole
// code unit at an even offset. False when a stretch could not be had. Owns
// nothing across its reads of the bytes, so that it may run under the
// mapping guard.
bool cut_into_parts(CutBytes& source, uint64_t size, uint64_t start, TextEncoding encoding, uint64_t part_bytes,
                    std::vector<uint64_t>* bounds);
// The same for bytes[0..size) in memory.
void cut_into_parts(const uint8_t* bytes, uint64_t size, uint64_t start, TextEncoding encoding, uint64_t part_bytes,
                    std::vector<uint64_t>* bounds);

}  // namespace vocabulor
