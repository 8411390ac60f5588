/*
 * Builds the main dialog from its control template, binds its events, and acts as the extraction
 * run's view. Settings move between the members and the controls through UpdateData. The radio
 * handlers read the controls, change settings or enabled state, then write back. During a run,
 * begin_busy disables other top-level windows and every enabled control except the progress bar,
 * and end_busy restores them along with the saved or failed focus. Progress positions are taken
 * relative to the range's low end and shifted right to fit the gauge's int.
 */
#include "app/gui/main_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/cursor.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "app/extraction_run.h"
#include "app/gui/app_icon.h"
#include "app/gui/control_ids.h"
#include "app/gui/dialog_controls.h"
#include "app/gui/dialog_template.h"

namespace vocabulor {
namespace {

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxDIALOG_NO_PARENT;
constexpr uint32_t kItemsCapacity = 256;
constexpr uint32_t kItemsGrowBy = 32;

void show_message_box(const wxString& text, const wxString& caption, long style,
                      wxWindow* parent) {
  wxMessageBox(text, caption, style, parent);
}

// Each spin button sits right after its edit: 1018 beside 1017, 1020 beside 1019.
int spin_of_edit(int edit_id) { return edit_id + 1; }
int edit_of_spin(int spin_id) { return spin_id - 1; }

}  // namespace

MainDialog::MainDialog()
    : wxDialog(nullptr, wxID_ANY, kDialogCaption, wxDefaultPosition, wxDefaultSize, kDialogStyle),
      stop_tree(this) {
  icon = application_icon();
  message_box_function = show_message_box;

  std::span<const ControlTemplate> controls = main_dialog_template();
  std::vector<wxWindow*> windows = create_template_controls(*this, controls);
  layout_template_controls(*this, controls, windows);
  Centre();

  Bind(wxEVT_INIT_DIALOG, &MainDialog::OnInitDialog, this);
  Bind(wxEVT_BUTTON, &MainDialog::OnBtnBrowseSource, this, kIdSourceBrowse);
  Bind(wxEVT_BUTTON, &MainDialog::OnBtnBrowseOutput, this, kIdOutputBrowse);
  Bind(wxEVT_BUTTON, &MainDialog::OnIgnored, this, kIdStopListBrowse);
  Bind(wxEVT_BUTTON, &MainDialog::OnBtnGo, this, kIdGo);
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnRadioUnconcern, this, kIdMethodUnconcern);
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnIgnored, this, kIdMethodRigorously);
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnIgnored, this, kIdMethodStrong);
  Bind(wxEVT_CHECKBOX, &MainDialog::OnIgnored, this, kIdWordCount);
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnRadioStopWords, this, kIdStopInternal);
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnRadioStopWords, this, kIdStopNone);
  Bind(wxEVT_RADIOBUTTON, &MainDialog::OnIgnored, this, kIdStopExternal);
  // Both spins share OnSpin, and both length edits share OnLengthEdited; each pair is found by the
  // id arithmetic above.
  Bind(wxEVT_SPIN, &MainDialog::OnSpin, this, kIdMinSpin);
  Bind(wxEVT_SPIN, &MainDialog::OnSpin, this, kIdMaxSpin);
  Bind(wxEVT_TEXT, &MainDialog::OnLengthEdited, this, kIdMinEdit);
  Bind(wxEVT_TEXT, &MainDialog::OnLengthEdited, this, kIdMaxEdit);
  Bind(wxEVT_CHAR_HOOK, &MainDialog::OnCharHook, this);
  Bind(wxEVT_CLOSE_WINDOW, &MainDialog::OnClose, this);
}

MainDialog::~MainDialog() = default;

void MainDialog::set_message_box(MessageBoxFunction message_box) {
  message_box_function = std::move(message_box);
}

// The order matters: min_max and max_chars check the control fetched by the step just before them.
// The bind steps only fill pointers that are still null.
void MainDialog::DoDataExchange(DataExchange& exchange) {
  exchange.bind(kIdProgress, progress);
  exchange.bind(kIdMaxSpin, max_spin);
  exchange.bind(kIdMinSpin, min_spin);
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
  // The stop-word group starts at its None button, so settings.stop_words counts positions from
  // there.
  exchange.radio(kIdStopNone, settings.stop_words);
}

