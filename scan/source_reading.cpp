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

Status shrank_while_read() { return Status::failure(StatusCode::Failed, "The file shrank while it was read"); }

// Whether the mapped file at `view` starts as gzip data; its first bytes are
// read under the mapping guard.
SourceStart read_gzip_mark(const SourceView& view, bool* gzip) {
  MappedView head;
  const uint64_t length = view.size() < 2 ? view.size() : 2;
  const Status mapped = view.map(0, length, head);
  if (!mapped.ok()) return SourceStart{mapped};
  const bool read = run_guarding_mapping(head.range(), [&head, length, gzip] {
    *gzip = starts_as_gzip(head.bytes(), static_cast<uint32_t>(length));
  });
  return read ? SourceStart{} : SourceStart{shrank_while_read(), true};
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
  // The view takes the handle and maps the file.
  if (!view.adopt(file_.release(), size)) return SourceStart{view.status()};
  bool gzip = false;
  const SourceStart head = read_gzip_mark(view, &gzip);
  if (!head.ok()) return head;
  if (gzip) {
    mapped_bytes_ = std::make_unique<MappedReader>(view, options_.mapped_window);
    return read_gzip(*mapped_bytes_, mapped_bytes_->range());
  }
  if (!mapped_.start(view, options_.mapped_window)) return SourceStart{mapped_.status()};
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
  if (starts_as_gzip(head, got)) return read_gzip(reader, nullptr);
  stream_ = std::make_unique<StreamBlocks>(reader, options_.stream_block, size);
  return start(*stream_, reader, nullptr);
}

// The text of the gzip data that `input` holds, read as a stream (from the
// mapping at `mapped`, when not null). Damaged data at the start fails here.
SourceStart SourceReading::read_gzip(BlockReader& input, const MappedRange* mapped) {
  size_ = HandleReader::kUnknownSize;
  gzip_ = std::make_unique<GzipReader>(input);
  const Status prepared = gzip_->start();
  if (!prepared.ok()) return SourceStart{prepared};
  stream_ = std::make_unique<StreamBlocks>(*gzip_, options_.stream_block, 0);
  return start(*stream_, *gzip_, mapped);
}

// Reads the first window; a read from a mapping runs under the mapping
// guard, as the scan's reads do.
SourceStart SourceReading::start(StreamBlocks& stream, const BlockReader& reader, const MappedRange* mapped) {
  bool started = false;
  if (mapped == nullptr) {
    started = stream.start();
  } else {
    stream.read_from_mapping(mapped);
    if (!run_guarding_mapping(mapped, [&stream, &started] { started = stream.start(); })) {
      return SourceStart{shrank_while_read(), true};
    }
  }
  if (!started) return SourceStart{stopped_or(stream.status(), reader), true};
  if (stream.empty() && !options_.empty_adds_nothing) return SourceStart{empty_source()};
  blocks_ = &stream;
  return SourceStart{};
}

}  // namespace vocabulor
