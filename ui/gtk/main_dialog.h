#pragma once

// The tool's one window on wxWidgets: a modal dialog built from the template
// whose behaviour is MainDialogLogic's. The dialog creates and places the
// controls, answers the logic's calls on them (ControlAccess), and forwards
// the controls' events to it; the file choosers and the spin buttons are its
// own.

#include <wx/dialog.h>
#include <wx/iconbndl.h>
#include <wx/utils.h>

#include <functional>
#include <optional>
#include <string>

#include "ui/dialog/control_access.h"
#include "ui/dialog/main_dialog_logic.h"
#include "engine/run_settings.h"

class wxGauge;
class wxSpinButton;
class wxSpinEvent;

namespace vocabulor {

// Shows a message box and returns when the user has closed it, with the
// button pressed (wxOK, wxYES or wxNO). `style` holds the wxOK or wxYES_NO
// and wxICON_* flags.
using MessageBoxFunction = std::function<int(const wxString& text, const wxString& caption,
                                             long style, wxWindow* parent)>;

class MainDialog : public wxDialog, private ControlAccess {
 public:
  MainDialog();
  ~MainDialog() override;

  // Routes the validation prompts, the run's error messages and the question
  // to stop a run; show_message_box (message_box.h) by default.
  void set_message_box(MessageBoxFunction message_box);
  // Before the dialog is shown: its settings come from `file` and go back
  // there (MainDialogLogic::keep_settings_in).
  void keep_settings_in(const std::string& folder, const std::string& file) {
    logic.keep_settings_in(folder, file);
  }
  // Before the dialog is shown: a file for Source, given on the command line.
  void set_file_argument(const std::string& path) { file_argument = path; }
  // A file dropped at `at` (the dialog's client coordinates): Output when
  // dropped on Output, Source anywhere else.
  void drop_file(const wxPoint& at, const std::string& path);

  // The exchange between the settings and the controls. Reading validates and
  // stops at the first value that fails, after its prompt; false then.
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // The settings as the last exchange left them.
  const RunSettings& current_settings() const { return logic.current_settings(); }
  // Whether a run left the source file mapped.
  bool source_is_open() const { return logic.source_is_open(); }
  // Whether a run is going.
  bool running() const { return logic.running(); }
  // Reads the settings as a run does.
  bool read_settings(RunSettings& out) { return logic.read_settings(out); }
  // Closes the source view and frees every item the dialog holds.
  void release_resources() { logic.release_resources(); }
  // The controls as the dialog logic sees them.
  ControlAccess& control_access() { return *this; }

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  void OnBtnGo(wxCommandEvent& event);
  void OnRadioUnconcern(wxCommandEvent& event);
  void OnRadioStopWords(wxCommandEvent& event);
  void OnIgnored(wxCommandEvent& event);
  void OnBtnBrowseSource(wxCommandEvent& event);
  void OnBtnBrowseOutput(wxCommandEvent& event);
  void OnBtnBrowseStopList(wxCommandEvent& event);
  void OnBtnOpenList(wxCommandEvent& event);
  void OnSpin(wxSpinEvent& event);
  void OnLengthEdited(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);
  // Escape and the close box: during a run the question to stop it; else
  // release, then end the modal loop.
  void OnCancel(CancelWay way);

  // Moves the spin button beside `edit_id` to the edit's number when it is
  // within the spin's range.
  void sync_spin(int edit_id);
  void browse(int edit_id, const wxString& title, long style);
  int show_box(const wxString& text, long style);
  void repaint_during_run();

  // ControlAccess: the controls as the logic sees them.
  std::string text(int id) const override;
  void set_text(int id, const std::string& text) override;
  void limit_text(int id, std::size_t limit) override;
  void select_all(int id) override;
  void set_spin_range(int id, int low, int high) override;
  bool checked(int id) const override;
  void set_checked(int id, bool checked) override;
  bool enabled(int id) const override;
  void enable(int id, bool enabled) override;
  void show(int id, bool shown) override;
  int focused() const override;
  void focus(int id) override;
  void set_progress_range(int high) override;
  void set_progress(int position) override;
  void message_box(const std::string& text, BoxKind kind) override;
  bool ask_yes_no(const std::string& text) override;
  void set_busy(bool busy) override;
  void end_dialog() override;

  wxWindow* control(int id) const;

  MainDialogLogic logic;
  wxGauge* progress = nullptr;
  wxSpinButton* max_spin = nullptr;
  wxSpinButton* min_spin = nullptr;
  wxIconBundle icon;
  MessageBoxFunction message_box_function;
  std::string file_argument;
  // While a run is busy the other top-level windows take no input.
  std::optional<wxWindowDisabler> other_windows;
};

}  // namespace vocabulor