bool MainDialog::UpdateData(DataExchange::Direction direction) {
  // The parent given to the prompt is ignored; message_box always parents to this dialog.
  DataExchange exchange(*this, direction, [this](const wxString& text, wxWindow*) {
    message_box(text, wxOK | wxICON_EXCLAMATION);
  });
  DoDataExchange(exchange);
  // During a run the controls are disabled, so focusing a failed control waits for end_busy.
  if (exchange.failed() && running) {
    pending_focus = exchange.failed_control();
    pending_select = true;
  }
  // ChangeValue sends no text event, so the spins are moved to their edits' numbers here.
  if (!exchange.reading()) {
    sync_spin(kIdMinEdit);
    sync_spin(kIdMaxEdit);
  }
  return !exchange.failed();
}

bool MainDialog::TransferDataToWindow() {
  return UpdateData(DataExchange::Direction::ToControls);
}

bool MainDialog::TransferDataFromWindow() {
  return UpdateData(DataExchange::Direction::FromControls);
}

void MainDialog::OnInitDialog(wxInitDialogEvent&) {
  // Writing first runs the bind steps, which fill progress and the spin pointers used just below.
  TransferDataToWindow();
  SetIcons(icon);
  min_spin->SetRange(kMinWordLimit, kMaxWordLimit);
  max_spin->SetRange(kMinWordLimit, kMaxWordLimit);
  min_spin->SetValue(kMinWordLimit);
  max_spin->SetValue(kMaxWordLimit);
  FindWindow(kIdStatusLine)->Show();
  progress->Hide();
  apply_unconcern();
  apply_stop_words();
  items.set_capacity(kItemsCapacity);
  items.set_grow_by(kItemsGrowBy);
}

// Reading first keeps the user's other changes when the settings are written back with word_count
// forced off.
void MainDialog::apply_unconcern() {
  TransferDataFromWindow();
  settings.word_count = false;
  FindWindow(kIdWordCount)->Disable();
  TransferDataToWindow();
}

// Either stop-word radio disables the stop-list path and its browse button.
void MainDialog::apply_stop_words() {
  TransferDataFromWindow();
  FindWindow(kIdStopListPath)->Disable();
  FindWindow(kIdStopListBrowse)->Disable();
  TransferDataToWindow();
}

void MainDialog::OnRadioUnconcern(wxCommandEvent&) { apply_unconcern(); }

void MainDialog::OnRadioStopWords(wxCommandEvent&) { apply_stop_words(); }

// The commands of controls that have no behaviour.
void MainDialog::OnIgnored(wxCommandEvent&) {}

void MainDialog::OnBtnGo(wxCommandEvent&) {
  // A second press while a run is busy is ignored.
  if (running) return;
  // The run gets no cancel request and no stats, so it can't be stopped and its counts aren't
  // kept.
  run_extraction(RunObjects{source_view, stop_tree, index, scanner}, *this);
}

