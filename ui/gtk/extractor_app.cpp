#include "ui/gtk/extractor_app.h"

#include "ui/gtk/main_dialog.h"

namespace vocabulor {

bool ExtractorApp::OnInit() { return true; }

int ExtractorApp::OnRun() {
  if (instance_mutex.acquire("VocabulorMutex") != InstanceLock::Result::Acquired) return 0;
  MainDialog dialog;
  SetTopWindow(&dialog);
  dialog.ShowModal();
  return 0;
}

int ExtractorApp::OnExit() {
  instance_mutex.release();
  return wxApp::OnExit();
}

}  // namespace vocabulor
