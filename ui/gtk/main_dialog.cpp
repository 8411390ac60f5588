/*
 * Builds the main dialog from its template and ties it to MainDialogLogic. Control events are
 * bound to handlers that mostly forward to the logic. The ControlAccess calls the logic makes back
 * are answered by looking each control up by id and casting it to the kind that id holds. The Min
 * and Max edits and their spin buttons follow each other in both directions, and writes use
 * ChangeValue, which sends no text event, so neither side echoes back. During a run, progress
 * updates yield to native events so the bar repaints and Escape or the close box still reach the
 * dialog, while set_busy shows the busy cursor and disables other top-level windows.
 */
#include "ui/gtk/main_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cursor.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <cassert>
#include <utility>

#include "ui/dialog/control_ids.h"
#include "ui/gtk/app_icon.h"
#include "ui/gtk/dialog_controls.h"
#include "ui/dialog/dialog_template.h"
#include "ui/gtk/length_edit_keys.h"
#include "ui/gtk/message_box.h"

namespace vocabulor {
namespace {

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxDIALOG_NO_PARENT;
// Room for a title bar and borders, until the window manager tells the frame's size.
constexpr int kFrameAllowanceX = 16;
constexpr int kFrameAllowanceY = 48;

// The client size the dialog may take: the work area of the display it opens
// on, less its frame.
wxSize room_on_display(const wxTopLevelWindow& window) {
  wxRect work = wxDisplay(&window).GetClientArea();
  wxSize frame = window.GetSize() - window.GetClientSize();
  // Before the window manager has reported a frame this difference can be 0, and IncTo raises each
  // side to the allowance; a 1920 by 1040 work area with a 0 by 0 frame then leaves 1904 by 992.
  frame.IncTo(wxSize(kFrameAllowanceX, kFrameAllowanceY));
  return work.GetSize() - frame;
}

// Each spin button sits right after its edit: 1018 beside 1017, 1020 beside 1019.
int spin_of_edit(int edit_id) { return edit_id + 1; }
// The inverse of spin_of_edit; OnSpin uses it to reach the edit a spin event belongs to.
int edit_of_spin(int spin_id) { return spin_id - 1; }

template <typename Control>
Control* as(wxWindow* window) {
  auto* control = dynamic_cast<Control*>(window);
  // Fails when a template id holds a different kind of control than the code at that id assumes.
  assert(control != nullptr);
  return control;
}

// Files dropped on `window` go to the dialog with where they were dropped.
class FileDropTarget : public wxFileDropTarget {
 public:
  FileDropTarget(MainDialog& dialog, wxWindow& window) : dialog_(dialog), window_(window) {}
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override {
    if (names.empty()) return false;
    // The drop's x and y are in the target window's client coordinates, and going through the
    // screen puts them in the dialog's, which drop_file compares with the Output edit's rectangle.
    // Only the first of several dropped files is taken, and an empty list refuses the drop.
    const wxPoint at = dialog_.ScreenToClient(window_.ClientToScreen(wxPoint(x, y)));
    dialog_.drop_file(at, names[0].utf8_string());
    return true;
  }

