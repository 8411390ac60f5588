#pragma once

// The file that keeps the dialog's settings between starts (kept_settings.h
// gives its text). Loading never stops a start: a missing, unreadable or
// damaged file gives the defaults. Saving replaces the file only with a
// complete one, written beside it and renamed over it.

#include <string>

#include "support/status.h"
#include "ui/dialog/kept_settings.h"

namespace vocabulor {

// The settings in `file`; the defaults for whatever it cannot give.
KeptSettings load_kept_settings(const std::string& file);
// Writes `kept` to `file`, making `folder` first when it is missing.
Status save_kept_settings(const std::string& folder, const std::string& file, const KeptSettings& kept);

}  // namespace vocabulor
