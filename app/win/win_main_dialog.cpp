/*
 * Runs the tool's main dialog and serves as the extraction run's view. The dialog procedure stores
 * the object in DWLP_USER and routes each message to handle, whose commands exchange the settings
 * through UpdateData. Go hands the dialog's run objects and the dialog itself to run_extraction,
 * which calls back begin_busy, the progress methods and end_busy; each progress call pumps
 * messages, so Escape and the close box reach ask_to_stop and the cancel request. Closing outside
 * a run releases the source view and the items.
 */
#include "app/win/win_main_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include "app/extraction_run.h"
#include "app/gui/control_ids.h"
#include "app/win/resource_ids.h"
#include "app/win/win_data_exchange.h"
#include "app/win/win_file_chooser.h"
#include "app/win/win_message_box.h"

namespace vocabulor {
namespace {

constexpr uint32_t kItemsCapacity = 256;
constexpr uint32_t kItemsGrowBy = 32;
constexpr UINT kPromptStyle = MB_OK | MB_ICONEXCLAMATION;

HICON load_icon(HINSTANCE instance, int size_metric) {
  int size = GetSystemMetrics(size_metric);
  return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_APP_ICON), IMAGE_ICON, size,
                                       size, LR_DEFAULTCOLOR));
}

// Places the dialog in the middle of the work area of its monitor.
void centre_on_monitor(HWND dialog) {
  RECT frame{};
  GetWindowRect(dialog, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoA(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor)) return;
  const RECT& work = monitor.rcWork;
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  // std::max keeps the left or top edge inside the work area when the dialog is larger than it; a
  // 600-pixel-wide dialog on a work area from 0 to 1920 goes to x = 660.
  int x = std::max(work.left, work.left + (work.right - work.left - width) / 2);
  int y = std::max(work.top, work.top + (work.bottom - work.top - height) / 2);
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool is_escape(const MSG& msg) {
  return (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE;
}

}  // namespace

WinMainDialog::WinMainDialog(HINSTANCE module)
    : instance(module),
      stop_tree(this),
      icon(load_icon(module, SM_CXICON)),
      small_icon(load_icon(module, SM_CXSMICON)),
      wait_cursor(LoadCursor(nullptr, IDC_WAIT)),
      message_box_function(show_message_box) {}

WinMainDialog::~WinMainDialog() {
  // Only a modeless dialog is destroyed here; a modal one is gone once DialogBoxParamA returns.
  // The icons came from LoadImageA without LR_SHARED, so they are destroyed here.
  if (modeless && window() != nullptr) DestroyWindow(window());
  if (icon != nullptr) DestroyIcon(icon);
  if (small_icon != nullptr) DestroyIcon(small_icon);
}

void WinMainDialog::run_modal() {
  DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), nullptr, dialog_procedure,
                  reinterpret_cast<LPARAM>(this));
  // The window no longer exists at this point, so the controls are detached and window() gives
  // null.
  controls.attach(nullptr);
}

HWND WinMainDialog::create_modeless() {
  modeless = true;
  return CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_MAIN_DIALOG), nullptr,
                            dialog_procedure, reinterpret_cast<LPARAM>(this));
}

void WinMainDialog::set_message_box(WinMessageBox message_box) {
  message_box_function = std::move(message_box);
}

INT_PTR CALLBACK WinMainDialog::dialog_procedure(HWND dialog, UINT message, WPARAM wparam,
                                                 LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // WM_INITDIALOG carries the object in lparam, so it is stored and the controls attached before
    // handle runs; messages that come earlier find no object and get the default handling.
    SetWindowLongPtrA(dialog, DWLP_USER, lparam);
    reinterpret_cast<WinMainDialog*>(lparam)->controls.attach(dialog);
  }
  auto* self = reinterpret_cast<WinMainDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (self == nullptr) return FALSE;
  return self->handle(message, wparam, lparam);
}

INT_PTR WinMainDialog::handle(UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;  // the system focuses the first control
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_SETCURSOR:
      if (!OnSetCursor()) return FALSE;
      // DWLP_MSGRESULT TRUE tells the system the cursor is set, so the default handling does not
      // restore the arrow.
      SetWindowLongPtrA(window(), DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<INT_PTR>(icon);
    default:
      return FALSE;
  }
}

