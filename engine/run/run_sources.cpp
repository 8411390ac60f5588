#include "engine/run/run_sources.h"

#include <new>
#include <utility>

#include "support/mapping_guard.h"
#include "support/process_streams.h"

namespace vocabulor {
namespace {

constexpr uint64_t kUnknownSize = HandleReader::kUnknownSize;

uint64_t platform_largest_mapping() { return sizeof(void*) >= 8 ? UINT64_MAX : kLargestMappingOn32Bit; }

Status empty_source() { return Status::failure(StatusCode::EmptyFile, "The file is empty"); }

Status input_closed() { return Status::failure(StatusCode::Failed, "Standard input is closed"); }

// Reads the first window; one read from a mapping runs under the mapping
// guard, as the scan's reads do.
Status start_blocks(StreamBlocks& stream, const uint8_t* mapped, uint64_t mapped_size) {
  stream.read_from_mapping(mapped, mapped_size);
  if (!run_guarding_mapping(mapped, mapped_size, [&stream] { stream.start(); })) {
    return Status::failure(StatusCode::Failed, "The file shrank while it was read");
  }
  return stream.status();
}

// A regular file on standard input at its start is read as that file.
bool input_is_whole_file(FileHandle input) {
  uint64_t position = 1;
  return is_regular_file(input) && platform_seek(input, 0, SeekOrigin::Current, &position).ok() &&
         position == 0;
}

}  // namespace

RunSources::RunSources(const RunSettings& settings, const RunLimits& limits) {
  names_.push_back(settings.source_path);
  names_.insert(names_.end(), settings.more_sources.begin(), settings.more_sources.end());
  empty_adds_nothing_ = settings.empty_source_adds_nothing;
  stream_block_ = limits.stream_block;
  mapped_window_ = limits.mapped_window;
  largest_mapping_ = limits.largest_mapping != 0 ? limits.largest_mapping : platform_largest_mapping();
  if (!settings.dash_is_standard_stream) return;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == "-") input_at_ = i;
  }
}

std::string RunSources::display_name(size_t i) const {
  return i == input_at_ ? "standard input" : names_[i];
}

RunFailure RunSources::fail(size_t i, const Status& cause) const {
  const RunStep step = read_failed_ ? RunStep::ReadStream : RunStep::OpenSources;
  if (!names_in_messages() && !read_failed_) return RunFailure{step, cause};
  const std::string text = display_name(i) + ": " + cause.text();
  return RunFailure{step, Status::failure(cause.code(), text.c_str(), cause.system_code())};
}

Status RunSources::named(const Status& cause) const {
  const std::string text = display_name(current_) + ": " + cause.text();
  return Status::failure(cause.code(), text.c_str(), cause.system_code());
}

RunFailure RunSources::prepare(SourceView& view, const CancelRequest* cancel) {
  cancel_ = cancel;
  cancelled_ = false;
  identities_.clear();
  for (size_t i = 0; i < names_.size(); ++i) {
    FileIdentity file;
    const Status known = i == input_at_ ? handle_identity(standard_input(), &file)
                                        : path_identity(names_[i].c_str(), &file);
    if (known.ok()) identities_.push_back(Identity{file, display_name(i)});
  }
  streams_.clear();
  streams_.resize(names_.size());
  if (names_.empty()) return RunFailure{};
  // The first source opens for reading at once; the others are checked.
  const Status opened = open_into(0, view);
  if (cancelled_) return RunFailure{RunStep::Cancel, Status()};
  if (!opened.ok()) return fail(0, opened);
  bool sizes_known = opened_size_ != kUnknownSize;
  total_size_ = sizes_known ? opened_size_ : 0;
  for (size_t i = 1; i < names_.size(); ++i) {
    uint64_t size = kUnknownSize;
    const Status status = check(i, &size);
    if (cancelled_) return RunFailure{RunStep::Cancel, Status()};
    if (!status.ok()) return fail(i, status);
    if (size == kUnknownSize) sizes_known = false; else total_size_ += size;
  }
  if (!sizes_known) total_size_ = 0;
  return RunFailure{};
}

// What can be known of source i before the output is made, without reading
// a stream: whether it opens, and its size (kUnknownSize for a stream; a
// file's own size, gzip data or not).
Status RunSources::check(size_t i, uint64_t* size) {
  if (i == input_at_) {
    const FileHandle input = standard_input();
    if (input == kInvalidFile) return input_closed();
    if (input_is_whole_file(input)) return platform_size(input, size);
    return Status();
  }
  const char* path = names_[i].c_str();
  if (is_stream_path(path)) return open_stream_source(i);
  OpenOptions options;
  options.access = FileAccess::Read;
  FileHandle opened = kInvalidFile;
  Status status = platform_open(path, options, &opened);
  if (!status.ok()) return status;
  UniqueFile file(opened);
  status = platform_size(file.get(), size);
  if (!status.ok()) return status;
  if (*size == 0 && !empty_adds_nothing_) return empty_source();
  return status;
}

