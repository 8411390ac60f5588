#include "ui/win/win_application.h"

#include <commctrl.h>

#include "ui/win/win_main_dialog.h"
#include "support/instance_lock.h"

namespace vocabulor {

int run_application(HINSTANCE instance) {
  InstanceLock instance_mutex;
  if (instance_mutex.acquire("VocabulorMutex") != InstanceLock::Result::Acquired) return 0;

  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS;
  InitCommonControlsEx(&classes);

  WinMainDialog dialog(instance);
  dialog.run_modal();
  return 0;
}

}  // namespace vocabulor
