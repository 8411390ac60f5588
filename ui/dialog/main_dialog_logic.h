#pragma once

// The main dialog's behaviour, the same for every toolkit: the settings bound
// to the controls and their exchange with validation, the initial state, the
// rules of the radio buttons, "&Go !" and the run's view, and cancel. It
// reaches the controls only through ControlAccess; each toolkit's dialog
// forwards its events to the on_* operations below and owns one of these.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "ui/dialog/control_access.h"
#include "ui/dialog/settings_exchange.h"
#include "engine/run_settings.h"
#include "support/ptr_array.h"

namespace vocabulor {

inline constexpr char kStopRunQuestion[] = "Stop the run?";

// The status line after a completed run: "UTF-8 - 106,275 words", the
// encoding the sources were read in and the distinct words.
std::string finished_run_status(const RunStats& stats);

class MainDialogLogic : public RunView {
 public:
  explicit MainDialogLogic(ControlAccess& controls);
  ~MainDialogLogic() override;
  MainDialogLogic(const MainDialogLogic&) = delete;
  MainDialogLogic& operator=(const MainDialogLogic&) = delete;

  // Once the controls exist: sets the spin buttons' range to the word
  // lengths allowed, writes the settings into the controls (Min 4, Max 10,
  // boxes clear, "&None" and "&Unconcern", empty paths limited to 260
  // characters), shows the static line and hides the progress bar, and
  // applies the rules of "&Unconcern" and of the stop-word radios.
  void on_init_dialog();

  // A path the user chose for the edit `edit_id` in a file chooser: written
  // into the edit, which takes the focus (Enter then presses "&Go !"); true.
  // A path longer than the edit holds is refused with a prompt (cutting it
  // would name another file); false.
  bool on_path_chosen(int edit_id, const std::string& path);

  // The exchange. Reading validates in exchange order and stops at the first
  // value that fails, after its prompt, with the focus on its control (the
  // text selected); false then. Writing always succeeds.
  bool update_data(SettingsExchange::Direction direction);

  // "&Unconcern": clears and disables "Word &count". "&None" and "&Internal
  // list": disable the stop-list path and its button. Each reads the settings
  // and writes them back; after a failed reading only the settings read
  // before the failing one are written back, so nothing the user typed in
  // the others is lost.
  void on_radio_unconcern();
  void on_radio_stop_words();

  // "&Go !": one extraction run; nullopt (and nothing done) while a run is
  // going. The status line shows its first text while the run starts and
  // finished_run_status once a run completed.
  std::optional<RunOutcome> on_go();

  // Escape, the close box or the system menu's Close. During a run: asks
  // "Stop the run?" and on Yes asks the run to stop at its next word; the
  // dialog stays (false). Otherwise: releases what a run left open and
  // returns true; the toolkit then ends the modal loop.
  bool on_cancel();

  // Closes the source view and frees every item of `items`.
  void release_resources();

  bool running() const { return running_; }
  const RunSettings& current_settings() const { return settings; }
  bool source_is_open() const { return engine.source_is_open(); }

  // RunView: what the extraction run asks of the dialog.
  void set_range(uint64_t low, uint64_t high) override;
  void set_position(uint64_t position) override;
  void show_error(const char* text) override;
  void begin_busy() override;
  void end_busy() override;
  void show_progress_bar(bool shown) override;
  bool read_settings(RunSettings& out) override;

 private:
  // The settings and their controls, in exchange order.
  void DoDataExchange(SettingsExchange& exchange);
  // Reads; on a failure puts the focus on the failing control (at once, or
  // when the run ends).
  SettingsExchange read_from_controls();
  // Writes back what `read` got to.
  void write_back(const SettingsExchange& read);
  void focus_and_select(int id);

  ControlAccess& controls;
  Engine engine;
  PtrArray items;
  CancelRequest cancel;
  RunSettings settings;

  bool running_ = false;
  bool asking_to_stop = false;
  // The controls a run disabled, enabled again when it ends.
  std::vector<int> disabled_by_run;
  // Where the focus goes when a run ends: the control that had it, or one
  // that failed validation while the controls were disabled.
  int pending_focus = 0;
  bool pending_select = false;
  uint64_t progress_low = 0;
  bool progress_known = false;  // false for a source of unknown size
  unsigned progress_shift = 0;  // the range is shifted right to fit an int
  int progress_high = 1;
};

}  // namespace vocabulor
