/*
 * Connects a toolkit's dialog, reached only through ControlAccess, to the engine, and acts as the
 * engine's RunView itself. Settings move between the controls and the `settings` member through
 * DoDataExchange, with a SettingsExchange whose direction decides whether it reads or writes; a
 * failed reading moves the focus to the control at fault. on_go runs the engine on the dialog's
 * own thread, and the engine calls back into begin_busy, show_progress_bar, set_range,
 * set_position, read_settings, the failure calls and end_busy. A cancel during a run only requests
 * a stop, and closing the window is held until the run returns.
 */
#include "ui/dialog/main_dialog_logic.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

#include "support/open_document.h"
#include "ui/dialog/control_ids.h"
#include "ui/dialog/dialog_template.h"
#include "ui/dialog/path_proposals.h"
#include "ui/dialog/run_report_text.h"
#include "ui/dialog/settings_store.h"

namespace vocabulor {
namespace {

// The starting capacity and the growth step that on_init_dialog gives to `items`.
constexpr uint32_t kItemsCapacity = 256;
constexpr uint32_t kItemsGrowBy = 32;

// Only these five are text edits; select_all is never sent to any other control.
bool is_edit(int id) {
  return id == kIdMinEdit || id == kIdMaxEdit || id == kIdSourcePath || id == kIdOutputPath ||
         id == kIdStopListPath;
}

// The control where a failed run's cause is put right.
int control_to_correct(RunOutcome outcome) {
  // 0 means no control, as in focused(), and then show_failure moves no focus.
  switch (outcome) {
    case RunOutcome::SourceFailed:
    case RunOutcome::SourceChanged:
    case RunOutcome::SourceUnreadable: return kIdSourcePath;
    case RunOutcome::NoOutputName:
    case RunOutcome::OutputFailed: return kIdOutputPath;
    case RunOutcome::StopFileFailed: return kIdStopListPath;
    default: return 0;
  }
}

}  // namespace

// The engine gets this object as its view, and on_go passes it again for each run, so the RunView
// overrides below are the engine's callbacks.
MainDialogLogic::MainDialogLogic(ControlAccess& access) : controls(access), engine(this) {}

MainDialogLogic::~MainDialogLogic() = default;

// The loaded values reach the controls only when on_init_dialog writes them, so they appear at
// start only if this comes first.
void MainDialogLogic::keep_settings_in(const std::string& folder, const std::string& file) {
  settings_folder = folder;
  settings_file = file;
  KeptSettings kept = load_kept_settings(file);
  settings = kept.run;
  chooser_folder_ = kept.chooser_folder;
}

// Nothing is saved until keep_settings_in has named a file. The controls are read first, so what
// is saved is what the user left on screen.
void MainDialogLogic::keep_settings() {
  if (settings_file.empty()) return;
  SettingsExchange read(controls, SettingsExchange::Direction::FromControlsQuietly);
  DoDataExchange(read);
  // A store that cannot be written costs the next start its settings, nothing more.
  (void)save_kept_settings(settings_folder, settings_file, KeptSettings{settings, chooser_folder_});
}

// The order is shared by reading and writing, and it matters: Min and Max are each parsed and
// range-checked before not_above compares them, so Min 5 with Max 3 fails on the Min edit.
// write_back relies on steps_done() counting steps in this same order.
void MainDialogLogic::DoDataExchange(SettingsExchange& exchange) {
  exchange.number(kIdMinEdit, settings.min_length);
  exchange.min_max(settings.min_length, kMinWordLimit, kMaxWordLimit);
  exchange.number(kIdMaxEdit, settings.max_length);
  exchange.min_max(settings.max_length, kMinWordLimit, kMaxWordLimit);
  exchange.not_above(kIdMinEdit, settings.min_length, kMinWordLimit, settings.max_length);
  exchange.check(kIdBreakApostrophe, settings.break_apostrophe);
  exchange.check(kIdBreakHyphen, settings.break_hyphen);
  exchange.radio(kMethodGroup, settings.method);
  exchange.check(kIdWordSize, settings.show_word_size);
  exchange.check(kIdWordCount, settings.word_count);
  exchange.text(kIdSourcePath, settings.source_path);
  exchange.max_chars(settings.source_path, kMaxPathChars);
  exchange.text(kIdOutputPath, settings.output_path);
  exchange.max_chars(settings.output_path, kMaxPathChars);
  exchange.text(kIdStopListPath, settings.stop_list_path);
  exchange.max_chars(settings.stop_list_path, kMaxPathChars);
  exchange.check(kIdCaseInsensitive, settings.case_insensitive);
  exchange.check(kIdBreakUnderscore, settings.break_underscore);
  exchange.radio(kStopWordsGroup, settings.stop_words);
  exchange_encoding(exchange);
}

// A position in kEncodingChoices is also a radio index, because kEncodingGroup lists its buttons
// in the same order; UTF-16, for example, is index 2 and checks kIdEncodingUtf16.
void MainDialogLogic::exchange_encoding(SettingsExchange& exchange) {
  const auto* choice = std::find(std::begin(kEncodingChoices), std::end(kEncodingChoices), settings.encoding);
  auto index = static_cast<int32_t>(choice - std::begin(kEncodingChoices));
  exchange.radio(kEncodingGroup, index);
  // No button checked reads as Auto.
  if (exchange.reading()) settings.encoding = index >= 0 ? kEncodingChoices[index] : SourceEncoding::Auto;
}

// The exchange is returned so that the caller can hand it to write_back.
SettingsExchange MainDialogLogic::read_from_controls() {
  SettingsExchange read(controls, SettingsExchange::Direction::FromControls);
  DoDataExchange(read);
  if (read.failed()) focus_when_enabled(read.failed_control(), true);
  return read;
}

// During a run only the last request is kept, and end_busy applies it once the controls are
// enabled again.
void MainDialogLogic::focus_when_enabled(int id, bool select) {
  if (running_) {
    // The controls are disabled until the run ends.
    pending_focus = id;
    pending_select = select;
  } else {
    controls.focus(id);
    if (select && is_edit(id)) controls.select_all(id);
  }
}

// After a failed reading, only the steps done before the failure are written, so the controls from
// the failing step on keep what the user typed.
void MainDialogLogic::write_back(const SettingsExchange& read) {
  SettingsExchange write(controls, SettingsExchange::Direction::ToControls,
                         read.failed() ? read.steps_done() : SettingsExchange::kAllSteps);
  DoDataExchange(write);
}

// Reading returns false after a failure and focuses the control at fault; the other directions
// always return true.
bool MainDialogLogic::update_data(SettingsExchange::Direction direction) {
  if (direction == SettingsExchange::Direction::FromControls) {
    return !read_from_controls().failed();
  }
  SettingsExchange write(controls, direction);
  DoDataExchange(write);
  return true;
}

// The spin ranges come first: set_text moves a spin only for numbers within its range, and the
// write that follows sets Min and Max. The two radio handlers then apply the enabled states that
// depend on the loaded settings.
void MainDialogLogic::on_init_dialog() {
  for (int spin : {kIdMinSpin, kIdMaxSpin}) {
    controls.set_spin_range(spin, static_cast<int>(kMinWordLimit),
                            static_cast<int>(kMaxWordLimit));
  }
  update_data(SettingsExchange::Direction::ToControls);
  controls.show(kIdStatusLine, true);
  controls.show(kIdProgress, false);
  controls.show(kIdOpenList, false);
  on_radio_unconcern();
  on_radio_stop_words();
  items.set_capacity(kItemsCapacity);
  items.set_grow_by(kItemsGrowBy);
}

// A path that is too long is refused with a prompt, leaving the edit unchanged. A new source
// proposes an output name only while the output edit is empty, and only if the proposal fits too.
bool MainDialogLogic::on_path_chosen(int edit_id, const std::string& path, PathOrigin origin) {
  if (platform_path_length(path.c_str()) > kMaxPathChars) {
    controls.message_box(prompts::at_most_chars(kMaxPathChars), BoxKind::Prompt);
    return false;
  }
  controls.set_text(edit_id, path);
  if (origin == PathOrigin::Chooser && !folder_of(path).empty()) chooser_folder_ = folder_of(path);
  if (edit_id == kIdSourcePath && controls.text(kIdOutputPath).empty()) {
    const std::string output = proposed_output(path);
    if (platform_path_length(output.c_str()) <= kMaxPathChars) controls.set_text(kIdOutputPath, output);
  }
  controls.focus(edit_id);
  return true;
}

// The folder of the edit's own path comes first, then that of the source path, then the folder a
// chooser last used.
std::string MainDialogLogic::chooser_folder(int edit_id) const {
  for (int id : {edit_id, static_cast<int>(kIdSourcePath)}) {
    const std::string folder = folder_of(controls.text(id));
    if (!folder.empty()) return folder;
  }
  return chooser_folder_;
}

void MainDialogLogic::on_radio_unconcern() {
  SettingsExchange read = read_from_controls();
  controls.enable(kIdWordCount, true);
  write_back(read);
}

void MainDialogLogic::on_radio_stop_words() {
  SettingsExchange read = read_from_controls();
  // The button's own state: after a failed reading the setting may lag behind.
  const bool external = controls.checked(kIdStopExternal);
  controls.enable(kIdStopListPath, external);
  controls.enable(kIdStopListBrowse, external);
  write_back(read);
}

// The run is synchronous: engine.run returns only once the run is over. Clearing `cancel` keeps an
// earlier stop request from ending this run at once. Settings are saved only after a completed run
// or on closing.
std::optional<RunOutcome> MainDialogLogic::on_go() {
  if (running_) return std::nullopt;
  cancel.clear();
  controls.set_text(kIdStatusLine, kStatusLineText);
  controls.show(kIdOpenList, false);
  failure_status.clear();
  run_warning.clear();
  RunStats stats;
  const auto start = std::chrono::steady_clock::now();
  const RunOutcome outcome = engine.run(*this, RunLimits{}, &cancel, &stats);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  show_run_result(outcome, stats, took.count());
  // Set by on_cancel when the close box asked to stop; the dialog can end now that the engine has
  // returned.
  if (close_after_run) {
    close_after_run = false;
    keep_settings();
    release_resources();
    controls.end_dialog();
  } else if (outcome == RunOutcome::Completed) {
    keep_settings();
  }
  return outcome;
}

void MainDialogLogic::show_run_result(RunOutcome outcome, const RunStats& stats, double seconds) {
  switch (outcome) {
    case RunOutcome::Completed:
      // run_output was taken by read_settings when the run began, so Open opens the file this run
      // wrote even if the edit has changed since.
      written_list = run_output;
      controls.set_text(kIdStatusLine, run_warning.empty() ? finished_run_status(stats, seconds)
                                                           : warning_status(run_warning) + " - " +
                                                                 finished_run_status(stats, seconds));
      controls.show(kIdOpenList, true);
      break;
    case RunOutcome::Cancelled:
      controls.set_text(kIdStatusLine, kStoppedStatus);
      break;
    case RunOutcome::InvalidSettings:
      break;  // the prompt said it; the line stays as the run began
    default:
      // failure_status was set by show_error or show_failure during the run; when it is empty the
      // line keeps the text the run began with.
      if (!failure_status.empty()) controls.set_text(kIdStatusLine, failure_status);
      break;
  }
}

void MainDialogLogic::on_open_list() {
  if (running_ || written_list.empty()) return;
  const Status opened = open_with_default_application(written_list.c_str());
  if (opened.ok()) return;
  controls.message_box(failure_message(RunFailureReport{RunOutcome::Completed, kCantOpenList,
                                                        written_list, opened.text()}),
                       BoxKind::Error);
}

// True only when no run is going, after the settings are saved and resources released, so the
// dialog may close. During a run the answer is false; asking_to_stop keeps a second Escape that
// arrives while the question is open from asking again, and once a stop is requested nothing more
// is asked.
bool MainDialogLogic::on_cancel(CancelWay way) {
  if (!running_) {
    keep_settings();
    release_resources();
    return true;
  }
  if (!asking_to_stop && !cancel.requested()) {
    asking_to_stop = true;
    if (controls.ask_yes_no(kStopRunQuestion)) {
      cancel.request();
      close_after_run = way == CancelWay::CloseWindow;
    }
    asking_to_stop = false;
  }
  return false;
}

// Each item is released with std::free, so items must hold memory from the malloc family; removing
// from the last index down moves no other item.
void MainDialogLogic::release_resources() {
  engine.release_source();
  uint32_t count = items.get_count();
  for (uint32_t i = count; i-- > 0;) {
    std::free(items.get_at(i));
    items.remove_at(i);
  }
}

// The span is shifted right until it fits an int. For a span of 2^33, a shift of 2 still leaves
// 2^31, above INT_MAX, so the shift is 3 and the bar's high is 2^30. A span of 0 marks the size
// unknown and still gives a high of 1, the lowest the bar takes.
void MainDialogLogic::set_range(uint64_t low, uint64_t high) {
  uint64_t span = high > low ? high - low : 0;
  progress_low = low;
  progress_known = span > 0;
  progress_shift = 0;
  while ((span >> progress_shift) > static_cast<uint64_t>(INT_MAX)) ++progress_shift;
  progress_high = std::max(1, static_cast<int>(span >> progress_shift));
  controls.set_progress_range(progress_high);
  controls.set_progress(0);
}

void MainDialogLogic::set_position(uint64_t position) {
  // A stream has no known end: the bar waits at the start.
  if (!progress_known) return;
  // A position below `low` shows as 0 and one past the end stops at high; with low 100 and no
  // shift, position 150 sets 50.
  uint64_t offset = position > progress_low ? position - progress_low : 0;
  controls.set_progress(static_cast<int>(std::min(offset >> progress_shift, static_cast<uint64_t>(progress_high))));
}

// The box appears at once, even during a run; the status line shows the text once the run ends.
void MainDialogLogic::show_error(const char* text) {
  failure_status = failed_run_status(text, nullptr);
  controls.message_box(text, BoxKind::Error);
}

void MainDialogLogic::show_warning(const std::string& text) {
  // Only the first: the status line has room for one.
  if (run_warning.empty()) run_warning = text;
}

// The focus request is held in pending_focus while the run goes on and applied by end_busy.
bool MainDialogLogic::show_failure(const RunFailureReport& report) {
  failure_status = failed_run_status(report.message, report.cause);
  controls.message_box(failure_message(report), BoxKind::Error);
  const int to_correct = control_to_correct(report.outcome);
  if (to_correct != 0) focus_when_enabled(to_correct, true);
  return true;
}

// The control focused now gets the focus back at the end unless a failure chooses another. Only
// controls enabled now are disabled and recorded, so end_busy re-enables exactly those, and one
// that was disabled, such as the stop-list path, stays disabled.
void MainDialogLogic::begin_busy() {
  running_ = true;
  pending_focus = controls.focused();
  pending_select = false;
  controls.set_busy(true);
  // The progress bar keeps its colours while it moves.
  for (int id : kControlsInTabOrder) {
    if (id == kIdProgress || !controls.enabled(id)) continue;
    controls.enable(id, false);
    disabled_by_run.push_back(id);
  }
}

void MainDialogLogic::end_busy() {
  for (int id : disabled_by_run) controls.enable(id, true);
  disabled_by_run.clear();
  controls.set_busy(false);
  running_ = false;
  // running_ is already false here, so focus_when_enabled would act at once again; a pending
  // control that is still disabled gets no focus.
  if (pending_focus != 0 && controls.enabled(pending_focus)) {
    controls.focus(pending_focus);
    if (pending_select && is_edit(pending_focus)) controls.select_all(pending_focus);
  }
  pending_focus = 0;
}

void MainDialogLogic::show_progress_bar(bool shown) {
  // The two share one rectangle, so exactly one of them is shown.
  controls.show(kIdStatusLine, !shown);
  controls.show(kIdProgress, shown);
  if (!shown) return;
  // The one control left enabled keeps the keys coming to the dialog, so
  // that Escape can ask to stop the run.
  if (running_) controls.focus(kIdProgress);
  controls.set_progress(0);
}

bool MainDialogLogic::read_settings(RunSettings& out) {
  bool valid = !read_from_controls().failed();
  // `out` receives the settings even when they are invalid. An external stop list without a path
  // is refused with a prompt, and its empty edit gets the focus without selecting.
  out = settings;
  if (valid && settings.stop_words == kStopWordsExternal && settings.stop_list_path.empty()) {
    controls.message_box(kNoStopListPrompt, BoxKind::Prompt);
    focus_when_enabled(kIdStopListPath, false);
    valid = false;
  }
  // The options that the engine spells its own way.
  out.list_counts = settings.word_count;
  out.stop_word_file = settings.stop_words == kStopWordsExternal ? settings.stop_list_path : std::string();
  run_output = out.output_path;
  return valid;
}

}  // namespace vocabulor
