#pragma once

// A message box that always shows its icon: GTK's own message dialog leaves
// the icon out, so an error would look like any other note. A small dialog
// with the platform's error, warning or question icon, the text, and OK or
// Yes and No.

#include <wx/dialog.h>

namespace vocabulor {

class IconMessageBox : public wxDialog {
 public:
  // `style`: wxOK or wxYES_NO (with wxNO_DEFAULT: No is the default button),
  // and one of wxICON_ERROR, wxICON_WARNING (wxICON_EXCLAMATION),
  // wxICON_QUESTION, wxICON_INFORMATION.
  IconMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, long style);

  // Shows the box modally: wxOK, wxYES or wxNO. Escape and the close box
  // answer No (or OK).
  int ask();
};

// The box above, shown modally; the same results as wxMessageBox.
int show_message_box(const wxString& text, const wxString& caption, long style,
                     wxWindow* parent);

}  // namespace vocabulor