 private:
  MainDialog& dialog_;
  wxWindow& window_;
};

// Nothing is hidden at first: a list or a text may have any name.
constexpr char kChooserFilters[] = "All files (*.*)|*|Text files (*.txt)|*.txt";

}  // namespace

// The logic is given the dialog before any control exists. The controls are created and laid out
// before the first lookup by id, since control() asserts that the id is found.
MainDialog::MainDialog()
    : wxDialog(nullptr, wxID_ANY, kDialogCaption, wxDefaultPosition, wxDefaultSize, kDialogStyle),
      logic(*this) {
  icon = application_icon();
  message_box_function = show_message_box;

  std::span<const ControlTemplate> controls = main_dialog_template();
  std::vector<wxWindow*> windows = create_template_controls(*this, controls);
  layout_template_controls(*this, controls, windows, room_on_display(*this));
  progress = as<wxGauge>(control(kIdProgress));
  // It holds the focus during a run, so that Escape reaches the dialog.
  progress->SetCanFocus(true);
  max_spin = as<wxSpinButton>(control(kIdMaxSpin));
  min_spin = as<wxSpinButton>(control(kIdMinSpin));
  bind_length_edit_keys(*as<wxTextCtrl>(control(kIdMinEdit)), *min_spin);
  bind_length_edit_keys(*as<wxTextCtrl>(control(kIdMaxEdit)), *max_spin);
  // The path edits take a dropped file themselves, instead of its name as text.
  SetDropTarget(new FileDropTarget(*this, *this));
  // Each path edit gets a target of its own, given the edit so that drop coordinates are converted
  // from that edit's client area.
  for (int id : {kIdSourcePath, kIdOutputPath, kIdStopListPath}) {
    control(id)->SetDropTarget(new FileDropTarget(*this, *control(id)));
  }
  CentreOnScreen();

  Bind(wxEVT_INIT_DIALOG, &MainDialog::OnInitDialog, this);
  Bind(wxEVT_BUTTON, &MainDialog::OnBtnBrowseSource, this, kIdSourceBrowse);
  Bind(wxEVT_BUTTON, &MainDialog::OnBtnBrowseOutput, this, kIdOutputBrowse);
  Bind(wxEVT_BUTTON, &MainDialog::OnBtnBrowseStopList, this, kIdStopListBrowse);
  Bind(wxEVT_BUTTON, &MainDialog::OnBtnOpenList, this, kIdOpenList);
  Bind(wxEVT_BUTTON, &MainDialog::OnBtnGo, this, kIdGo);
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnRadioUnconcern, this, kIdMethodUnconcern);
  // These two method radios have a handler that does nothing, so of the three only Unconcern's
  // click reaches the logic.
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnIgnored, this, kIdMethodRigorously);
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnIgnored, this, kIdMethodStrong);
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnRadioStopWords, this, kIdStopInternal);
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnRadioStopWords, this, kIdStopNone);
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnRadioStopWords, this, kIdStopExternal);
  Bind(wxEVT_SPIN, &MainDialog::OnSpin, this, kIdMinSpin);
  Bind(wxEVT_SPIN, &MainDialog::OnSpin, this, kIdMaxSpin);
  Bind(wxEVT_TEXT, &MainDialog::OnLengthEdited, this, kIdMinEdit);
  Bind(wxEVT_TEXT, &MainDialog::OnLengthEdited, this, kIdMaxEdit);
  // The char hook sees keys before the focused control does, so Escape and Enter are caught
  // wherever the focus is.
  Bind(wxEVT_CHAR_HOOK, &MainDialog::OnCharHook, this);
  Bind(wxEVT_CLOSE_WINDOW, &MainDialog::OnClose, this);
}

MainDialog::~MainDialog() = default;

void MainDialog::set_message_box(MessageBoxFunction message_box) {
  message_box_function = std::move(message_box);
}

bool MainDialog::TransferDataToWindow() {
  return logic.update_data(SettingsExchange::Direction::ToControls);
}

bool MainDialog::TransferDataFromWindow() {
  return logic.update_data(SettingsExchange::Direction::FromControls);
}

void MainDialog::OnInitDialog(wxInitDialogEvent&) {
  SetIcons(icon);
  logic.on_init_dialog();
  // Runs after the logic's own initialisation, so a command-line file replaces whatever Source
  // held by then.
  if (!file_argument.empty()) logic.on_path_chosen(kIdSourcePath, file_argument, PathOrigin::Argument);
}

void MainDialog::drop_file(const wxPoint& at, const std::string& path) {
  // GetRect is in the dialog's client coordinates, since the edit is the dialog's child; any point
  // outside Output's rectangle goes to Source.
  if (logic.running()) return;
  const bool on_output = control(kIdOutputPath)->GetRect().Contains(at);
  logic.on_path_chosen(on_output ? kIdOutputPath : kIdSourcePath, path, PathOrigin::Dropped);
}

