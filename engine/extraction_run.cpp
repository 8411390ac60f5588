#include "engine/extraction_run.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/count_listing.h"
#include "engine/memory_budget.h"
#include "engine/run_messages.h"
#include "engine/run_output.h"
#include "engine/run_sources.h"
#include "engine/stop_word_file.h"
#include "support/temp_file.h"
#include "engine/word_pass.h"
#include "key/word_key.h"
#include "scan/word_chars.h"
#include "stopwords/internal_stop_list.h"
#include "stopwords/shuffle_words.h"
#include "support/file_helpers.h"
#include "support/output_stream.h"
#include "support/platform_files.h"
#include "support/process_streams.h"

namespace vocabulor {
namespace {

constexpr uint32_t kIndexPageSize = 65536;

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

void show_with_cause(RunView& view, const char* message, const Status& cause) {
  view.show_error(run_messages::with_cause(message, cause.text()).c_str());
}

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
// list when chosen too, in a tree of the run's own.
class RunStopWords {
 public:
  Status load(const RunSettings& settings, const WordCharTable& table, StopWordTree& kept, RunView& view) {
    if (!settings.stop_word_file.empty()) {
      own_.set_message_sink(&view);
      Status status = load_stop_word_file(settings.stop_word_file.c_str(), table, own_);
      if (!status.ok()) return status;
      if (settings.stop_words == kStopWordsInternal) load_internal_stop_list(own_);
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

 private:
  StopWordTree own_;
  StopWordTree* tree_ = nullptr;
};

struct PassTotals {
  uint64_t words_seen = 0;
  uint64_t words_kept = 0;
  uint64_t words_new = 0;
};

// Runs the word pass over every source in turn, into one index.
RunOutcome pass_all_sources(RunObjects objects, RunView& view, RunSources& sources, WordPass& pass,
                            RunOutput& output, PassTotals& totals) {
  for (size_t i = 0; i < sources.count(); ++i) {
    if (i > 0 && !sources.open(i, objects.source_view)) {
      output.discard();
      view.show_source_failure(sources.status().text());
      return RunOutcome::SourceFailed;
    }
    if (i > 0) objects.scanner.begin(objects.source_view, &view);
    pass.result = WordPassResult::Completed;
    run_word_pass(pass);
    totals.words_seen += pass.words_seen;
    totals.words_kept += pass.words_kept;
    totals.words_new += pass.words_new;
    pass.words_seen = pass.words_kept = pass.words_new = 0;
    if (pass.result != WordPassResult::Completed) break;
  }
  return RunOutcome::Completed;
}

RunOutcome list_counts(RunObjects objects, RunView& view, const RunSettings& settings,
                       WordSpool& spool, WordBatch& batch, RunOutput& output) {
  switch (write_counted_words(spool, objects.index, batch, LineFormat::from(settings), output.stream,
                              objects.cancel)) {
    case ListingResult::Completed:
    case ListingResult::OutputFailed:  // reported when the stream closes
      return RunOutcome::Completed;
    case ListingResult::Cancelled:
      output.discard();
      return RunOutcome::Cancelled;
    case ListingResult::SpoolFailed:
      show_with_cause(view, run_messages::kCantWriteTempFile, spool.status());
      output.discard();
      return RunOutcome::TempWriteFailed;
    case ListingResult::IndexFailed:
      show_with_cause(view, run_messages::kInsertFailed, objects.index.last_status);
      output.discard();
      return RunOutcome::IndexFailed;
  }
  return RunOutcome::Completed;
}

// A temporary file for the words of a counting run.
Status make_word_spool(const char* directory, std::unique_ptr<WordSpool>* spool) {
  UniqueFile file;
  Status status = make_temp_file(directory, "@WL", &file);
  if (status.ok()) *spool = std::make_unique<WordSpool>(std::move(file));
  return status;
}

// The part of the run after the sources are checked and the output is open:
// temporary files, index, stop words, the word pass and the clean-up.
RunOutcome extract_words(RunObjects objects, RunView& view, const RunSettings& settings,
                         const RunLimits& limits, RunSources& sources, RunStopWords& stop_words,
                         RunOutput& output) {
  const uint32_t source_size = static_cast<uint32_t>(
      sources.total_size() < 0xFFFFFFFFu ? sources.total_size() : 0xFFFFFFFFu);
  char directory[kPathBufferSize];
  UniqueFile index_file;
  UniqueFile second_file;
  std::unique_ptr<WordSpool> spool;
  Status status = prepare_temp_directory(directory);
  if (status.ok()) status = make_temp_file(directory, "@IX", &index_file);
  if (status.ok()) status = make_temp_file(directory, "@DB", &second_file);
  if (status.ok() && settings.list_counts) status = make_word_spool(directory, &spool);
  if (!status.ok()) {
    show_with_cause(view, run_messages::kCantMakeTempFile, status);
    return RunOutcome::TempFailed;
  }
  const CacheShares shares = share_memory_budget(limits, source_size);
  // The index is made on the handle of the file just created, never on a name,
  // and refuses a file that holds anything: the run always starts empty.
  IndexConfig config = make_index_config(shares.index_cache_slots);
  if (!objects.index.create_index(config, index_file.release())) {
    show_with_cause(view, run_messages::kCantOpenIndex, objects.index.last_status);
    return RunOutcome::IndexFailed;
  }
  stop_words.load_kept();

  KnownKeys known_keys(shares.known_keys);
  WordBatch batch;
  if (!batch.reserve(shares.batch_words)) {
    objects.index.close_index();
    show_with_cause(view, run_messages::kCantOpenIndex, Status::failure(StatusCode::NoMemory, "Out of memory"));
    return RunOutcome::IndexFailed;
  }
  WordPass pass{settings, objects.source_view, objects.scanner, stop_words.tree(),
                objects.index, output.stream, known_keys, batch, objects.cancel, spool.get()};
  PassTotals totals;
  RunOutcome outcome = RunOutcome::Completed;
  if (settings.method == kMethodUnconcern) {
    outcome = pass_all_sources(objects, view, sources, pass, output, totals);
  }
  if (outcome == RunOutcome::Completed && pass.result == WordPassResult::Completed && spool) {
    outcome = list_counts(objects, view, settings, *spool, batch, output);
  }
  if (objects.stats != nullptr) {
    *objects.stats = RunStats{sources.total_size(), totals.words_seen, totals.words_kept,
                              totals.words_new,
                              objects.index.cache_memory_bytes() + known_keys.memory_bytes()};
  }

  objects.source_view.close();
  second_file.reset();
  const Status spool_status = spool ? spool->status() : Status();
  spool.reset();
  objects.index.close_index();
  bool output_complete = output.close();
  if (outcome != RunOutcome::Completed) return outcome;

  switch (pass.result) {
    case WordPassResult::InsertFailed:
      show_with_cause(view, run_messages::kInsertFailed, objects.index.last_status);
      return RunOutcome::IndexFailed;
    case WordPassResult::SpoolFailed:
      show_with_cause(view, run_messages::kCantWriteTempFile, spool_status);
      output.discard();
      return RunOutcome::TempWriteFailed;
    case WordPassResult::SourceChanged:
      show_with_cause(view, run_messages::kSourceChanged, Status());
      return RunOutcome::SourceChanged;
    case WordPassResult::Cancelled:
      // A cut-short list must not pass for a complete one.
      output.discard();
      return RunOutcome::Cancelled;
    case WordPassResult::OutputFailed:
    case WordPassResult::Completed:
      break;
  }
  if (!output_complete) {
    show_with_cause(view, run_messages::kCantWriteOutput, output.stream.status());
    return RunOutcome::OutputFailed;
  }
  const Status placed = output.commit();
  if (!placed.ok()) {
    show_with_cause(view, run_messages::kCantWriteOutput, placed);
    return RunOutcome::OutputFailed;
  }
  return RunOutcome::Completed;
}

}  // namespace

RunOutcome run_extraction(RunObjects objects, RunView& view, const RunLimits& limits) {
  BusyScope busy(view);
  objects.scanner.table = DefaultWordChars;
  RunSettings settings;
  if (!view.read_settings(settings)) return RunOutcome::InvalidSettings;

  if (objects.source_view.is_open()) objects.source_view.close();
  RunSources sources(settings);
  if (!sources.prepare(objects.source_view, objects.cancel)) {
    if (sources.cancelled()) return RunOutcome::Cancelled;
    view.show_source_failure(sources.status().text());
    return RunOutcome::SourceFailed;
  }
  objects.scanner.begin(objects.source_view, &view);
  apply_word_breaks(objects.scanner.table, settings.break_apostrophe, settings.break_hyphen,
                    settings.break_underscore);
  if (settings.output_path.empty()) {
    view.show_error(run_messages::kNoOutputName);
    return RunOutcome::NoOutputName;
  }
  RunStopWords stop_words;
  const Status stop_status = stop_words.load(settings, objects.scanner.table, objects.stop_tree, view);
  if (!stop_status.ok()) {
    const std::string cause = settings.stop_word_file + ": " + stop_status.text();
    view.show_error(run_messages::with_cause(run_messages::kCantReadStopFile, cause.c_str()).c_str());
    return RunOutcome::StopFileFailed;
  }
  RunOutput output;
  const Status opened = output.open(settings, sources);
  if (!opened.ok()) {
    show_with_cause(view, run_messages::kCantCreateOutput, opened);
    return RunOutcome::OutputFailed;
  }
  return extract_words(objects, view, settings, limits, sources, stop_words, output);
}

}  // namespace vocabulor
