#include "scan/source_reading.h"

#include <utility>

#include "support/mapping_guard.h"

namespace vocabulor {
namespace {

// A failure of a reader that was asked to stop is the stop.
Status stopped_or(const Status& cause, const BlockReader& reader) {
  if (!reader.cancelled()) return cause;
  return Status::failure(StatusCode::Cancelled, cause.text(), cause.system_code());
}

}  // namespace

Status empty_source() { return Status::failure(StatusCode::EmptyFile, "The file is empty"); }

SourceStart SourceReading::read_file(UniqueFile file, uint64_t size, SourceView& view) {
  if (size == 0 && !options_.empty_adds_nothing) return SourceStart{empty_source()};
  file_ = std::move(file);
  size_ = size;
  if (size == 0 || size > options_.largest_mapping) {
    handle_ = std::make_unique<HandleReader>(file_.get(), size, options_.cancel);
    return read_handle(*handle_, size);
  }
  // The view takes the handle, and maps the file from its first byte.
  if (!view.adopt(file_.release(), size)) return SourceStart{view.status()};
  const uint8_t* base = view.base();
  if (starts_as_gzip(base, size < 2 ? static_cast<uint32_t>(size) : 2)) {
    mapped_bytes_ = std::make_unique<MappedReader>(view);
    return read_gzip(*mapped_bytes_, base, size);
  }
  mapped_.start(view, options_.mapped_window);
  blocks_ = &mapped_;
  return SourceStart{};
}

SourceStart SourceReading::read_stream(UniqueFile stream) {
  file_ = std::move(stream);
  return read_stream(file_.get());
}

SourceStart SourceReading::read_stream(FileHandle stream) {
  size_ = HandleReader::kUnknownSize;
  handle_ = std::make_unique<HandleReader>(stream, HandleReader::kUnknownSize, options_.cancel);
  return read_handle(*handle_, 0);
}

// Bytes read as they come (`size` of them when known, else 0); gzip data
// decompressed on the way.
SourceStart SourceReading::read_handle(HandleReader& reader, uint64_t size) {
  const uint8_t* head = nullptr;
  uint32_t got = 0;
  const Status peeked = reader.peek(2, &head, &got);
  if (!peeked.ok()) return SourceStart{stopped_or(peeked, reader)};
  if (starts_as_gzip(head, got)) return read_gzip(reader, nullptr, 0);
  stream_ = std::make_unique<StreamBlocks>(reader, options_.stream_block, size);
  return start(*stream_, reader, nullptr, 0);
}

// The text of the gzip data that `input` holds, read as a stream (from the
// mapping at `mapped`, when not null). Damaged data at the start fails here.
SourceStart SourceReading::read_gzip(BlockReader& input, const uint8_t* mapped, uint64_t mapped_size) {
  size_ = HandleReader::kUnknownSize;
  gzip_ = std::make_unique<GzipReader>(input);
  const Status prepared = gzip_->start();
  if (!prepared.ok()) return SourceStart{prepared};
  stream_ = std::make_unique<StreamBlocks>(*gzip_, options_.stream_block, 0);
  return start(*stream_, *gzip_, mapped, mapped_size);
}

// Reads the first window; a read from a mapping runs under the mapping
// guard, as the scan's reads do.
SourceStart SourceReading::start(StreamBlocks& stream, const BlockReader& reader, const uint8_t* mapped,
                                 uint64_t mapped_size) {
  bool started = false;
  if (mapped == nullptr) {
    started = stream.start();
  } else {
    stream.read_from_mapping(mapped, mapped_size);
    if (!run_guarding_mapping(mapped, mapped_size, [&stream, &started] { started = stream.start(); })) {
      return SourceStart{Status::failure(StatusCode::Failed, "The file shrank while it was read"), true};
    }
  }
  if (!started) return SourceStart{stopped_or(stream.status(), reader), true};
  if (stream.empty() && !options_.empty_adds_nothing) return SourceStart{empty_source()};
  blocks_ = &stream;
  return SourceStart{};
}

}  // namespace vocabulor
