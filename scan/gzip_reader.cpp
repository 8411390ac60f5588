/*
 * Decompresses gzip data read from a BlockReader; start() must succeed before read() is called.
 * read() inflates into the caller's buffer, refilling a 256 KiB input buffer as inflate uses it
 * up. At the end of each member it looks for another gzip member and resets inflate for it. The
 * data ends cleanly only when the input ends right after a member; input ending inside a member,
 * or bytes after a member that are not gzip data, give a failure.
 */
#include "scan/gzip_reader.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace vocabulor {
namespace {

constexpr uint32_t kInputChunk = 256 * 1024;
constexpr uint8_t kMagic[] = {0x1F, 0x8B};
// inflate's window bits for gzip data only: the largest window, plus 16.
constexpr int kGzipOnly = 16 + MAX_WBITS;

Status damaged(const char* detail) {
  char text[Status::kTextCapacity];
  std::snprintf(text, sizeof text, "The gzip data is damaged (%s)", detail != nullptr ? detail : "bad data");
  return Status::failure(StatusCode::Failed, text);
}

Status ends_too_soon() { return Status::failure(StatusCode::Failed, "The gzip data ends too soon"); }

}  // namespace

bool starts_as_gzip(const uint8_t* bytes, uint32_t size) {
  return size >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

struct GzipReader::Inflater {
  z_stream stream{};
  bool ready = false;
  // inflateEnd runs only after inflateInit2 succeeded, which `ready` records.
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
};

uint64_t GzipReader::bytes_held() const {
  // zlib's inflate takes its window (1 << windowBits) and about 7 KiB of
  // state.
  constexpr uint64_t kInflateMemory = (uint64_t{1} << MAX_WBITS) + 7 * 1024;
  // An estimate built from fixed sizes, plus what the input reader itself holds.
  return sizeof(Inflater) + kInflateMemory + kInputChunk + input_.bytes_held();
}

GzipReader::GzipReader(BlockReader& input) : input_(input) {}

GzipReader::~GzipReader() = default;

Status GzipReader::start() {
  inflater_.reset(new (std::nothrow) Inflater);
  input_buffer_.reset(new (std::nothrow) uint8_t[kInputChunk]);
  if (!inflater_ || !input_buffer_) return Status::failure(StatusCode::NoMemory, "Out of memory");
  // The Inflater stays allocated with `ready` false, so its destructor does not call inflateEnd.
  if (inflateInit2(&inflater_->stream, kGzipOnly) != Z_OK) {
    return Status::failure(StatusCode::NoMemory, "Out of memory for the gzip decompressor");
  }
  inflater_->ready = true;
  return Status();
}

Status GzipReader::refill_input(bool* more) {
  z_stream& stream = inflater_->stream;
  *more = false;
  // Once a read has returned 0 bytes, the source is not read again.
  if (input_ended_) return Status();
  // Whatever inflate has not taken yet moves to the front.
  if (stream.avail_in > 0) std::memmove(input_buffer_.get(), stream.next_in, stream.avail_in);
  uint32_t got = 0;
  Status status = input_.read(input_buffer_.get() + stream.avail_in, kInputChunk - stream.avail_in, &got);
  if (!status.ok()) return status;
  stream.next_in = input_buffer_.get();
  stream.avail_in += got;
  input_bytes_ += got;
  input_ended_ = got == 0;
  *more = got > 0;
  return Status();
}

Status GzipReader::next_member(bool* more) {
  z_stream& stream = inflater_->stream;
  *more = false;
  // Two bytes tell whether another member follows.
  while (stream.avail_in < sizeof kMagic) {
    bool read_more = false;
    Status status = refill_input(&read_more);
    if (!status.ok()) return status;
    if (!read_more) break;
  }
  // No bytes after a member mean a clean end; a single stray byte fails the check below, which
  // needs two.
  if (stream.avail_in == 0) return Status();
  if (!starts_as_gzip(stream.next_in, stream.avail_in)) {
    return Status::failure(StatusCode::Failed, "Bytes that are no gzip data follow the gzip data");
  }
  // inflateReset keeps the window and state, and inflate then reads the next member's header.
  if (inflateReset(&stream) != Z_OK) return damaged(stream.msg);
  *more = true;
  return Status();
}

Status GzipReader::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  *got = 0;
  if (finished_) return Status();
  z_stream& stream = inflater_->stream;
  stream.next_out = buffer;
  stream.avail_out = count;
  // Loops until some output is made, then returns it, so *got may be less than `count`.
  while (stream.avail_out == count) {
    if (stream.avail_in == 0) {
      bool more = false;
      Status status = refill_input(&more);
      if (!status.ok()) return status;
      // Input ending inside a member is an error, unlike input ending right after one.
      if (!more) return ends_too_soon();
    }
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      bool more = false;
      Status status = next_member(&more);
      if (!status.ok()) return status;
      if (!more) {
        finished_ = true;
        // finished_ makes every later read return 0 bytes, the end of the data.
        break;
      }
    } else if (result == Z_MEM_ERROR) {
      return Status::failure(StatusCode::NoMemory, "Out of memory for the gzip decompressor");
    } else if (result == Z_DATA_ERROR || result == Z_NEED_DICT || result == Z_STREAM_ERROR) {
      return damaged(stream.msg);
    }
    // Z_OK or Z_BUF_ERROR: inflate wants more input, which the loop reads.
  }
  *got = count - stream.avail_out;
  return Status();
}

}  // namespace vocabulor
