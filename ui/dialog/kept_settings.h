#pragma once

// What the dialog keeps from one start of the program to the next, and its
// text form: an INI file of one section, "key=value" lines. Reading the text
// never fails: a value that is missing, unknown or out of its range keeps its
// default, so that a damaged file still gives a dialog that starts.

#include <string>

#include "engine/run_settings.h"

namespace vocabulor {

struct KeptSettings {
  RunSettings run;             // the settings bound to the controls
  std::string chooser_folder;  // where the file choosers last chose a file
};

std::string format_kept_settings(const KeptSettings& kept);
KeptSettings parse_kept_settings(const std::string& text);

}  // namespace vocabulor
