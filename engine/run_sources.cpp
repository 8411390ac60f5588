/*
 * Gathers a run's sources and, in prepare, turns each stream into a file before anything is
 * opened. Standard input from a pipe or terminal, and every path that is_stream_path accepts, are
 * copied into temporary files held in copies_, while a regular file on standard input keeps a
 * duplicate of its handle. Each source is then opened into a SourceView, either by path or by
 * adopting its copy. fail records the failing index and a named status and returns false.
 */
#include "engine/run_sources.h"

#include <memory>
#include <new>
#include <utility>

#include "support/temp_file.h"
#include "support/process_streams.h"

namespace vocabulor {
namespace {

// Each read of a stream asks for at most 1 MiB, and the buffer is allocated once per copy.
constexpr uint32_t kCopyChunk = 1u << 20;
// A source is scanned with 32-bit positions.
constexpr uint64_t kLargestSource = 0xFFFFFFFFull;

}  // namespace

RunSources::RunSources(const RunSettings& settings) {
  names_.push_back(settings.source_path);
  names_.insert(names_.end(), settings.more_sources.begin(), settings.more_sources.end());
  drop_empty_ = settings.empty_source_adds_nothing;
  if (!settings.dash_is_standard_stream) return;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == "-") input_at_ = i;
  }
}

std::string RunSources::display_name(size_t i) const {
  return i == input_at_ ? "standard input" : names_[i];
}

bool RunSources::fail(size_t i, const Status& cause) {
  failed_ = i;
  if (!names_in_messages()) {
    status_ = cause;
  } else {
    const std::string text = display_name(i) + ": " + cause.text();
    status_ = Status::failure(cause.code(), text.c_str(), cause.system_code());
  }
  return false;
}

bool RunSources::prepare(SourceView& view, const CancelRequest* cancel) {
  identities_.clear();
  for (size_t i = 0; i < names_.size(); ++i) {
    FileIdentity file;
    const Status known = i == input_at_ ? handle_identity(standard_input(), &file)
                                        : path_identity(names_[i].c_str(), &file);
    if (known.ok()) identities_.push_back(Identity{file, display_name(i)});
  }
  copies_.clear();
  copies_.resize(names_.size());
  for (size_t i = 0; i < names_.size(); ++i) {
    Status status;
    if (i == input_at_) {
      status = take_standard_input(cancel);
    } else if (is_stream_path(names_[i].c_str())) {
      status = take_stream(i, cancel);
    }
    // Cancellation is checked before the status, so a stop returns false without fail recording a
    // status.
    if (cancelled_) return false;
    if (!status.ok()) return fail(i, status);
  }
  // Empty copies go before source 0 is opened, so every index from here on counts only the
  // remaining sources.
  if (drop_empty_) drop_empty_sources();
  total_size_ = 0;
  if (names_.empty()) return true;
  if (!open_into(0, view)) return fail(0, view.status());
  total_size_ += view.size();
  SourceView check;
  for (size_t i = 1; i < names_.size(); ++i) {
    // A copy is sized from its handle, which stays held for its turn; any other source is opened
    // into a scratch view only to check and size it.
    if (copies_[i].valid()) {
      uint64_t size = 0;
      const Status sized = platform_size(copies_[i].get(), &size);
      if (!sized.ok()) return fail(i, sized);
      total_size_ += size;
      continue;
    }
    if (!check.open(names_[i].c_str())) return fail(i, check.status());
    total_size_ += check.size();
    check.close();
  }
  return true;
}

bool RunSources::open(size_t i, SourceView& view) {
  view.close();
  return open_into(i, view) || fail(i, view.status());
}

bool RunSources::open_into(size_t i, SourceView& view) {
  if (!copies_[i].valid()) return view.open(names_[i].c_str());
  // adopt takes the released handle, so copies_[i] holds nothing afterwards.
  return view.adopt(copies_[i].release());
}