void MainDialog::OnBtnBrowseSource(wxCommandEvent&) {
  browse(kIdSourcePath, "Source text file", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

void MainDialog::OnBtnBrowseOutput(wxCommandEvent&) {
  browse(kIdOutputPath, "Output file", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

void MainDialog::browse(int edit_id, const wxString& title, long style) {
  auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(edit_id));
  // The file chooser opens in the folder of the current path, with its file name already filled
  // in.
  wxFileName current(edit->GetValue());
  wxFileDialog chooser(this, title, current.GetPath(), current.GetFullName(),
                       "Text files (*.txt)|*.txt|All files|*", style);
  if (chooser.ShowModal() != wxID_OK) return;
  wxString path = chooser.GetPath();
  // The edit cannot hold a longer path; cutting it would name another file.
  if (path.utf8_string().size() > kMaxPathChars) {
    message_box(wxString::Format("Please enter no more than %zu characters.", kMaxPathChars),
                wxOK | wxICON_EXCLAMATION);
    return;
  }
  edit->ChangeValue(path);
}

// The spin's id minus one gives its edit; ChangeValue raises no text event, so this doesn't loop
// back into sync_spin.
void MainDialog::OnSpin(wxSpinEvent& event) {
  auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(edit_of_spin(event.GetId())));
  edit->ChangeValue(wxString::Format("%d", event.GetPosition()));
}

void MainDialog::OnLengthEdited(wxCommandEvent& event) { sync_spin(event.GetId()); }

void MainDialog::sync_spin(int edit_id) {
  auto* spin = dynamic_cast<wxSpinButton*>(FindWindow(spin_of_edit(edit_id)));
  auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(edit_id));
  long value = 0;
  // Text that isn't a number, or a value outside the spin's range, leaves the spin where it is.
  if (spin == nullptr || !edit->GetValue().ToLong(&value)) return;
  if (value >= spin->GetMin() && value <= spin->GetMax()) spin->SetValue(static_cast<int>(value));
}

void MainDialog::OnCharHook(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  // Escape goes to OnCancel, which does nothing while a run is busy.
  if (key == WXK_ESCAPE) {
    OnCancel();
    return;
  }
  // Enter presses the default button, unless a button has the focus: that
  // one presses itself. A disabled "&Go !" (during a run) ignores it.
  bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
  if (enter && dynamic_cast<wxButton*>(FindFocus()) == nullptr) {
    EmulateButtonClickIfPresent(kIdGo);
    return;
  }
  // Any other key reaches the focused control as usual.
  event.Skip();
}

void MainDialog::OnClose(wxCloseEvent& event) {
  // Only a close that can be vetoed is refused during a run; a forced close still reaches
  // OnCancel.
  if (running && event.CanVeto()) {
    event.Veto();
    return;
  }
  OnCancel();
}

void MainDialog::OnCancel() {
  if (running) return;
  release_resources();
  EndDialog(wxID_CANCEL);
}

void MainDialog::release_resources() {
  source_view.close();
  uint32_t count = items.get_count();
  // Counts down, so each remove_at takes the last item and the lower indices stay valid.
  for (uint32_t i = count; i-- > 0;) {
    std::free(items.get_at(i));
    items.remove_at(i);
  }
}

void MainDialog::message_box(const wxString& text, long style) {
  // Shows the normal cursor while the box is open, even during a busy run.
  wxBusyCursorSuspender normal_cursor;
  // Uses the application's name as the caption, or a fixed name when there is no application
  // object.
  wxString caption = wxTheApp != nullptr ? wxTheApp->GetAppName() : wxString("vocabulor");
  message_box_function(text, caption, style, this);
}

void MainDialog::set_range(uint32_t low, uint32_t high) {
  // For a span of 4294967295, one shift gives 2147483647, which fits in INT_MAX. If high is not
  // above low, the span is 0 and the range is clamped to 1.
  uint32_t span = high > low ? high - low : 0;
  progress_low = low;
  progress_shift = 0;
  while ((span >> progress_shift) > static_cast<uint32_t>(INT_MAX)) ++progress_shift;
  progress->SetRange(std::max(1, static_cast<int>(span >> progress_shift)));
  progress->SetValue(0);
}

void MainDialog::set_position(uint32_t position) {
  // A position below low counts as 0; otherwise the offset is shifted like the range and capped at
  // it.
  uint32_t offset = position > progress_low ? position - progress_low : 0;
  int value = std::min(static_cast<int>(offset >> progress_shift), progress->GetRange());
  progress->SetValue(value);
  repaint_during_run();
}

// The controls are disabled during a run, so the toolkit drops any input
// they receive; letting its events through repaints the progress bar.
void MainDialog::repaint_during_run() {
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
    loop->YieldFor(wxEVT_CATEGORY_NATIVE_EVENTS);
  }
}

void MainDialog::show_error(const char* text) {
  message_box(wxString::FromUTF8(text), wxOK | wxICON_ERROR);
}

void MainDialog::begin_busy() {
  // Set first, so a validation that fails during the run defers its focus; the current focus is
  // saved for end_busy.
  running = true;
  wxBeginBusyCursor();
  pending_focus = FindFocus();
  pending_select = false;
  // Disables every other top-level window until it is reset in end_busy.
  other_windows.emplace(this);
  for (wxWindow* child : GetChildren()) {
    // Controls that are already disabled (such as the word-count box) are left out, so end_busy
    // doesn't enable them.
    if (child == progress || !child->IsThisEnabled()) continue;
    child->Disable();
    disabled_controls.push_back(child);
  }
}

void MainDialog::end_busy() {
  for (wxWindow* child : disabled_controls) child->Enable();
  disabled_controls.clear();
  other_windows.reset();
  wxEndBusyCursor();
  running = false;
  // The saved control may still be disabled, so it only gets the focus if it is enabled.
  if (pending_focus != nullptr && pending_focus->IsEnabled()) {
    pending_focus->SetFocus();
    auto* edit = dynamic_cast<wxTextCtrl*>(pending_focus);
    if (edit != nullptr && pending_select) edit->SelectAll();
  }
  pending_focus = nullptr;
}

void MainDialog::show_progress_bar(bool shown) {
  // The status line and the progress bar take turns in the same place.
  FindWindow(kIdStatusLine)->Show(!shown);
  progress->Show(shown);
  if (shown) progress->SetValue(0);
  repaint_during_run();
}

bool MainDialog::read_settings(RunSettings& out) {
  // The settings are copied even when reading failed; the false result tells the run to stop.
  bool valid = TransferDataFromWindow();
  out = settings;
  return valid;
}

}  // namespace vocabulor
