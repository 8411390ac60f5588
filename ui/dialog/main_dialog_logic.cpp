#include "ui/dialog/main_dialog_logic.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "ui/dialog/control_ids.h"
#include "ui/dialog/dialog_template.h"

namespace vocabulor {
namespace {

constexpr uint32_t kItemsCapacity = 256;
constexpr uint32_t kItemsGrowBy = 32;

bool is_edit(int id) {
  return id == kIdMinEdit || id == kIdMaxEdit || id == kIdSourcePath || id == kIdOutputPath ||
         id == kIdStopListPath;
}

// 106275 as "106,275".
std::string with_thousands(uint64_t value) {
  std::string digits = std::to_string(value);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  }
  return digits;
}

}  // namespace

std::string finished_run_status(const RunStats& stats) {
  std::string line = with_thousands(stats.distinct_words) +
                     (stats.distinct_words == 1 ? " word" : " words");
  if (*stats.encoding != '\0') line = std::string(stats.encoding) + " - " + line;
  return line;
}

MainDialogLogic::MainDialogLogic(ControlAccess& access) : controls(access), engine(this) {}

MainDialogLogic::~MainDialogLogic() = default;

void MainDialogLogic::DoDataExchange(SettingsExchange& exchange) {
  exchange.number(kIdMinEdit, settings.min_length);
  exchange.min_max(settings.min_length, kMinWordLimit, kMaxWordLimit);
  exchange.number(kIdMaxEdit, settings.max_length);
  exchange.min_max(settings.max_length, kMinWordLimit, kMaxWordLimit);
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
}

SettingsExchange MainDialogLogic::read_from_controls() {
  SettingsExchange read(controls, SettingsExchange::Direction::FromControls);
  DoDataExchange(read);
  if (!read.failed()) return read;
  if (running_) {
    // The controls are disabled until the run ends.
    pending_focus = read.failed_control();
    pending_select = true;
  } else {
    focus_and_select(read.failed_control());
  }
  return read;
}

void MainDialogLogic::write_back(const SettingsExchange& read) {
  SettingsExchange write(controls, SettingsExchange::Direction::ToControls,
                         read.failed() ? read.steps_done() : SettingsExchange::kAllSteps);
  DoDataExchange(write);
}

void MainDialogLogic::focus_and_select(int id) {
  controls.focus(id);
  if (is_edit(id)) controls.select_all(id);
}

bool MainDialogLogic::update_data(SettingsExchange::Direction direction) {
  if (direction == SettingsExchange::Direction::FromControls) {
    return !read_from_controls().failed();
  }
  SettingsExchange write(controls, direction);
  DoDataExchange(write);
  return true;
}

void MainDialogLogic::on_init_dialog() {
  for (int spin : {kIdMinSpin, kIdMaxSpin}) {
    controls.set_spin_range(spin, static_cast<int>(kMinWordLimit),
                            static_cast<int>(kMaxWordLimit));
  }
  update_data(SettingsExchange::Direction::ToControls);
  controls.show(kIdStatusLine, true);
  controls.show(kIdProgress, false);
  on_radio_unconcern();
  on_radio_stop_words();
  items.set_capacity(kItemsCapacity);
  items.set_grow_by(kItemsGrowBy);
}

bool MainDialogLogic::on_path_chosen(int edit_id, const std::string& path) {
  if (platform_path_length(path.c_str()) > kMaxPathChars) {
    controls.message_box(prompts::at_most_chars(kMaxPathChars), BoxKind::Prompt);
    return false;
  }
  controls.set_text(edit_id, path);
  controls.focus(edit_id);
  return true;
}

void MainDialogLogic::on_radio_unconcern() {
  SettingsExchange read = read_from_controls();
  settings.word_count = false;
  controls.enable(kIdWordCount, false);
  write_back(read);
}

void MainDialogLogic::on_radio_stop_words() {
  SettingsExchange read = read_from_controls();
  controls.enable(kIdStopListPath, false);
  controls.enable(kIdStopListBrowse, false);
  write_back(read);
}

std::optional<RunOutcome> MainDialogLogic::on_go() {
  if (running_) return std::nullopt;
  cancel.clear();
  controls.set_text(kIdStatusLine, kStatusLineText);
  RunStats stats;
  const RunOutcome outcome = engine.run(*this, RunLimits{}, &cancel, &stats);
  if (outcome == RunOutcome::Completed) controls.set_text(kIdStatusLine, finished_run_status(stats));
  return outcome;
}

bool MainDialogLogic::on_cancel() {
  if (!running_) {
    release_resources();
    return true;
  }
  if (!asking_to_stop && !cancel.requested()) {
    asking_to_stop = true;
    if (controls.ask_yes_no(kStopRunQuestion)) cancel.request();
    asking_to_stop = false;
  }
  return false;
}

void MainDialogLogic::release_resources() {
  engine.release_source();
  uint32_t count = items.get_count();
  for (uint32_t i = count; i-- > 0;) {
    std::free(items.get_at(i));
    items.remove_at(i);
  }
}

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
  uint64_t offset = position > progress_low ? position - progress_low : 0;
  controls.set_progress(static_cast<int>(std::min(offset >> progress_shift, static_cast<uint64_t>(progress_high))));
}

void MainDialogLogic::show_error(const char* text) { controls.message_box(text, BoxKind::Error); }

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
  if (pending_focus != 0 && controls.enabled(pending_focus)) {
    controls.focus(pending_focus);
    if (pending_select && is_edit(pending_focus)) controls.select_all(pending_focus);
  }
  pending_focus = 0;
}

void MainDialogLogic::show_progress_bar(bool shown) {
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
  out = settings;
  return valid;
}

}  // namespace vocabulor
