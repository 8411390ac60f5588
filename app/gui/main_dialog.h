#pragma once

// The tool's one window: a modal dialog holding the settings of a run bound
// to its controls and the objects every run works with. "&Go !" hands both
// to the extraction run; the dialog is the run's view (progress bar, message
// boxes, busy state, settings).

#include <wx/dialog.h>
#include <wx/iconbndl.h>
#include <wx/utils.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/gui/data_exchange.h"
#include "app/run_settings.h"
#include "app/run_view.h"
#include "index/btree_handle.h"
#include "scan/source_view.h"
#include "scan/word_scanner.h"
#include "stopwords/stop_word_tree.h"
#include "support/ptr_array.h"

class wxGauge;
class wxSpinButton;
class wxSpinEvent;

namespace vocabulor {

// Shows a message box and returns when the user has closed it. `style` holds
// the wxOK and wxICON_* flags.
using MessageBoxFunction = std::function<void(const wxString& text, const wxString& caption,
                                              long style, wxWindow* parent)>;

class MainDialog : public wxDialog, public RunView {
 public:
  MainDialog();
  ~MainDialog() override;

  // Routes the validation prompts and the run's error messages; wxMessageBox
  // by default.
  void set_message_box(MessageBoxFunction message_box);

  // The exchange between the settings and the controls. Reading validates and
  // stops at the first value that fails, after its prompt; false then.
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // The settings as the last exchange left them.
  const RunSettings& current_settings() const { return settings; }
  // Whether a run left the source file mapped.
  bool source_is_open() const { return source_view.is_open(); }

  // Closes the source view and frees every item of `items`.
  void release_resources();

  // RunView: what the extraction run asks of the dialog.
  void set_range(uint32_t low, uint32_t high) override;
  void set_position(uint32_t position) override;
  void show_error(const char* text) override;
  void begin_busy() override;
  void end_busy() override;
  void show_progress_bar(bool shown) override;
  bool read_settings(RunSettings& out) override;

 private:
  // The settings and their controls, in exchange order.
  void DoDataExchange(DataExchange& exchange);
  bool UpdateData(DataExchange::Direction direction);

  void OnInitDialog(wxInitDialogEvent& event);
  void OnBtnGo(wxCommandEvent& event);
  void OnRadioUnconcern(wxCommandEvent& event);
  void OnRadioStopWords(wxCommandEvent& event);
  void OnIgnored(wxCommandEvent& event);
  void OnBtnBrowseSource(wxCommandEvent& event);
  void OnBtnBrowseOutput(wxCommandEvent& event);
  void OnSpin(wxSpinEvent& event);
  void OnLengthEdited(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);
  // Escape and the close box: release, then end the modal loop.
  void OnCancel();

  void apply_unconcern();
  void apply_stop_words();
  // Moves the spin button beside `edit_id` to the edit's number when it is
  // within the spin's range.
  void sync_spin(int edit_id);
  void browse(int edit_id, const wxString& title, long style);
  void message_box(const wxString& text, long style);
  void repaint_during_run();

  SourceView source_view;
  StopWordTree stop_tree;
  PtrArray items;
  BTreeHandle index;
  WordScanner scanner;
  // Bound to their controls at the first exchange; the dialog owns the windows.
  wxGauge* progress = nullptr;
  wxSpinButton* max_spin = nullptr;
  wxSpinButton* min_spin = nullptr;
  RunSettings settings;
  wxIconBundle icon;

  MessageBoxFunction message_box_function;
  // While a run is busy: the other top-level windows and every control but
  // the progress bar are disabled (the bar keeps its colours as it moves).
  std::optional<wxWindowDisabler> other_windows;
  std::vector<wxWindow*> disabled_controls;
  // Where the focus goes when the run ends: the control that had it, or one
  // that failed validation while the controls were disabled.
  wxWindow* pending_focus = nullptr;
  bool pending_select = false;  // select the text of pending_focus (it failed)
  uint32_t progress_low = 0;
  unsigned progress_shift = 0;  // the range is shifted right to fit the gauge's int
  bool running = false;
};

}  // namespace vocabulor