// Every source read into a copy that holds nothing goes: it adds no word.
// Only copies can be empty, since a file without a size is read as a stream.
void RunSources::drop_empty_sources() {
  // Walking backward, each erase shifts only indexes already visited.
  for (size_t i = names_.size(); i > 0; --i) {
    // Starting at 1 keeps a source whose size cannot be read.
    uint64_t size = 1;
    if (!copies_[i - 1].valid() || !platform_size(copies_[i - 1].get(), &size).ok() || size > 0) continue;
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(i - 1));
    copies_.erase(copies_.begin() + static_cast<std::ptrdiff_t>(i - 1));
    // input_at_ follows its source: with input at 2, dropping source 0 moves it to 1, and dropping
    // the input itself clears it.
    if (input_at_ == i - 1) {
      input_at_ = SIZE_MAX;
    } else if (input_at_ != SIZE_MAX && input_at_ > i - 1) {
      --input_at_;
    }
  }
}

// A FIFO, a device or a file without a size is read to its end into a
// temporary file, as a pipe on standard input is.
Status RunSources::take_stream(size_t i, const CancelRequest* cancel) {
  FileHandle input = kInvalidFile;
  bool interrupted = false;
  Status status = open_stream(names_[i].c_str(), &input, &interrupted);
  // An open that is interrupted while a stop is requested counts as a cancel.
  if (interrupted && cancel != nullptr && cancel->requested()) cancelled_ = true;
  if (!status.ok()) return status;
  // Owning the handle here closes the stream once the copy ends, whether it succeeded or not.
  UniqueFile opened(input);
  return copy_stream(input, cancel, &copies_[i]);
}

// A file on standard input is mapped as it is; a pipe or a terminal is read
// to its end into a temporary file first.
Status RunSources::take_standard_input(const CancelRequest* cancel) {
  const FileHandle input = standard_input();
  if (input == kInvalidFile) return Status::failure(StatusCode::Failed, "Standard input is closed");
  uint64_t position = 1;
  // A regular file already at offset 0 needs no copy, because a duplicate handle reads it from the
  // start. position starts at 1, so only a reported 0 passes.
  if (is_regular_file(input) && platform_seek(input, 0, SeekOrigin::Current, &position).ok() &&
      position == 0) {
    FileHandle copy = kInvalidFile;
    Status status = duplicate_handle(input, &copy);
    copies_[input_at_] = UniqueFile(copy);
    return status;
  }
  return copy_stream(input, cancel, &copies_[input_at_]);
}

Status RunSources::copy_stream(FileHandle input, const CancelRequest* cancel, UniqueFile* result) {
  char directory[kPathBufferSize];
  UniqueFile copy;
  Status status = prepare_temp_directory(directory);
  if (status.ok()) status = make_temp_file(directory, "@IN", &copy);
  if (!status.ok()) return status;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCopyChunk]);
  if (!buffer) return Status::failure(StatusCode::NoMemory, "Out of memory");
  uint64_t total = 0;
  for (;;) {
    // The check comes before each read, so a stop takes effect within one chunk.
    if (cancel != nullptr && cancel->requested()) {
      cancelled_ = true;
      return Status::failure(StatusCode::Failed, "Stopped");
    }
    uint32_t got = 0;
    bool interrupted = false;
    status = read_interruptible(input, buffer.get(), kCopyChunk, &got, &interrupted);
    if (!status.ok()) return status;
    // An interrupted read is retried, after the stop check above.
    if (interrupted) continue;
    if (got == 0) break;
    total += got;
    // The limit is one byte below 4 GiB: a stream of exactly 4294967296 bytes fails on the chunk
    // that crosses it.
    if (total > kLargestSource) {
      return Status::failure(StatusCode::TooLarge, "The input holds 4 GiB or more");
    }
    status = write_exact(copy.get(), buffer.get(), got);
    if (!status.ok()) return status;
  }
  *result = std::move(copy);
  return Status();
}

}  // namespace vocabulor
