/*
 * Runs the main dialog from the resource template, either modal or modeless. One static dialog
 * procedure finds the WinMainDialog through the pointer stored in DWLP_USER at WM_INITDIALOG and
 * forwards messages to handle. Clicks, drops and chosen files become calls on MainDialogLogic,
 * which answers through the WinControls attached to the same window. Cancel asks the logic first;
 * end then either closes the modal loop or only hides a modeless window.
 */
#include "ui/win/win_main_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string>

#include "ui/dialog/control_ids.h"
#include "ui/win/resource_ids.h"
#include "support/wide_text_win.h"
#include "ui/win/win_file_chooser.h"

namespace vocabulor {
namespace {

// Loaded at the square size of the given system metric; null when loading fails, which the
// destructor allows for.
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
  // std::max keeps the top-left corner inside the work area when the dialog is larger: a 1200-wide
  // dialog in a 0..1000 work area gives (1000 - 1200) / 2 = -100, clamped to 0.
  int x = std::max(work.left, work.left + (work.right - work.left - width) / 2);
  int y = std::max(work.top, work.top + (work.bottom - work.top - height) / 2);
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

WinMainDialog::WinMainDialog(HINSTANCE module)
    : instance(module),
      icon(load_icon(module, SM_CXICON)),
      small_icon(load_icon(module, SM_CXSMICON)) {
  // The handlers capture this; the class cannot be copied, so the pointer stays the object's own.
  controls.set_escape_handler([this] { OnCancel(CancelWay::Escape); });
  controls.set_end_handler([this] { end(); });
}

WinMainDialog::~WinMainDialog() {
  // A modal window is already destroyed when run_modal returns, and run_modal detaches it, so only
  // a modeless window is left to destroy here.
  if (modeless && window() != nullptr) DestroyWindow(window());
  if (icon != nullptr) DestroyIcon(icon);
  if (small_icon != nullptr) DestroyIcon(small_icon);
}

void WinMainDialog::run_modal() {
  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAIN_DIALOG), nullptr, dialog_procedure,
                  reinterpret_cast<LPARAM>(this));
  // The window is gone once DialogBoxParamW returns; detaching keeps window() from giving a stale
  // handle.
  controls.attach(nullptr);
}

HWND WinMainDialog::create_modeless() {
  modeless = true;
  return CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_MAIN_DIALOG), nullptr,
                            dialog_procedure, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK WinMainDialog::dialog_procedure(HWND dialog, UINT message, WPARAM wparam,
                                                 LPARAM lparam) {
  // WM_INITDIALOG is the first message carrying the object pointer; messages sent before it find
  // nothing in DWLP_USER and get FALSE, the default handling.
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    reinterpret_cast<WinMainDialog*>(lparam)->controls.attach(dialog);
  }
  auto* self = reinterpret_cast<WinMainDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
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
      if (!controls.wants_wait_cursor()) return FALSE;
      SetCursor(LoadCursor(nullptr, IDC_WAIT));
      // A dialog procedure's message result goes in DWLP_MSGRESULT; TRUE there tells the system
      // the cursor is set, so the wait cursor stays.
      SetWindowLongPtrW(window(), DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<INT_PTR>(icon);
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wparam));
      return TRUE;
    default:
      return FALSE;
  }
}

void WinMainDialog::OnInitDialog() {
  SendMessageA(window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageA(window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
  dialog_logic.on_init_dialog();
  if (!file_argument.empty()) {
    dialog_logic.on_path_chosen(kIdSourcePath, file_argument, PathOrigin::Argument);
  }
  DragAcceptFiles(window(), TRUE);
  centre_on_monitor(window());
}

// The first file of a drop, by its UTF-16 name, where it was dropped.
void WinMainDialog::OnDropFiles(HDROP drop) {
  POINT at{};
  DragQueryPoint(drop, &at);
  // With a null buffer the call returns the length without the terminator; the buffer gets one
  // more for it, and resize drops it.
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  std::wstring name(length + 1, L'\0');
  DragQueryFileW(drop, 0, name.data(), length + 1);
  name.resize(length);
  // Frees the drop's memory once the name and point are copied, before drop_file runs.
  DragFinish(drop);
  std::string path;
  // An empty name, or one that will not convert to UTF-8, is dropped without a word.
  if (length > 0 && wide_to_utf8(name, &path)) drop_file(at, path);
}

void WinMainDialog::drop_file(POINT at, const std::string& path) {
  // Drops are ignored while a run is going.
  if (dialog_logic.running()) return;
  RECT output{};
  GetWindowRect(controls.control(kIdOutputPath), &output);
  // Maps the two corners from screen coordinates to the dialog's client coordinates, those
  // DragQueryPoint gave.
  MapWindowPoints(nullptr, window(), reinterpret_cast<POINT*>(&output), 2);
  const bool on_output = PtInRect(&output, at) != FALSE;
  dialog_logic.on_path_chosen(on_output ? kIdOutputPath : kIdSourcePath, path, PathOrigin::Dropped);
}

void WinMainDialog::OnCommand(int id, int code) {
  // Edit notifications arrive as WM_COMMAND too; only button clicks are handled.
  if (code != BN_CLICKED) return;
  switch (id) {
    case kIdGo:
      dialog_logic.on_go();
      break;
    case kIdMethodUnconcern:
      dialog_logic.on_radio_unconcern();
      break;
    case kIdStopNone:
    case kIdStopInternal:
    case kIdStopExternal:
      dialog_logic.on_radio_stop_words();
      break;
    case kIdStopListBrowse:
      OnBtnBrowse(kIdStopListPath);
      break;
    case kIdOpenList:
      dialog_logic.on_open_list();
      break;
    case kIdSourceBrowse:
      OnBtnBrowse(kIdSourcePath);
      break;
    case kIdOutputBrowse:
      OnBtnBrowse(kIdOutputPath);
      break;
    case IDCANCEL:
      // During a run Escape comes through the escape handler; this is the
      // close box or the system menu. When idle the two are alike.
      OnCancel(CancelWay::CloseWindow);
      break;
    default:  // the controls without behaviour, and IDOK: nothing to do
      break;
  }
}

void WinMainDialog::OnBtnBrowse(int edit_id) {
  if (dialog_logic.running()) return;
  const bool output = edit_id == kIdOutputPath;
  const char* title = edit_id == kIdSourcePath ? "Source text file"
                      : output                 ? "Output file"
                                               : "Stop list file";
  // Output uses the save chooser, which asks before replacing a file; Source and the stop list
  // need an existing file.
  std::optional<std::string> path =
      choose_file(window(), output ? FileChoice::Save : FileChoice::Open, title,
                  controls.text(edit_id), dialog_logic.chooser_folder(edit_id));
  // A cancelled chooser leaves the edit as it was.
  if (path) dialog_logic.on_path_chosen(edit_id, *path);
}

void WinMainDialog::OnCancel(CancelWay way) {
  if (dialog_logic.on_cancel(way)) end();  // else a run asked to stop, or goes on
}

void WinMainDialog::end() {
  // Set in both cases, so a modeless dialog, which is only hidden, still reports ended().
  has_ended = true;
  if (modeless) {
    ShowWindow(window(), SW_HIDE);
  } else {
    EndDialog(window(), IDCANCEL);
  }
}

}  // namespace vocabulor