// A FIFO, a device or a file without a size, opened until its turn.
Status RunSources::open_stream_source(size_t i) {
  FileHandle stream = kInvalidFile;
  bool interrupted = false;
  Status status = open_stream(names_[i].c_str(), &stream, &interrupted);
  if (interrupted && cancel_ != nullptr && cancel_->requested()) cancelled_ = true;
  streams_[i] = UniqueFile(stream);
  return status;
}

RunFailure RunSources::open(size_t i, SourceView& view) {
  const Status opened = open_into(i, view);
  return opened.ok() ? RunFailure{} : fail(i, opened);
}

Status RunSources::open_into(size_t i, SourceView& view) {
  view.close();
  blocks_ = nullptr;
  read_failed_ = false;
  reading_.reset();
  reading_.reset(new (std::nothrow) Reading);
  if (!reading_) return Status::failure(StatusCode::NoMemory, "Out of memory");
  current_ = i;
  if (i == input_at_) {
    const FileHandle input = standard_input();
    if (input == kInvalidFile) return input_closed();
    if (input_is_whole_file(input)) {
      FileHandle copy = kInvalidFile;
      uint64_t size = 0;
      Status status = duplicate_handle(input, &copy);
      if (!status.ok()) return status;
      reading_->file = UniqueFile(copy);
      status = platform_size(copy, &size);
      return status.ok() ? read_file(size, view) : status;
    }
    opened_size_ = kUnknownSize;
    reading_->handle = std::make_unique<HandleReader>(input, kUnknownSize, cancel_);
    return read_stream(*reading_->handle, 0);
  }
  if (!streams_[i].valid() && is_stream_path(names_[i].c_str())) {
    const Status status = open_stream_source(i);
    if (!status.ok()) return status;
  }
  if (streams_[i].valid()) {
    reading_->file = std::move(streams_[i]);
    opened_size_ = kUnknownSize;
    reading_->handle = std::make_unique<HandleReader>(reading_->file.get(), kUnknownSize, cancel_);
    return read_stream(*reading_->handle, 0);
  }
  OpenOptions options;
  options.access = FileAccess::Read;
  FileHandle opened = kInvalidFile;
  Status status = platform_open(names_[i].c_str(), options, &opened);
  if (!status.ok()) return status;
  reading_->file = UniqueFile(opened);
  uint64_t size = 0;
  status = platform_size(opened, &size);
  return status.ok() ? read_file(size, view) : status;
}

// A regular file, open in reading_->file: mapped in place when it maps,
// read as a stream otherwise; gzip data in it decompressed either way.
Status RunSources::read_file(uint64_t size, SourceView& view) {
  if (size == 0 && !empty_adds_nothing_) return empty_source();
  opened_size_ = size;
  if (size == 0 || size > largest_mapping_) {
    reading_->handle = std::make_unique<HandleReader>(reading_->file.get(), size, cancel_);
    return read_stream(*reading_->handle, size);
  }
  // The view takes the handle, and maps the file from its first byte.
  if (!view.adopt(reading_->file.release(), size)) return view.status();
  const uint8_t* base = view.base();
  if (starts_as_gzip(base, size < 2 ? static_cast<uint32_t>(size) : 2)) {
    opened_size_ = kUnknownSize;
    reading_->mapped_bytes = std::make_unique<MappedReader>(view);
    return read_gzip(*reading_->mapped_bytes, base, size);
  }
  reading_->mapped.start(view, mapped_window_);
  blocks_ = &reading_->mapped;
  return Status();
}

// Bytes read as they come; gzip data decompressed on the way.
Status RunSources::read_stream(HandleReader& reader, uint64_t size) {
  const uint8_t* head = nullptr;
  uint32_t got = 0;
  Status status = reader.peek(2, &head, &got);
  if (reader.cancelled()) cancelled_ = true;
  if (!status.ok()) return status;
  if (starts_as_gzip(head, got)) {
    opened_size_ = kUnknownSize;
    return read_gzip(reader, nullptr, 0);
  }
  reading_->stream = std::make_unique<StreamBlocks>(reader, stream_block_, size);
  StreamBlocks& stream = *reading_->stream;
  if (!stream.start()) {
    if (reader.cancelled()) cancelled_ = true;
    read_failed_ = true;
    return stream.status();
  }
  if (stream.empty() && !empty_adds_nothing_) return empty_source();
  blocks_ = &stream;
  return Status();
}

// The text of the gzip data that `input` holds, read as a stream (from the
// mapping at `mapped`, when not null). The first window is decompressed
// here: damaged data at the start fails the open.
Status RunSources::read_gzip(BlockReader& input, const uint8_t* mapped, uint64_t mapped_size) {
  reading_->gzip = std::make_unique<GzipReader>(input);
  GzipReader& gzip = *reading_->gzip;
  Status status = gzip.start();
  if (!status.ok()) return status;
  reading_->stream = std::make_unique<StreamBlocks>(gzip, stream_block_, 0);
  StreamBlocks& stream = *reading_->stream;
  status = start_blocks(stream, mapped, mapped_size);
  if (!status.ok()) {
    if (gzip.cancelled()) cancelled_ = true;
    read_failed_ = true;
    return status;
  }
  if (stream.empty() && !empty_adds_nothing_) return empty_source();
  blocks_ = &stream;
  return Status();
}

}  // namespace vocabulor
