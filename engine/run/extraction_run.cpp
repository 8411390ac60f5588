#include "engine/extraction_run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/count_listing.h"
#include "engine/list_pass.h"
#include "engine/memory_budget.h"
#include "engine/parallel_pass.h"
#include "engine/run_failure.h"
#include "engine/run_messages.h"
#include "engine/run_output.h"
#include "engine/run_sources.h"
#include "engine/stop_word_file.h"
#include "engine/word_pass.h"
#include "key/word_key.h"
#include "scan/source_encoding.h"
#include "scan/unicode_word_scanner.h"
#include "scan/word_chars.h"
#include "stopwords/internal_stop_list.h"
#include "stopwords/shuffle_words.h"
#include "support/file_helpers.h"
#include "support/output_stream.h"
#include "support/platform_files.h"
#include "support/process_streams.h"
#include "support/temp_file.h"

namespace vocabulor {
namespace {

// Shows the progress bar for the run's duration and the static line again at
// its end, and keeps the front end busy meanwhile, on every path out.
class BusyScope {
 public:
  explicit BusyScope(RunView& view) : view_(view) {
    view_.begin_busy();
    view_.show_progress_bar(true);
  }
  ~BusyScope() {
    view_.show_progress_bar(false);
    view_.end_busy();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  RunView& view_;
};

// Loads the built-in stop list into the tree in shuffled order; the tree keeps
// what earlier runs loaded. Without memory for the block, nothing is loaded.
void load_internal_stop_list(StopWordTree& tree) {
  std::unique_ptr<const char*[]> block(new (std::nothrow) const char*[kInternalStopListCount]);
  if (!block) return;
  for (int32_t i = 0; i < kInternalStopListCount; ++i) block[i] = InternalStopList[i];
  shuffle_words(block.get(), kInternalStopListCount);
  for (int32_t i = 0; i < kInternalStopListCount; ++i) {
    tree.insert_value = block[i];
    tree.insert(block[i]);
  }
}

IndexConfig make_index_config(uint32_t cache_slots) {
  IndexConfig config{};
  config.allow_duplicates = 0;
  config.key_size = sizeof(WordKey);
  config.page_size = kIndexPageSize;
  config.compare = compare_word_keys;
  config.cache_slots = cache_slots;
  return config;
}

// The stop words of a run: none, the built-in list in the front end's tree
// (which keeps them from run to run), or a file's words, with the built-in
// list when chosen too, in a tree of the run's own whose nodes count against
// the run's memory budget.
class RunStopWords {
 public:
  explicit RunStopWords(const RunLimits& limits)
      : room_{stop_word_allowance(limits), memory_cap(limits)}, nodes_(room_.limit), own_(nullptr, &nodes_) {}

  // Fails with *cancelled set when stopped while waiting for the file.
  Status load(const RunSettings& settings, const WordCharTable& table, StopWordTree& kept,
              const CancelRequest* cancel, bool* cancelled) {
    *cancelled = false;
    if (!settings.stop_word_file.empty()) {
      if (settings.stop_words == kStopWordsInternal) load_internal_stop_list(own_);
      const StopWordReading reading{
          table, settings.encoding,
          unicode_word_roles(settings.break_apostrophe, settings.break_hyphen, settings.break_underscore)};
      Status status = load_stop_word_file(settings.stop_word_file.c_str(), reading, own_, nodes_, room_,
                                          cancel, cancelled);
      if (!status.ok()) return status;
      tree_ = &own_;
    } else if (settings.stop_words == kStopWordsInternal) {
      tree_ = &kept;
    }
    return Status();
  }
  // Loads the built-in list into the front end's tree when that is the one used.
  void load_kept() {
    if (tree_ != nullptr && tree_ != &own_) load_internal_stop_list(*tree_);
  }
  const StopWordTree* tree() const { return tree_; }
  // Memory the run's own tree holds.
  uint64_t memory_bytes() const { return nodes_.bytes(); }

