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
#include "engine/run_settings.h"
#include "support/ptr_array.h"
#include "ui/dialog/control_access.h"
#include "ui/dialog/kept_settings.h"
#include "ui/dialog/settings_exchange.h"

namespace vocabulor {

inline constexpr char kStopRunQuestion[] = "Stop the run?";
inline constexpr char kStoppedStatus[] = "Stopped.";
inline constexpr char kNoStopListPrompt[] = "Please enter the stop list's file name.";
inline constexpr char kCantOpenList[] = "Can't open the word list.";

// The encodings of the radio group kEncodingGroup, at their radio index.
inline constexpr SourceEncoding kEncodingChoices[] = {SourceEncoding::Auto, SourceEncoding::Utf8,
                                                      SourceEncoding::Utf16, SourceEncoding::Windows1252,
                                                      SourceEncoding::Ascii};

// How the user cancels: Escape, or closing the window (the close box, the
// system menu's Close).
enum class CancelWay { Escape, CloseWindow };

// How a path reached an edit.
enum class PathOrigin {
  Chooser,   // a file chooser: its folder is where the next one starts
  Dropped,   // dropped on the dialog
  Argument,  // the program's file argument
};

class MainDialogLogic : public RunView {
 public:
  explicit MainDialogLogic(ControlAccess& controls);
  ~MainDialogLogic() override;
  MainDialogLogic(const MainDialogLogic&) = delete;
  MainDialogLogic& operator=(const MainDialogLogic&) = delete;

  // Before on_init_dialog: the dialog starts with the settings kept in `file`
  // (the defaults when it gives none) and keeps them there when it ends and
  // after each completed run; `folder` is made when missing. Without this
  // call nothing is read or kept.
  void keep_settings_in(const std::string& folder, const std::string& file);

  // Once the controls exist: sets the spin buttons' range to the word
  // lengths allowed, writes the settings into the controls (by default Min
  // 4, Max 10, boxes clear, "&None" and "&Unconcern", empty paths; the path
  // edits limited to 260 characters), shows the static line and hides the
  // progress bar and "&Open", and applies the rules of "&Unconcern" and of
  // the stop-word radios.
  void on_init_dialog();

  // A path for the edit `edit_id` from a chooser, a drop or the command
  // line: written into the edit, which takes the focus (Enter then presses
  // "&Go !"); true. A source with Output empty proposes NAME-words.txt
  // beside it for Output. A path longer than the edit holds is refused with
  // a prompt (cutting it would name another file); false.
  bool on_path_chosen(int edit_id, const std::string& path, PathOrigin origin = PathOrigin::Chooser);
  // The folder a chooser for `edit_id` starts in: the edit's own, else the
  // source's, else the one a chooser last chose from; "" when none is known.
  std::string chooser_folder(int edit_id) const;

  // The exchange. Reading validates in exchange order and stops at the first
  // value that fails, after its prompt, with the focus on its control (the
  // text selected); false then. Writing always succeeds.
  bool update_data(SettingsExchange::Direction direction);

  // "&Unconcern": enables "Word &count" (the one method that lists words,
  // and so the one that can count them). The stop-word radios: the stop-list path and its
  // button are enabled with "&External file" and disabled with the others.
  // Each reads the settings and writes them back; after a failed reading only
  // the settings read before the failing one are written back, so nothing
  // the user typed in the others is lost.
  void on_radio_unconcern();
  void on_radio_stop_words();

  // "&Go !": one extraction run; nullopt (and nothing done) while a run is
  // going. The status line shows its first text while the run goes, and
  // then what came of it: finished_run_status, "Stopped." or
  // failed_run_status (run_report_text.h). A completed run shows "&Open". A failure puts the
  // focus on the path to correct (Source, Output, Stop list).
  std::optional<RunOutcome> on_go();

  // "&Open": the list the last completed run wrote, in the desktop's
  // default application; a failure to start that is shown with its cause.
  void on_open_list();

  // Escape, the close box or the system menu's Close. During a run: asks
  // "Stop the run?" (No is the default); on Yes the run stops at its next
  // word, and when the window was being closed the dialog then ends
  // (end_dialog) as soon as it has; false. Otherwise: keeps the settings,
  // releases what a run left open and returns true; the toolkit then ends
  // the modal loop.
  bool on_cancel(CancelWay way = CancelWay::Escape);

  // Closes the source view and frees every item of `items`.
  void release_resources();

  bool running() const { return running_; }
  const RunSettings& current_settings() const { return settings; }
  bool source_is_open() const { return engine.source_is_open(); }

  // RunView: what the extraction run asks of the dialog.
  void set_range(uint64_t low, uint64_t high) override;
  void set_position(uint64_t position) override;
  void show_error(const char* text) override;
  bool show_failure(const RunFailureReport& report) override;
  void show_warning(const std::string& text) override;
  void begin_busy() override;
  void end_busy() override;
  void show_progress_bar(bool shown) override;
  bool read_settings(RunSettings& out) override;

 private:
  // The settings and their controls, in exchange order.
  void DoDataExchange(SettingsExchange& exchange);
  // The encoding, a radio index of kEncodingGroup in the controls.
  void exchange_encoding(SettingsExchange& exchange);
  // Reads; on a failure puts the focus on the failing control (at once, or
  // when the run ends).
  SettingsExchange read_from_controls();
  // Writes back what `read` got to.
  void write_back(const SettingsExchange& read);
  // The focus (and the selection of an edit's text) to `id`: at once, or
  // when the run going on ends and the controls are enabled again.
  void focus_when_enabled(int id, bool select);
  // What a run ended with, on the status line and "&Open".
  void show_run_result(RunOutcome outcome, const RunStats& stats, double seconds);
  // Writes the settings as the controls hold them (a quiet reading: a bad
  // value keeps the one before) to the settings file, when there is one.
  void keep_settings();

  ControlAccess& controls;
  Engine engine;
  PtrArray items;
  CancelRequest cancel;
  RunSettings settings;
  std::string settings_folder;
  std::string settings_file;  // "": nothing kept
  std::string chooser_folder_;

  // The output of the run going on, and the list the last completed run wrote.
  std::string run_output;
  std::string written_list;
  // The status line for a failed run, set when its message is shown.
  std::string failure_status;
  // What the run going on warned of, for the status line at its end.
  std::string run_warning;

  bool running_ = false;
  bool close_after_run = false;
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
