#pragma once

// The tool's one window on Windows: dialog 102 of the resource script, driven
// by a dialog procedure. It holds the settings of a run bound to its controls
// and the objects every run works with; "&Go !" hands both to the extraction
// run, and the dialog is the run's view (progress bar, message boxes, wait
// cursor, settings).

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/cancel_request.h"
#include "app/run_settings.h"
#include "app/run_view.h"
#include "app/win/win_controls.h"
#include "index/btree_handle.h"
#include "scan/source_view.h"
#include "scan/word_scanner.h"
#include "stopwords/stop_word_tree.h"
#include "support/ptr_array.h"

namespace vocabulor {

// Shows a message box (text in UTF-8, MB_* style) and returns the button pressed.
using WinMessageBox = std::function<int(HWND owner, const std::string& text, UINT style)>;

class WinMainDialog : public RunView {
 public:
  explicit WinMainDialog(HINSTANCE instance);
  ~WinMainDialog() override;
  WinMainDialog(const WinMainDialog&) = delete;
  WinMainDialog& operator=(const WinMainDialog&) = delete;

  // Runs the dialog modally until it is closed.
  void run_modal();
  // Creates the dialog without a loop of its own (tests drive it); null on failure.
  HWND create_modeless();
  HWND window() const { return controls.dialog(); }
  // True once the dialog has ended (Escape, the close box, the system menu).
  bool ended() const { return has_ended; }

  // Routes the validation prompts, the run's messages and the question to
  // stop a run; the system's message box by default.
  void set_message_box(WinMessageBox message_box);

  // The settings as the last exchange left them.
  const RunSettings& current_settings() const { return settings; }
  bool source_is_open() const { return source_view.is_open(); }
  bool running() const { return is_running; }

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
  static INT_PTR CALLBACK dialog_procedure(HWND dialog, UINT message, WPARAM wparam,
                                           LPARAM lparam);
  INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam);

  // The exchange of the settings with the controls; reading validates and
  // stops at the first value that fails, after its prompt.
  bool UpdateData(bool reading);

  void OnInitDialog();
  void OnCommand(int id, int code);
  void OnBtnGo();
  void OnRadioUnconcern();
  void OnRadioStopWords();
  void OnBtnBrowse(int edit_id);
  // Escape, the close box, the system menu's Close.
  void OnCancel();
  bool OnSetCursor();

  // Lets the dialog repaint and answer Escape and the close box during a run.
  void pump_messages();
  void ask_to_stop();
  int message_box(const std::string& text, UINT style);

  HINSTANCE instance;
  WinControls controls;
  SourceView source_view;
  StopWordTree stop_tree;
  PtrArray items;
  BTreeHandle index;
  WordScanner scanner;
  CancelRequest cancel;
  RunSettings settings;
  HICON icon = nullptr;
  HICON small_icon = nullptr;
  HCURSOR wait_cursor = nullptr;

  WinMessageBox message_box_function;
  // During a run: the controls the run disabled, and the one to focus after it.
  std::vector<HWND> disabled_controls;
  int pending_focus = 0;
  bool pending_select = false;
  uint32_t progress_low = 0;
  unsigned progress_shift = 0;  // the range is shifted right to fit the bar's int
  bool is_running = false;
  bool asking_to_stop = false;
  bool modeless = false;
  bool has_ended = false;
};

}  // namespace vocabulor