 private:
  StopWordRoom room_;
  StopWordNodes nodes_;  // outlives the tree that takes nodes from it
  StopWordTree own_;
  StopWordTree* tree_ = nullptr;
};

// The temporary files of a run. None keeps a name once the run is over:
// closing one removes it.
struct RunTempFiles {
  UniqueFile index;
  UniqueFile second;
  std::unique_ptr<WordSpool> spool;  // counting runs only
};

// A temporary file for the words of a counting run.
Status make_word_spool(const char* directory, std::unique_ptr<WordSpool>* spool) {
  UniqueFile file;
  Status status = make_temp_file(directory, "@WL", &file);
  if (status.ok()) *spool = std::make_unique<WordSpool>(std::move(file));
  return status;
}

Status make_temp_files(bool counting, RunTempFiles& files) {
  char directory[kPathBufferSize];
  Status status = prepare_temp_directory(directory);
  if (status.ok()) status = make_temp_file(directory, "@IX", &files.index);
  if (status.ok()) status = make_temp_file(directory, "@DB", &files.second);
  if (status.ok() && counting) status = make_word_spool(directory, &files.spool);
  return status;
}

// Closes what the run opened on every path out of it: the source, the
// temporary files and the index. Unless the run succeeded, it also discards
// the output, so that a list cut short never passes for a complete one.
class RunCleanup {
 public:
  RunCleanup(RunObjects objects, RunOutput& output, RunTempFiles& temp)
      : objects_(objects), output_(output), temp_(temp) {}
  ~RunCleanup() {
    release();
    if (!succeeded_) output_.discard();
  }
  RunCleanup(const RunCleanup&) = delete;
  RunCleanup& operator=(const RunCleanup&) = delete;

  void index_opened() { index_open_ = true; }
  // Closes everything, the output last: its final writes can still fail.
  // Only then does the complete list take the output's place.
  RunFailure finish() {
    release();
    if (!output_.close()) return RunFailure{RunStep::WriteOutput, output_.stream.status()};
    const Status placed = output_.commit();
    if (!placed.ok()) return RunFailure{RunStep::WriteOutput, placed};
    succeeded_ = true;
    return RunFailure{};
  }

 private:
  void release() {
    objects_.source_view.close();
    temp_.second.reset();
    temp_.spool.reset();
    if (index_open_) objects_.index.close_index();
    index_open_ = false;
  }

  RunObjects objects_;
  RunOutput& output_;
  RunTempFiles& temp_;
  bool index_open_ = false;
  bool succeeded_ = false;
};

uint32_t clamp_to_32_bits(uint64_t size) {
  return static_cast<uint32_t>(size < 0xFFFFFFFFu ? size : 0xFFFFFFFFu);
}

struct PassTotals {
  uint64_t words_seen = 0;
  uint64_t words_kept = 0;
  uint64_t words_new = 0;
  uint64_t invalid_sequences = 0;
  uint64_t bytes_read = 0;
  const char* encoding = "";

