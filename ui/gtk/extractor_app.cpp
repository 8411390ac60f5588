#include "ui/gtk/extractor_app.h"

#include <wx/filename.h>

#include "support/user_settings_place.h"
#include "ui/gtk/main_dialog.h"

namespace vocabulor {

// The first argument is the file (a desktop entry's %f); "--" before it
// lets it start with "-". Other arguments are ignored.
bool ExtractorApp::OnInit() {
  for (int i = 1; i < argc; ++i) {
    const wxString argument = argv[i];
    if (argument == "--" && i + 1 < argc) {
      file_argument = argv[i + 1].utf8_string();
      break;
    }
    if (!argument.StartsWith("-")) {
      file_argument = argument.utf8_string();
      break;
    }
  }
  if (!file_argument.empty()) {
    // Kept as a whole path: the next start may be in another folder.
    wxFileName name(wxString::FromUTF8(file_argument));
    name.MakeAbsolute();
    file_argument = name.GetFullPath().utf8_string();
  }
  return true;
}

int ExtractorApp::OnRun() {
  if (instance_mutex.acquire("VocabulorMutex") != InstanceLock::Result::Acquired) return 0;
  MainDialog dialog;
  std::string folder;
  std::string file;
  if (user_settings_place(&folder, &file).ok()) dialog.keep_settings_in(folder, file);
  if (!file_argument.empty()) dialog.set_file_argument(file_argument);
  SetTopWindow(&dialog);
  dialog.ShowModal();
  return 0;
}

int ExtractorApp::OnExit() {
  instance_mutex.release();
  return wxApp::OnExit();
}

}  // namespace vocabulor