void MainDialog::OnRadioUnconcern(wxCommandEvent&) { logic.on_radio_unconcern(); }

void MainDialog::OnRadioStopWords(wxCommandEvent&) { logic.on_radio_stop_words(); }

// The commands of controls that have no behaviour.
void MainDialog::OnIgnored(wxCommandEvent&) {}

void MainDialog::OnBtnGo(wxCommandEvent&) { logic.on_go(); }

void MainDialog::OnBtnBrowseSource(wxCommandEvent&) {
  browse(kIdSourcePath, "Source text file", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

void MainDialog::OnBtnBrowseOutput(wxCommandEvent&) {
  browse(kIdOutputPath, "Output file", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

void MainDialog::OnBtnBrowseStopList(wxCommandEvent&) {
  browse(kIdStopListPath, "Stop list file", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

void MainDialog::OnBtnOpenList(wxCommandEvent&) { logic.on_open_list(); }

void MainDialog::browse(int edit_id, const wxString& title, long style) {
  auto* edit = as<wxTextCtrl>(control(edit_id));
  wxFileName current(edit->GetValue());
  // The chooser opens in the logic's folder for this edit, with only the file name of the edit's
  // current path filled in. A cancel changes nothing, and the caret moves to the end only when the
  // logic accepts the path.
  wxFileDialog chooser(this, title, wxString::FromUTF8(logic.chooser_folder(edit_id)),
                       current.GetFullName(), kChooserFilters, style);
  if (chooser.ShowModal() != wxID_OK) return;
  if (logic.on_path_chosen(edit_id, chooser.GetPath().utf8_string())) edit->SetInsertionPointEnd();
}

void MainDialog::OnSpin(wxSpinEvent& event) {
  auto* edit = as<wxTextCtrl>(control(edit_of_spin(event.GetId())));
  // ChangeValue sends no wxEVT_TEXT, so neither OnLengthEdited nor the edit's digit filter runs
  // for this write.
  edit->ChangeValue(wxString::Format("%d", event.GetPosition()));
}

void MainDialog::OnLengthEdited(wxCommandEvent& event) { sync_spin(event.GetId()); }

void MainDialog::sync_spin(int edit_id) {
  auto* spin = as<wxSpinButton>(control(spin_of_edit(edit_id)));
  auto* edit = as<wxTextCtrl>(control(edit_id));
  long value = 0;
  // Text that is not a number, such as an empty edit, leaves the spin as it is, and so does a
  // number out of range; with a range of 1 to 30, typing 45 keeps the spin where it was.
  if (!edit->GetValue().ToLong(&value)) return;
  if (value >= spin->GetMin() && value <= spin->GetMax()) spin->SetValue(static_cast<int>(value));
}

void MainDialog::OnCharHook(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  // Escape is consumed here, so the toolkit's own Escape handling never runs and OnCancel decides.
  if (key == WXK_ESCAPE) {
    OnCancel(CancelWay::Escape);
    return;
  }
  // Enter presses the default button, unless a button has the focus: that
  // one presses itself. A disabled "&Go !" (during a run) ignores it.
  bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
  if (enter && dynamic_cast<wxButton*>(FindFocus()) == nullptr) {
    EmulateButtonClickIfPresent(kIdGo);
    return;
  }
  // Other keys, and Enter on a focused button, go on to the focused control.
  event.Skip();
}

void MainDialog::OnClose(wxCloseEvent& event) {
  // During a run a vetoable close is refused, and OnCancel still runs so that the question to stop
  // can be asked; on_cancel decides whether the dialog ends.
  if (logic.running() && event.CanVeto()) event.Veto();
  OnCancel(CancelWay::CloseWindow);
}

void MainDialog::OnCancel(CancelWay way) {
  if (logic.on_cancel(way)) EndDialog(wxID_CANCEL);
}

int MainDialog::show_box(const wxString& text, long style) {
  // The run's busy cursor is lifted while the box is up and comes back when this scope ends.
  wxBusyCursorSuspender normal_cursor;
  wxString caption = wxTheApp != nullptr ? wxTheApp->GetAppName() : wxString("vocabulor");
  return message_box_function(text, caption, style, this);
}

// The controls are disabled during a run, so the toolkit drops any input
// they receive; letting its events through repaints the progress bar and
// brings Escape and the close box to the dialog.
void MainDialog::repaint_during_run() {
  // With no active loop there is nothing to yield to. Only native events (painting and user input)
  // are processed, while timer, socket, thread and clipboard events wait.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
    loop->YieldFor(wxEVT_CATEGORY_NATIVE_EVENTS);
  }
}

wxWindow* MainDialog::control(int id) const {
  wxWindow* window = FindWindow(id);
  assert(window != nullptr);
  return window;
}

std::string MainDialog::text(int id) const {
  return as<wxTextCtrl>(control(id))->GetValue().utf8_string();
}

void MainDialog::set_text(int id, const std::string& value) {
  // The status line is a label written with SetLabel; every other id must be a text edit.
  if (id == kIdStatusLine) {
    control(id)->SetLabel(wxString::FromUTF8(value));
    return;
  }
  as<wxTextCtrl>(control(id))->ChangeValue(wxString::FromUTF8(value));
  if (id == kIdMinEdit || id == kIdMaxEdit) sync_spin(id);
}

void MainDialog::limit_text(int id, std::size_t limit) {
  as<wxTextCtrl>(control(id))->SetMaxLength(static_cast<unsigned long>(limit));
}

void MainDialog::select_all(int id) { as<wxTextCtrl>(control(id))->SelectAll(); }

void MainDialog::set_spin_range(int id, int low, int high) {
  as<wxSpinButton>(control(id))->SetRange(low, high);
}

bool MainDialog::checked(int id) const {
  wxWindow* window = control(id);
  // Radios and check boxes are read the same way; any other kind fails the assert in as.
  if (auto* radio = dynamic_cast<wxRadioButton*>(window)) return radio->GetValue();
  return as<wxCheckBox>(window)->GetValue();
}

void MainDialog::set_checked(int id, bool value) {
  wxWindow* window = control(id);
  if (auto* radio = dynamic_cast<wxRadioButton*>(window)) {
    // GTK unchecks a radio button only by checking another of its group.
    if (value) radio->SetValue(true);
    return;
  }
  as<wxCheckBox>(window)->SetValue(value);
}

bool MainDialog::enabled(int id) const { return control(id)->IsThisEnabled(); }

void MainDialog::enable(int id, bool value) { control(id)->Enable(value); }

void MainDialog::show(int id, bool shown) { control(id)->Show(shown); }

int MainDialog::focused() const {
  wxWindow* window = FindFocus();
  // Only direct children with a positive id count, since wx gives generated ids negative values.
  // Focus elsewhere, or inside a nested child, gives 0.
  return window != nullptr && window->GetParent() == this && window->GetId() > 0
             ? window->GetId()
             : 0;
}

void MainDialog::focus(int id) { control(id)->SetFocus(); }

void MainDialog::set_progress_range(int high) { progress->SetRange(high); }

void MainDialog::set_progress(int position) {
  progress->SetValue(position);
  repaint_during_run();
}

void MainDialog::message_box(const std::string& text, BoxKind kind) {
  long icon_style = kind == BoxKind::Error ? wxICON_ERROR : wxICON_EXCLAMATION;
  show_box(wxString::FromUTF8(text), wxOK | icon_style);
}

bool MainDialog::ask_yes_no(const std::string& text) {
  return show_box(wxString::FromUTF8(text), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxYES;
}

void MainDialog::end_dialog() { EndDialog(wxID_CANCEL); }

void MainDialog::set_busy(bool busy) {
  if (busy) {
    wxBeginBusyCursor();
    // Passing true begins the busy cursor and disables every top-level window except this one.
    // Passing false undoes both in reverse order, so the calls must pair.
    other_windows.emplace(this);
  } else {
    other_windows.reset();
    wxEndBusyCursor();
  }
}

}  // namespace vocabulor