  // Adds what the pass counted and starts its counts again.
  void take(WordPass& pass) {
    words_seen += pass.words_seen;
    words_kept += pass.words_kept;
    words_new += pass.words_new;
    pass.words_seen = pass.words_kept = pass.words_new = 0;
    const uint64_t bytes = std::max(pass.source->bytes_read(), pass.bytes_read_in_parts);
    pass.bytes_read_in_parts = 0;
    bytes_read += bytes;
    // An empty source was read in no encoding.
    if (bytes > 0) read_in(pass.encoding_read);
    invalid_sequences += pass.invalid_sequences;
    pass.invalid_sequences = 0;
  }
  void read_in(TextEncoding read) {
    const char* name = encoding_name(read);
    if (*encoding == '\0') {
      encoding = name;
    } else if (std::strcmp(encoding, name) != 0) {
      encoding = "mixed";
    }
  }
};

// Runs the word pass over every source in turn, into one index.
RunFailure pass_all_sources(RunObjects objects, RunView& view, const RunSettings& settings,
                            RunSources& sources, WordPass& pass, PassTotals& totals) {
  // The decoding scanner, unless every source is read as bytes.
  std::unique_ptr<UnicodeWordScanner> unicode;
  if (settings.encoding != SourceEncoding::Ascii) {
    unicode.reset(new (std::nothrow) UnicodeWordScanner);
    if (!unicode) return RunFailure{RunStep::OpenIndex, Status::failure(StatusCode::NoMemory, "Out of memory")};
  }
  pass.unicode_scanner = unicode.get();
  pass.progress = &view;
  for (size_t i = 0; i < sources.count() && !pass.failure.failed(); ++i) {
    if (i > 0 && !sources.open(i, objects.source_view)) {
      return RunFailure{sources.read_failed() ? RunStep::ReadStream : RunStep::OpenSources, sources.status()};
    }
    pass.source = &sources.blocks();
    if (settings.merge_lists) {
      run_list_pass(pass, sources.display_name(i));
    } else {
      run_word_pass(pass);
    }
    totals.take(pass);
  }
  if (pass.failure.step == RunStep::ReadStream) {
    return RunFailure{RunStep::ReadStream, sources.named(pass.failure.cause)};
  }
  return pass.failure;
}

// How the run shares the scan of a source out between threads, and the
// memory their chunks take from the budget.
struct PartSharing {
  uint32_t threads = 1;
  uint64_t part_bytes = 0;
  uint32_t chunk_words = 0;
  uint64_t memory = 0;
};

PartSharing share_parts(const RunSettings& settings, const RunLimits& limits) {
  PartSharing sharing;
  sharing.threads = settings.merge_lists ? 1 : thread_count(settings.threads);
  if (sharing.threads < 2) return sharing;
  sharing.part_bytes = limits.part_bytes != 0 ? limits.part_bytes : kDefaultPartBytes;
  // The chunks take at most a quarter of the budget.
  uint32_t words = limits.chunk_words != 0 ? limits.chunk_words : kDefaultChunkWords;
  const uint64_t room = memory_cap(limits) / 4;
  while (words > 64 && parallel_pass_memory(sharing.threads, words) > room) words /= 2;
  sharing.chunk_words = words;
  sharing.memory = parallel_pass_memory(sharing.threads, words);
  return sharing;
}

// The part of the run after the sources are checked and the output is open:
// temporary files, index, stop words, the word pass, the counted list.
RunFailure extract_words(RunObjects objects, RunView& view, const RunSettings& settings,
                         const RunLimits& limits, RunSources& sources, RunStopWords& stop_words,
                         RunOutput& output) {
  RunTempFiles temp;
  RunCleanup cleanup(objects, output, temp);
  // A merge keeps its words in the spool too, so that a list that fails to
  // parse stops it before any line reaches the output, a stream included.
  const Status made = make_temp_files(settings.list_counts || settings.merge_lists, temp);
  if (!made.ok()) return RunFailure{RunStep::MakeTempFiles, made};
  // A source whose size is not known may be of any size.
  const uint64_t sized = sources.total_size() != 0 ? sources.total_size() : UINT64_MAX;
  const PartSharing sharing = share_parts(settings, limits);
  const CacheShares shares =
      share_memory_budget(limits, clamp_to_32_bits(sized), stop_words.memory_bytes() + sharing.memory);
  // The index is made on the handle of the file just created, never on a name,
  // and refuses a file that holds anything: the run always starts empty.
  if (!objects.index.create_index(make_index_config(shares.index_cache_slots), temp.index.release())) {
    return RunFailure{RunStep::OpenIndex, objects.index.last_status};
  }
  cleanup.index_opened();
  stop_words.load_kept();

  KnownKeys known_keys(shares.known_keys);
  // A parallel pass fills one half of the batch's share while the other is
  // settled.
  WordBatch batch;
  WordBatch spare_batch;
  const uint32_t spare_words = sharing.threads > 1 ? shares.batch_words / 2 : 0;
  if (!batch.reserve(shares.batch_words - spare_words) || (spare_words > 0 && !spare_batch.reserve(spare_words))) {
    return RunFailure{RunStep::OpenIndex, Status::failure(StatusCode::NoMemory, "Out of memory")};
  }
  WordPass pass{settings, objects.scanner, stop_words.tree(),
                objects.index, output.stream, known_keys, batch, objects.cancel, temp.spool.get()};
  pass.threads = sharing.threads;
  pass.part_bytes = sharing.part_bytes;
  pass.chunk_words = sharing.chunk_words;
  if (spare_words > 0) pass.spare_batch = &spare_batch;
  PassTotals totals;
  RunFailure failure;
  if (settings.method == kMethodUnconcern) {
    failure = pass_all_sources(objects, view, settings, sources, pass, totals);
  }
  if (!failure.failed() && temp.spool) {
    failure = write_counted_words(*temp.spool, objects.index, batch, LineFormat::from(settings),
                                  output.stream, objects.cancel);
  }
  if (objects.stats != nullptr) {
    *objects.stats = RunStats{totals.bytes_read, totals.words_seen, totals.words_kept,
                              totals.words_new,
                              objects.index.cache_memory_used() + known_keys.memory_in_use() +
                                  stop_words.memory_bytes() + sharing.memory,
                              totals.invalid_sequences, totals.encoding};
  }
  return failure.failed() ? failure : cleanup.finish();
}

// Everything before the output opens: settings, sources, word breaks, stop
// words. Then the output, and the words.
RunFailure run_steps(RunObjects objects, RunView& view, const RunLimits& limits, RunSettings& settings) {
  objects.scanner.table = DefaultWordChars;
  if (!view.read_settings(settings)) return RunFailure{RunStep::ReadSettings, Status()};
  if (objects.source_view.is_open()) objects.source_view.close();
  RunSources sources(settings, limits);
  if (!sources.prepare(objects.source_view, objects.cancel)) {
    const RunStep step = sources.cancelled()     ? RunStep::Cancel
                         : sources.read_failed() ? RunStep::ReadStream
                                                 : RunStep::OpenSources;
    return RunFailure{step, sources.status()};
  }
  apply_word_breaks(objects.scanner.table, settings.break_apostrophe, settings.break_hyphen,
                    settings.break_underscore);
  if (settings.output_path.empty()) return RunFailure{RunStep::NameOutput, Status()};
  RunStopWords stop_words(limits);
  bool cancelled = false;
  const Status loaded = stop_words.load(settings, objects.scanner.table, objects.stop_tree, objects.cancel,
                                        &cancelled);
  if (cancelled) return RunFailure{RunStep::Cancel, Status()};
  if (!loaded.ok()) return RunFailure{RunStep::ReadStopWords, loaded};
  RunOutput output;
  const Status opened = output.open(settings, sources);
  if (!opened.ok()) return RunFailure{RunStep::CreateOutput, opened};
  output.stream.stop_on(objects.cancel);
  return extract_words(objects, view, settings, limits, sources, stop_words, output);
}

struct StepReport {
  RunOutcome outcome;
  const char* message;  // null: the step shows no message of the run's own
};

StepReport report_of(RunStep step) {
  namespace m = run_messages;
  switch (step) {
    case RunStep::None: return {RunOutcome::Completed, nullptr};
    case RunStep::ReadSettings: return {RunOutcome::InvalidSettings, nullptr};
    case RunStep::OpenSources: return {RunOutcome::SourceFailed, nullptr};
    case RunStep::NameOutput: return {RunOutcome::NoOutputName, m::kNoOutputName};
    case RunStep::ReadStopWords: return {RunOutcome::StopFileFailed, m::kCantReadStopFile};
    case RunStep::CreateOutput: return {RunOutcome::OutputFailed, m::kCantCreateOutput};
    case RunStep::MakeTempFiles: return {RunOutcome::TempFailed, m::kCantMakeTempFile};
    case RunStep::OpenIndex: return {RunOutcome::IndexFailed, m::kCantOpenIndex};
    case RunStep::InsertWords: return {RunOutcome::IndexFailed, m::kInsertFailed};
    case RunStep::WriteTempFile: return {RunOutcome::TempWriteFailed, m::kCantWriteTempFile};
    case RunStep::ReadSource: return {RunOutcome::SourceChanged, m::kSourceChanged};
    case RunStep::ReadStream: return {RunOutcome::SourceUnreadable, m::kCantReadSource};
    case RunStep::ReadList: return {RunOutcome::ListFailed, m::kCantMergeList};
    case RunStep::WriteOutput: return {RunOutcome::OutputFailed, m::kCantWriteOutput};
    case RunStep::Cancel: return {RunOutcome::Cancelled, nullptr};
  }
  return {RunOutcome::Completed, nullptr};
}

// The file a failed step concerns, as the settings name it; "" when it is
// none of the user's files, or one of several sources (whose cause names it).
std::string file_of(RunStep step, const RunSettings& settings) {
  switch (step) {
    case RunStep::OpenSources:
    case RunStep::ReadSource:
      return settings.more_sources.empty() ? settings.source_path : std::string();
    case RunStep::ReadStopWords: return settings.stop_word_file;
    case RunStep::CreateOutput:
    case RunStep::WriteOutput: return settings.output_path;
    default: return std::string();
  }
}

// Turns how the run ended into its outcome and the one message that says why.
RunOutcome report(const RunFailure& failure, const RunSettings& settings, RunView& view) {
  const StepReport step = report_of(failure.step);
  const char* message = failure.step == RunStep::OpenSources ? run_messages::kCantOpenSource : step.message;
  if (message != nullptr &&
      view.show_failure(RunFailureReport{step.outcome, message,
                                         failure.subject.empty() ? file_of(failure.step, settings)
                                                                 : failure.subject,
                                         failure.cause.text()})) {
    return step.outcome;
  }
  if (failure.step == RunStep::OpenSources) {
    // The view words a source's failure itself.
    view.show_source_failure(failure.cause.text());
  } else if (step.message != nullptr) {
    // A stop-word file's cause names the file, a list's its subject.
    std::string cause = failure.cause.text();
    if (failure.step == RunStep::ReadStopWords) cause = settings.stop_word_file + ": " + cause;
    if (!failure.subject.empty()) cause = failure.subject + ", " + cause;
    view.show_error(run_messages::with_cause(step.message, cause.c_str()).c_str());
  }
  return step.outcome;
}

}  // namespace

RunOutcome run_extraction(RunObjects objects, RunView& view, const RunLimits& limits) {
  BusyScope busy(view);
  RunSettings settings;
  RunFailure failure = run_steps(objects, view, limits, settings);
  // Whatever failed once a stop was asked for (a write to a pipe cut short,
  // a wait given up) failed because of it.
  if (failure.failed() && objects.cancel != nullptr && objects.cancel->requested()) {
    failure = RunFailure{RunStep::Cancel, Status()};
  }
  return report(failure, settings, view);
}

}  // namespace vocabulor
