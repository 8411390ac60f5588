#pragma once

// A source as a scan reads it: a window of its bytes in memory at a time,
// front to back. A mapped file hands out views of its mapping, one at a time; a stream
// or a decompressed source hands out a buffer that it refills, carrying over
// the bytes the scan has not passed yet. Positions in the source are 64-bit;
// one window holds less than 4 GiB.

#include <cstdint>

#include "scan/source_encoding.h"
#include "support/mapping_guard.h"
#include "support/status.h"

namespace vocabulor {

class SourceView;

struct SourceWindow {
  const uint8_t* base = nullptr;  // the window's first byte
  uint64_t offset = 0;            // where that byte stands in the source
  uint32_t length = 0;            // bytes in the window
  bool last = true;               // the window reaches the source's end
};

// Bytes a window that is not the last holds past the position the scan asked
// for: room for any word piece (256 bytes of UTF-8, read from up to 512
// bytes of UTF-16) and the character after it. A scan starts no word and
// decodes no character within this distance of such a window's end.
inline constexpr uint32_t kWindowLookahead = 1024;

// How the encoding of a source was fixed before its first word.
struct SourceEncodingStart {
  TextEncoding encoding = TextEncoding::Ascii;
  // A stream under Auto that holds nothing past ASCII yet: read as ASCII
  // (both rule sets give the same words there) until the source decides and
  // holds (see SourceBlocks::held).
  bool undecided = false;
};

class SourceBlocks {
 public:
  virtual ~SourceBlocks() = default;

  // The source's size in bytes, or 0 while its end is not known (a stream).
  virtual uint64_t size() const = 0;
  // How `requested` reads this source. A mapped source reads as much of
  // itself as detection needs: call it under the mapping guard.
  virtual SourceEncodingStart start_encoding(SourceEncoding requested) = 0;
  // The mapped range a read of a window may fault in when the file behind
  // it shrinks (see support/mapping_guard.h), which follows the window as
  // it moves; null for none.
  virtual const MappedRange* mapped_range() const { return nullptr; }
  // The mapped file the windows are views of; null for a source read a
  // piece at a time.
  virtual const SourceView* mapped_source() const { return nullptr; }
  // Lets the source's bytes before `offset` leave memory; the scan has
  // passed them.
  virtual void release_before(uint64_t offset) { (void)offset; }
  // The most bytes of the source, and of the buffers that read it, this
  // holds in memory at once while one scan reads it front to back.
  virtual uint64_t bytes_held() const { return window_.length; }

  // The current window: the first one until next_window moves on.
  const SourceWindow& window() const { return window_; }
  // Moves on from source position `from` (in the current window, or at its
  // end): the new window starts at or before `from` and holds at least
  // kWindowLookahead bytes past it, or reaches the end. False, the window
  // unchanged, when no byte is left past `from`; false too when the source
  // failed (status()) or holds (held()).
  bool next_window(uint64_t from) {
    if (held_ || !status_.ok()) return false;
    if (window_.last) return false;
    return advance(from);
  }
  // Why reading stopped short; ok at the end of the source.
  const Status& status() const { return status_; }
  // True when a stream under Auto has just decided its encoding: the
  // window has moved on as asked and the scan is to go on from held_at(),
  // in the encoding decided(), after resume().
  bool held() const { return held_; }
  uint64_t held_at() const { return held_at_; }
  TextEncoding decided() const { return decided_; }
  void resume() { held_ = false; }
  // Bytes of the source handed out so far (the end of the last window).
  uint64_t bytes_read() const { return window_.offset + window_.length; }

 protected:
  // Moves window_ on from `from` as next_window says; false with status_
  // set on a failure, or with held_ set.
  virtual bool advance(uint64_t from) = 0;

  SourceWindow window_;
  Status status_;
  bool held_ = false;
  uint64_t held_at_ = 0;
  TextEncoding decided_ = TextEncoding::Ascii;
};

}  // namespace vocabulor
