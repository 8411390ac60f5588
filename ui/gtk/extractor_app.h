#pragma once

// The application object: one copy per user at a time, the main dialog run
// modally, and the end of the process when the dialog closes. The command
// line may name one file, which the dialog takes as its source.

#include <wx/app.h>

#include <string>

#include "support/instance_lock.h"
#include "support/process_streams.h"

namespace vocabulor {

class ExtractorApp : public wxApp {
 public:
  // Before the toolkit opens anything: no file may take the number of a
  // closed standard stream.
  ExtractorApp() { ensure_standard_streams(); }
  // Takes the file argument, if any (the base would parse options of its
  // own), and starts nothing yet.
  bool OnInit() override;
  // Takes the single-instance lock and runs the dialog; the dialog's modal
  // loop is the only message loop. A second copy, or one that cannot take the
  // lock, ends at once without showing anything. Always 0, the exit status.
  int OnRun() override;
  // Lets go of the lock.
  int OnExit() override;

 private:
  InstanceLock instance_mutex;
  std::string file_argument;  // absolute; "" when none was given
};

}  // namespace vocabulor
