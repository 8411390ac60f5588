/*
 * Creates wxWidgets controls from a table of ControlTemplate rows and places them.
 * create_template_controls makes one window per row in table order, applying each row's disabled
 * and hidden flags. layout_template_controls takes those windows in the same order and scales the
 * template rectangles to pixels through fit_layout. It then trims labels and progress bars to
 * their best height, centres labels on their rows and sizes the parent's client area to the
 * result.
 */
#include "ui/gtk/dialog_controls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
// After wx/stattext.h, which it would otherwise keep from declaring wxStaticText.
#include <wx/generic/stattextg.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cassert>

#include "ui/gtk/dialog_layout.h"

namespace vocabulor {
namespace {

// The row's kind picks the control's class. Position and size stay at the wx defaults, because
// layout_template_controls sets them afterwards.
wxWindow* create_control(wxWindow& parent, const ControlTemplate& row) {
  const wxString text = wxString::FromUTF8(row.text);
  const wxPoint at = wxDefaultPosition;
  const wxSize size = wxDefaultSize;
  switch (row.kind) {
    case ControlKind::Label:
      return new wxStaticText(&parent, row.id, text, at, size, wxALIGN_LEFT);
    case ControlKind::Edit:
      // Digits-only edits get their key handling from their dialog, which
      // knows the spin button bound to each.
      return new wxTextCtrl(&parent, row.id, text);
    case ControlKind::Button:
      return new wxButton(&parent, row.id, text, at, size, wxBU_EXACTFIT);
    case ControlKind::DefaultButton: {
      auto* button = new wxButton(&parent, row.id, text);
      button->SetDefault();
      return button;
    }
    case ControlKind::GroupBox:
      return new wxStaticBox(&parent, row.id, text);
    case ControlKind::Spin:
      // wxSP_ARROW_KEYS lets the arrow keys step the spin button while it has the focus.
      return new wxSpinButton(&parent, row.id, at, size, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    case ControlKind::CheckBox:
      return new wxCheckBox(&parent, row.id, text);
    case ControlKind::Radio:
      // A row flagged kStartsGroup opens a new radio group; the radios after it that lack the flag
      // join that group.
      return new wxRadioButton(&parent, row.id, text, at, size,
                               (row.flags & kStartsGroup) != 0 ? wxRB_GROUP : 0);
    case ControlKind::ProgressBar:
      return new wxGauge(&parent, row.id, 100, at, size, wxGA_HORIZONTAL | wxGA_SMOOTH);
    case ControlKind::StatusLine: {
      // The generic static text draws its own border and centres its text
      // both ways, which the native label does not.
      auto* line = new wxGenericStaticText(
          &parent, row.id, text, at, size,
          wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL | wxST_NO_AUTORESIZE |
              wxBORDER_SUNKEN);
      line->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
      return line;
    }
  }
  // Every enumerator returns above, so this is reached only by a value outside ControlKind.
  assert(false);
  return nullptr;
}

}  // namespace

std::vector<wxWindow*> create_template_controls(wxWindow& parent,
                                                std::span<const ControlTemplate> controls) {
  std::vector<wxWindow*> windows;
  for (const ControlTemplate& row : controls) {
    wxWindow* window = create_control(parent, row);
    // The disabled and hidden flags are applied at creation, before any layout.
    if ((row.flags & kDisabled) != 0) window->Disable();
    if ((row.flags & kHidden) != 0) window->Hide();
    windows.push_back(window);
  }
  return windows;
}

void layout_template_controls(wxWindow& parent, std::span<const ControlTemplate> controls,
                              const std::vector<wxWindow*>& windows, wxSize room) {
  // windows must be those create_template_controls made for the same rows, index by index.
  assert(controls.size() == windows.size());
  std::vector<wxRect> template_rects;
  std::vector<wxSize> best;
  std::vector<bool> is_label;
  for (size_t i = 0; i < controls.size(); ++i) {
    const ControlTemplate& row = controls[i];
    template_rects.emplace_back(row.x, row.y, row.width, row.height);
    best.push_back(windows[i]->GetBestSize());
    is_label.push_back(row.kind == ControlKind::Label);
  }
  // fit_layout receives the template rectangles in dialog units and the template's size, along
  // with each control's best size, a converter from dialog units to pixels for this parent, and
  // room.
  StretchedLayout layout = fit_layout(
      template_rects, best, wxSize(kTemplateWidth, kTemplateHeight),
      [&parent](const wxPoint& at) { return parent.ConvertDialogToPixels(at); }, room);
  for (size_t i = 0; i < windows.size(); ++i) {
    wxRect& rect = layout.rects[i];
    // A label never grows taller than its text needs, which lets centre_labels_on_rows then place
    // it on its row.
    if (is_label[i]) rect.height = std::min(rect.height, best[i].y);
    // A progress bar at its own height, in the middle of its place.
    if (controls[i].kind == ControlKind::ProgressBar && rect.height > best[i].y) {
      // A bar given a 30-pixel place with a best height of 20 moves down 5 and takes a height of
      // 20.
      rect.y += (rect.height - best[i].y) / 2;
      rect.height = best[i].y;
    }
  }
  centre_labels_on_rows(template_rects, is_label, layout.rects);
  for (size_t i = 0; i < windows.size(); ++i) windows[i]->SetSize(layout.rects[i]);
  // The client size comes from the layout's own result rather than from the controls' extents.
  parent.SetClientSize(layout.client);
}

}  // namespace vocabulor
