#include "engine/run/extraction_run.h"

#include <cstdint>

#include "engine/pass/batch_settler.h"
#include "engine/pass/count_listing.h"
#include "engine/pass/known_keys.h"
#include "engine/pass/run_failure.h"
#include "engine/pass/word_batch.h"
#include "engine/pass/word_pass.h"
#include "engine/run/memory_budget.h"
#include "engine/run/run_cleanup.h"
#include "engine/run/run_output.h"
#include "engine/run/run_report.h"
#include "engine/run/run_sources.h"
#include "engine/run/run_stop_words.h"
#include "engine/run/run_temp_files.h"
#include "engine/run/source_passes.h"
#include "key/word_key.h"
#include "scan/word_rules.h"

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

IndexConfig make_index_config(uint32_t cache_slots) {
  IndexConfig config{};
  config.allow_duplicates = 0;
  config.key_size = sizeof(WordKey);
  config.page_size = kIndexPageSize;
  config.compare = compare_word_keys;
  config.cache_slots = cache_slots;
  return config;
}

uint32_t clamp_to_32_bits(uint64_t size) {
  return static_cast<uint32_t>(size < 0xFFFFFFFFu ? size : 0xFFFFFFFFu);
}

// The part of the run after the sources are checked and the output is open:
// temporary files, index, stop words, the word pass, the counted list.
RunFailure extract_words(RunObjects objects, RunView& view, const RunSettings& settings, const WordRules& rules,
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
  const bool counting = temp.spool != nullptr;
  const CacheShares shares = share_memory_budget(limits, clamp_to_32_bits(sized),
                                                 stop_words.memory_bytes() + sharing.memory, counting);
  // The index is made on the handle of the file just created, never on a name,
  // and refuses a file that holds anything: the run always starts empty.
  const Status created = objects.index.create_index(make_index_config(shares.index_cache_slots), temp.index.release());
  if (!created.ok()) return RunFailure{RunStep::OpenIndex, created};
  cleanup.index_opened();
  const Status kept = stop_words.load_kept();
  if (!kept.ok()) return RunFailure{RunStep::NoMemory, kept};

  KnownKeys known_keys(shares.known_keys, counting);
  // A parallel pass fills one half of the batch's share while the other is
  // settled.
  WordBatch batch;
  WordBatch spare_batch;
  const uint32_t spare_words = sharing.threads > 1 ? shares.batch_words / 2 : 0;
  if (!batch.reserve(shares.batch_words - spare_words) || (spare_words > 0 && !spare_batch.reserve(spare_words))) {
    return RunFailure{RunStep::NoMemory, Status::failure(StatusCode::NoMemory, "No room for the batch of words")};
  }
  WordPass pass{settings, rules, objects.scanner, stop_words.tree(),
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
  if (!failure.failed() && counting && !settle_kept_counts(pass)) failure = take_failure(pass);
  if (!failure.failed() && counting) {
    failure = write_counted_words(*temp.spool, objects.index, batch, LineFormat::from(settings),
                                  output.stream, objects.cancel);
  }
  totals.peak_memory.take_larger(memory_held(pass));
  totals.peak_memory.stop_words = stop_words.memory_bytes();
  if (objects.stats != nullptr) {
    *objects.stats = RunStats{totals.bytes_read, totals.words_seen, totals.words_kept,
                              totals.words_new,
                              objects.index.cache_memory_used() + known_keys.memory_in_use() +
                                  stop_words.memory_bytes() + sharing.memory,
                              totals.invalid_sequences, totals.encoding, totals.peak_memory,
                              totals.dictionary_missing};
  }
  return failure.failed() ? failure : cleanup.finish();
}

// Everything before the output opens: settings, sources, word breaks, stop
// words. Then the output, and the words.
RunFailure run_steps(RunObjects objects, RunView& view, const RunLimits& limits, RunSettings& settings) {
  if (!view.read_settings(settings)) return RunFailure{RunStep::ReadSettings, Status()};
  if (objects.source_view.is_open()) objects.source_view.close();
  RunSources sources(settings, limits);
  const RunFailure prepared = sources.prepare(objects.source_view, objects.cancel);
  if (prepared.failed()) return prepared;
  const WordRules rules =
      WordRules::from(settings.break_apostrophe, settings.break_hyphen, settings.break_underscore);
  if (settings.output_path.empty()) return RunFailure{RunStep::NameOutput, Status()};
  RunStopWords stop_words(limits);
  const Status loaded = stop_words.load(settings, rules, objects.stop_tree, objects.cancel);
  if (loaded.code() == StatusCode::Cancelled) return RunFailure{RunStep::Cancel, Status()};
  if (!loaded.ok()) return RunFailure{RunStep::ReadStopWords, loaded};
  RunOutput output;
  const Status opened = output.open(settings, sources);
  if (!opened.ok()) return RunFailure{RunStep::CreateOutput, opened};
  output.stream.stop_on(objects.cancel);
  return extract_words(objects, view, settings, rules, limits, sources, stop_words, output);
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
  return report_run_end(failure, settings, view);
}

}  // namespace vocabulor
