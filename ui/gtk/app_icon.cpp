/*
 * Builds the window icon bundle from two XPM images compiled into the program, the 32-pixel one
 * added before the 16-pixel one.
 */
#include "ui/gtk/app_icon.h"

#include <wx/icon.h>

#include "ui/gtk/vocabulor_icon_16.xpm"
#include "ui/gtk/vocabulor_icon_32.xpm"

namespace vocabulor {

wxIconBundle application_icon() {
  wxIconBundle bundle;
  bundle.AddIcon(wxIcon(vocabulor_icon_32_xpm));
  bundle.AddIcon(wxIcon(vocabulor_icon_16_xpm));
  return bundle;
}

}  // namespace vocabulor
