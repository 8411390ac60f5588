#pragma once

#include <wx/iconbndl.h>

namespace vocabulor {

// The application icon (a page of text under a magnifier) at 32x32 and 16x16,
// built from the XPM images kept beside this file.
wxIconBundle application_icon();

}  // namespace vocabulor
