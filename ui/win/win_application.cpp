#include "ui/win/win_application.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "support/command_line.h"
#include "support/instance_lock.h"
#include "support/user_settings_place.h"
#include "ui/win/win_main_dialog.h"

namespace vocabulor {

int run_application(HINSTANCE instance) {
  InstanceLock instance_mutex;
  if (instance_mutex.acquire("VocabulorMutex") != InstanceLock::Result::Acquired) return 0;

  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS;
  InitCommonControlsEx(&classes);

  WinMainDialog dialog(instance);
  std::string folder;
  std::string file;
  if (user_settings_place(&folder, &file).ok()) dialog.keep_settings_in(folder, file);
  // The first argument, if any, is the source ("Open with", or a file
  // dropped on the program's icon); the others are ignored.
  std::vector<std::string> arguments;
  std::string error;
  if (command_line_utf8(0, nullptr, &arguments, &error) && arguments.size() > 1) {
    dialog.set_file_argument(arguments[1]);
  }
  dialog.run_modal();
  return 0;
}

}  // namespace vocabulor
