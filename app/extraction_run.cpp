#include "app/extraction_run.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "app/memory_budget.h"
#include "app/run_messages.h"
#include "app/temp_file.h"
#include "app/word_pass.h"
#include "index/word_key.h"
#include "scan/word_chars.h"
#include "stopwords/internal_stop_list.h"
#include "stopwords/shuffle_words.h"
#include "support/file_helpers.h"
#include "support/output_stream.h"
#include "support/platform_files.h"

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

// The part of the run after the source is mapped and the output is open:
// temporary files, index, stop words, the word pass and the clean-up.
RunOutcome extract_words(RunObjects objects, RunView& view, const RunSettings& settings,
                         const RunLimits& limits, OutputStream& output) {
  const uint32_t source_size = objects.source_view.size();
  char directory[kPathBufferSize];
  UniqueFile index_file;
  UniqueFile second_file;
  Status status = prepare_temp_directory(directory);
  if (status.ok()) status = make_temp_file(directory, "@IX", &index_file);
  if (status.ok()) status = make_temp_file(directory, "@DB", &second_file);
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
  if (settings.stop_words == kStopWordsInternal) load_internal_stop_list(objects.stop_tree);

  KnownKeys known_keys(shares.known_keys);
  WordBatch batch;
  if (!batch.reserve(shares.batch_words)) {
    objects.index.close_index();
    show_with_cause(view, run_messages::kCantOpenIndex, Status::failure(StatusCode::NoMemory, "Out of memory"));
    return RunOutcome::IndexFailed;
  }
  WordPass pass{settings, objects.source_view, objects.scanner, objects.stop_tree,
                objects.index, output, known_keys, batch, objects.cancel};
  if (settings.method == kMethodUnconcern) run_word_pass(pass);

  objects.source_view.close();
  second_file.reset();
  objects.index.close_index();
  bool output_complete = output.close();

  switch (pass.result) {
    case WordPassResult::InsertFailed:
      show_with_cause(view, run_messages::kInsertFailed, objects.index.last_status);
      return RunOutcome::IndexFailed;
    case WordPassResult::SourceChanged:
      show_with_cause(view, run_messages::kSourceChanged, Status());
      return RunOutcome::SourceChanged;
    case WordPassResult::Cancelled:
      // A cut-short list must not pass for a complete one.
      platform_delete(settings.output_path.c_str());
      return RunOutcome::Cancelled;
    case WordPassResult::OutputFailed:
    case WordPassResult::Completed:
      break;
  }
  if (!output_complete) {
    show_with_cause(view, run_messages::kCantWriteOutput, output.status());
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
  if (!objects.source_view.open(settings.source_path.c_str())) {
    view.show_source_failure(objects.source_view.status().text());
    return RunOutcome::SourceFailed;
  }
  objects.scanner.begin(objects.source_view, &view);
  apply_word_breaks(objects.scanner.table, settings.break_apostrophe, settings.break_hyphen,
                    settings.break_underscore);
  if (settings.output_path.empty()) {
    view.show_error(run_messages::kNoOutputName);
    return RunOutcome::NoOutputName;
  }
  OutputStream output;
  if (!output.open(settings.output_path.c_str())) {
    show_with_cause(view, run_messages::kCantCreateOutput, output.status());
    return RunOutcome::OutputFailed;
  }
  return extract_words(objects, view, settings, limits, output);
}

}  // namespace vocabulor