bool WinMainDialog::UpdateData(bool reading) {
  WinDataExchange exchange(controls, reading,
                           [this](const std::string& text) { message_box(text, kPromptStyle); });
  // Each min_max and max_chars checks the field exchanged just before it and uses that control for
  // the prompt and focus, so this order matters; everything after the first failure does nothing.
  exchange.number(kIdMinEdit, settings.min_length);
  exchange.min_max(settings.min_length, kMinWordLimit, kMaxWordLimit);
  exchange.number(kIdMaxEdit, settings.max_length);
  exchange.min_max(settings.max_length, kMinWordLimit, kMaxWordLimit);
  exchange.check(kIdBreakApostrophe, settings.break_apostrophe);
  exchange.check(kIdBreakHyphen, settings.break_hyphen);
  exchange.radio(kIdMethodUnconcern, settings.method);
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
  exchange.radio(kIdStopNone, settings.stop_words);
  // During a run the controls are disabled and cannot take the focus, so the failing control is
  // kept for end_busy to focus, with its text selected.
  if (exchange.failed() && is_running) {
    pending_focus = exchange.failed_control();
    pending_select = true;
  }
  return !exchange.failed();
}

void WinMainDialog::OnInitDialog() {
  UpdateData(false);
  SendMessageA(window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
  // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, so both spins
  // run from 4 to 10.
  LPARAM range = MAKELPARAM(kMaxWordLimit, kMinWordLimit);
  SendDlgItemMessageA(window(), kIdMinSpin, UDM_SETRANGE, 0, range);
  SendDlgItemMessageA(window(), kIdMaxSpin, UDM_SETRANGE, 0, range);
  SendDlgItemMessageA(window(), kIdMinSpin, UDM_SETPOS, 0, MAKELPARAM(kMinWordLimit, 0));
  SendDlgItemMessageA(window(), kIdMaxSpin, UDM_SETPOS, 0, MAKELPARAM(kMaxWordLimit, 0));
  controls.show(kIdStatusLine, true);
  controls.show(kIdProgress, false);
  OnRadioUnconcern();
  OnRadioStopWords();
  items.set_capacity(kItemsCapacity);
  items.set_grow_by(kItemsGrowBy);
  centre_on_monitor(window());
}

void WinMainDialog::OnCommand(int id, int code) {
  // Escape and the close box send IDCANCEL with code 0, the value of BN_CLICKED, so they pass this
  // test.
  if (code != BN_CLICKED) return;
  switch (id) {
    case kIdGo:
      OnBtnGo();
      break;
    case kIdMethodUnconcern:
      OnRadioUnconcern();
      break;
    case kIdStopNone:
    case kIdStopInternal:
      OnRadioStopWords();
      break;
    case kIdSourceBrowse:
      OnBtnBrowse(kIdSourcePath);
      break;
    case kIdOutputBrowse:
      OnBtnBrowse(kIdOutputPath);
      break;
    case IDCANCEL:
      OnCancel();
      break;
    default:  // the controls without behaviour, and IDOK: nothing to do
      break;
  }
}

// After a failed read the controls keep what the user typed: nothing that
// the read did not get to is written back.
void WinMainDialog::OnRadioUnconcern() {
  bool valid = UpdateData(true);
  // Word count is forced off and disabled whatever the read found; a valid read writes it back
  // unchecked with the rest, a failed one clears only that box.
  settings.word_count = false;
  controls.enable(kIdWordCount, false);
  if (valid) {
    UpdateData(false);
  } else {
    controls.set_checked(kIdWordCount, false);
  }
}

void WinMainDialog::OnRadioStopWords() {
  bool valid = UpdateData(true);
  // The stop-list path and its browse button are disabled; the settings are written back only when
  // the read succeeded.
  controls.enable(kIdStopListPath, false);
  controls.enable(kIdStopListBrowse, false);
  if (valid) UpdateData(false);
}

void WinMainDialog::OnBtnGo() {
  // A Go that arrives while a run pumps messages is ignored, and a stop request from an earlier
  // run is cleared before the next starts.
  if (is_running) return;
  cancel.clear();
  run_extraction(RunObjects{source_view, stop_tree, index, scanner, &cancel}, *this);
}

void WinMainDialog::OnBtnBrowse(int edit_id) {
  bool source = edit_id == kIdSourcePath;
  // The source is opened and the output saved; the edit's current text is the starting path.
  std::optional<std::string> path =
      choose_file(window(), source ? FileChoice::Open : FileChoice::Save,
                  source ? "Source text file" : "Output file", controls.text(edit_id));
  if (!path) return;
  // The edit cannot hold a longer path; cutting it would name another file.
  if (path->size() > kMaxPathChars) {
    message_box("Please enter no more than " + std::to_string(kMaxPathChars) + " characters.",
                kPromptStyle);
    return;
  }
  controls.set_text(edit_id, *path);
  // Enter now presses "&Go !", not the "..." button again.
  controls.focus(edit_id, false);
}

void WinMainDialog::OnCancel() {
  // During a run, closing only asks whether to stop; the dialog stays.
  if (is_running) {
    ask_to_stop();
    return;
  }
  release_resources();
  has_ended = true;
  // A modeless dialog is hidden rather than ended, since EndDialog belongs to the modal loop.
  if (modeless) {
    ShowWindow(window(), SW_HIDE);
  } else {
    EndDialog(window(), IDCANCEL);
  }
}

bool WinMainDialog::OnSetCursor() {
  // Returning false leaves the cursor to the default handling: outside a run, and while the stop
  // question is up.
  if (!is_running || asking_to_stop) return false;
  SetCursor(wait_cursor);
  return true;
}

void WinMainDialog::ask_to_stop() {
  // No second question while one is open, and none once a stop has been requested; the flag is
  // held across the box because a message box runs its own loop.
  if (asking_to_stop || cancel.requested()) return;
  asking_to_stop = true;
  int answer = message_box("Stop the run?", MB_YESNO | MB_ICONQUESTION);
  asking_to_stop = false;
  if (answer == IDYES) cancel.request();
}

void WinMainDialog::release_resources() {
  source_view.close();
  uint32_t count = items.get_count();
  // Items are freed from the last down, so each remove_at leaves the indices still to visit in
  // place; each goes to std::free, so it must come from malloc.
  for (uint32_t i = count; i-- > 0;) {
    std::free(items.get_at(i));
    items.remove_at(i);
  }
}

int WinMainDialog::message_box(const std::string& text, UINT style) {
  return message_box_function(window(), text, style);
}

void WinMainDialog::pump_messages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is posted again so the outer message loop also sees it and ends; the pump stops
    // here.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // The focus may be nowhere while the controls are disabled: Escape is
    // taken wherever in the dialog it is pressed.
    bool in_dialog = msg.hwnd == window() || IsChild(window(), msg.hwnd);
    if (in_dialog && is_escape(msg)) {
      ask_to_stop();
      continue;
    }
    if (IsDialogMessageA(window(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void WinMainDialog::set_range(uint32_t low, uint32_t high) {
  // PBM_SETRANGE32 takes an int, so the span is shifted right until it fits: a span of 0xFFFFFFFF
  // needs one shift and gives a top of 0x7FFFFFFF. An empty or reversed span still gets a top of
  // 1.
  uint32_t span = high > low ? high - low : 0;
  progress_low = low;
  progress_shift = 0;
  while ((span >> progress_shift) > static_cast<uint32_t>(INT_MAX)) ++progress_shift;
  int top = std::max(1, static_cast<int>(span >> progress_shift));
  SendDlgItemMessageA(window(), kIdProgress, PBM_SETRANGE32, 0, top);
  SendDlgItemMessageA(window(), kIdProgress, PBM_SETPOS, 0, 0);
}

void WinMainDialog::set_position(uint32_t position) {
  // Positions below the range show as 0, and the range's shift keeps the bar's ratio. Each update
  // also pumps messages, which is how the dialog answers Escape during a run.
  uint32_t offset = position > progress_low ? position - progress_low : 0;
  SendDlgItemMessageA(window(), kIdProgress, PBM_SETPOS, static_cast<WPARAM>(offset >> progress_shift),
                      0);
  pump_messages();
}

void WinMainDialog::show_error(const char* text) { message_box(text, MB_OK | MB_ICONERROR); }

void WinMainDialog::begin_busy() {
  is_running = true;
  // The focused control is kept so end_busy can give the focus back; pending_select is set later
  // only by a failed read.
  pending_focus = controls.focused();
  pending_select = false;
  HWND progress = controls.control(kIdProgress);
  for (HWND child = GetWindow(window(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // Controls already disabled are left out of the list, so end_busy re-enables only those this
    // run disabled; the progress bar stays enabled.
    if (child == progress || !IsWindowEnabled(child)) continue;
    EnableWindow(child, FALSE);
    disabled_controls.push_back(child);
  }
  SetCursor(wait_cursor);
}

void WinMainDialog::end_busy() {
  for (HWND child : disabled_controls) EnableWindow(child, TRUE);
  disabled_controls.clear();
  is_running = false;
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  // The remembered control gets the focus back only when it is enabled again.
  if (pending_focus != 0 && controls.enabled(pending_focus)) {
    controls.focus(pending_focus, pending_select);
  }
  pending_focus = 0;
}

void WinMainDialog::show_progress_bar(bool shown) {
  controls.show(kIdStatusLine, !shown);
  controls.show(kIdProgress, shown);
  if (shown) SendDlgItemMessageA(window(), kIdProgress, PBM_SETPOS, 0, 0);
  pump_messages();
}

bool WinMainDialog::read_settings(RunSettings& out) {
  bool valid = UpdateData(true);
  // out receives the settings even when a value fails; the fields the read did not reach keep
  // their earlier values.
  out = settings;
  return valid;
}

}  // namespace vocabulor
