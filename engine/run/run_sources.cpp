/*
 * Gathers a run's sources, checks them before any output exists, and opens each for reading in
 * turn. prepare records each source's file identity, opens source 0 through open_into and calls
 * check on the rest, summing their sizes; open then moves on to each later source. A FIFO or
 * device that check opens waits in streams_ until open_into passes it on as a stream. Each
 * open_into replaces reading_ and sets current_, so blocks() and named() refer to the source
 * opened last.
 */
#include "engine/run/run_sources.h"

#include <new>
#include <utility>

#include "scan/handle_reader.h"
#include "scan/open_for_reading.h"
#include "support/process_streams.h"

namespace vocabulor {
namespace {

constexpr uint64_t kUnknownSize = HandleReader::kUnknownSize;

Status input_closed() { return Status::failure(StatusCode::Failed, "Standard input is closed"); }

// A regular file on standard input at its start is read as that file.
bool input_is_whole_file(FileHandle input) {
  // Only a seek that succeeds and reports offset 0 passes; a file already partly read, or a pipe
  // or terminal, is read as a stream.
  uint64_t position = 1;
  return is_regular_file(input) && platform_seek(input, 0, SeekOrigin::Current, &position).ok() &&
         position == 0;
}

}  // namespace

RunSources::RunSources(const RunSettings& settings, const RunLimits& limits) {
  names_.push_back(settings.source_path);
  names_.insert(names_.end(), settings.more_sources.begin(), settings.more_sources.end());
  options_.empty_adds_nothing = settings.empty_source_adds_nothing;
  options_.stream_block = limits.stream_block;
  options_.mapped_window = limits.mapped_window;
  // 0 means no limit; UINT64_MAX lets a file of any size be mapped.
  options_.largest_mapping = limits.largest_mapping != 0 ? limits.largest_mapping : UINT64_MAX;
  // Without this setting "-" is an ordinary path; with it, input_at_ takes the last index named
  // "-".
  if (!settings.dash_is_standard_stream) return;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == "-") input_at_ = i;
  }
}

std::string RunSources::display_name(size_t i) const {
  return i == input_at_ ? "standard input" : names_[i];
}

RunFailure RunSources::fail(size_t i, const SourceStart& start) const {
  // A stop becomes the Cancel step with a default Status as its cause.
  if (start.status.code() == StatusCode::Cancelled) return RunFailure{RunStep::Cancel, Status()};
  const RunStep step = start.in_first_bytes ? RunStep::ReadStream : RunStep::OpenSources;
  // A lone "a.txt" that will not open keeps its cause as it is. With two sources the cause becomes
  // "a.txt: <cause>", and a ReadStream cause is named either way.
  if (!names_in_messages() && !start.in_first_bytes) return RunFailure{step, start.status};
  return RunFailure{step, named_for(i, start.status)};
}

Status RunSources::named(const Status& cause) const { return named_for(current_, cause); }

Status RunSources::named_for(size_t i, const Status& cause) const {
  const std::string text = display_name(i) + ": " + cause.text();
  return Status::failure(cause.code(), text.c_str(), cause.system_code());
}

RunFailure RunSources::prepare(SourceView& view, const CancelRequest* cancel) {
  options_.cancel = cancel;
  identities_.clear();
  for (size_t i = 0; i < names_.size(); ++i) {
    FileIdentity file;
    const Status known = i == input_at_ ? handle_identity(standard_input(), &file)
                                        : path_identity(names_[i].c_str(), &file);
    if (known.ok()) identities_.push_back(Identity{file, display_name(i)});
  }
  // Clearing first drops any handle that a previous prepare left open.
  streams_.clear();
  streams_.resize(names_.size());
  if (names_.empty()) return RunFailure{};
  // The first source opens for reading at once; the others are checked.
  const SourceStart opened = open_into(0, view);
  if (!opened.ok()) return fail(0, opened);
  bool sizes_known = reading_->size() != kUnknownSize;
  total_size_ = sizes_known ? reading_->size() : 0;
  for (size_t i = 1; i < names_.size(); ++i) {
    uint64_t size = kUnknownSize;
    const Status status = check(i, &size);
    if (!status.ok()) return fail(i, SourceStart{status});
    // One unknown size makes the total unknown: sizes 100, 200 and a stream leave total_size_ at
    // 0, not 300.
    if (size == kUnknownSize) sizes_known = false; else total_size_ += size;
  }
  if (!sizes_known) total_size_ = 0;
  return RunFailure{};
}

// What can be known of source i before the output is made, without reading
// a stream: whether it opens, and its size (kUnknownSize for a stream, kept
// open until its turn; a file's own size, gzip data or not).
Status RunSources::check(size_t i, uint64_t* size) {
  // Standard input is not read here: a pipe or terminal passes with *size left as the caller set
  // it.
  if (i == input_at_) {
    const FileHandle input = standard_input();
    if (input == kInvalidFile) return input_closed();
    if (input_is_whole_file(input)) return platform_size(input, size);
    return Status();
  }
  UniqueFile file;
  const Status status = open_for_reading(names_[i].c_str(), options_.cancel, &file, size);
  if (!status.ok()) return status;
  // Keeping a stream's handle means open_into reads the one already opened rather than opening the
  // path again.
  if (*size == kUnknownSize) streams_[i] = std::move(file);
  if (*size == 0 && !options_.empty_adds_nothing) return empty_source();
  return status;
}

RunFailure RunSources::open(size_t i, SourceView& view) {
  const SourceStart opened = open_into(i, view);
  return opened.ok() ? RunFailure{} : fail(i, opened);
}

SourceStart RunSources::open_into(size_t i, SourceView& view) {
  view.close();
  reading_.reset();
  reading_.reset(new (std::nothrow) SourceReading(options_));
  if (!reading_) return SourceStart{Status::failure(StatusCode::NoMemory, "Out of memory")};
  // Set before reading, so that named() names this source in any failure that follows.
  current_ = i;
  if (i == input_at_) return read_input(view);
  // A handle here means check kept a stream. Otherwise the path is opened now, read as a file into
  // view when it has a size, and kept as a stream when it does not.
  if (!streams_[i].valid()) {
    UniqueFile file;
    uint64_t size = kUnknownSize;
    const Status opened = open_for_reading(names_[i].c_str(), options_.cancel, &file, &size);
    if (!opened.ok()) return SourceStart{opened};
    if (size != kUnknownSize) return reading_->read_file(std::move(file), size, view);
    streams_[i] = std::move(file);
  }
  return reading_->read_stream(std::move(streams_[i]));
}

// Standard input: a regular file at its start is read as that file, through
// a handle of its own; anything else as a stream.
SourceStart RunSources::read_input(SourceView& view) {
  const FileHandle input = standard_input();
  if (input == kInvalidFile) return SourceStart{input_closed()};
  if (!input_is_whole_file(input)) return reading_->read_stream(input);
  // The duplicate gives the file a handle of its own, which UniqueFile closes without closing
  // standard input.
  FileHandle copy = kInvalidFile;
  Status status = duplicate_handle(input, &copy);
  if (!status.ok()) return SourceStart{status};
  UniqueFile file(copy);
  uint64_t size = 0;
  status = platform_size(copy, &size);
  if (!status.ok()) return SourceStart{status};
  return reading_->read_file(std::move(file), size, view);
}

}  // namespace vocabulor
