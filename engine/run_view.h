#pragma once

#include <string>

#include "engine/run_messages.h"
#include "engine/run_outcome.h"
#include "engine/run_settings.h"
#include "scan/progress_sink.h"
#include "support/message_sink.h"

namespace vocabulor {

// A failed run as the run tells it: its outcome, its own message (the classic
// text for a source), the file the failure concerns ("" when it concerns no
// one file) and the system's cause ("" when there is none).
struct RunFailureReport {
  RunOutcome outcome;
  const char* message;
  std::string file;
  const char* cause;
};

// What the extraction run needs from its front end (the dialog, the CLI, or a
// recorder in tests): progress, error messages, busy state and the settings.
class RunView : public ProgressSink, public MessageSink {
 public:
  // Wait cursor on, input off (busy) and back.
  virtual void begin_busy() = 0;
  virtual void end_busy() = 0;
  // true: the progress bar replaces the static line; false: the line returns.
  virtual void show_progress_bar(bool shown) = 0;
  // Reads the settings with validation. On a value that fails, the front end
  // has already told the user (and focused the control); returns false.
  virtual bool read_settings(RunSettings& settings) = 0;
  // The source could not be opened; `cause` is the system's reason. The
  // tool's classic message for that carries no cause, and so the dialog shows
  // it; a front end that reports causes shows it with the cause added.
  virtual void show_source_failure(const char* cause) {
    (void)cause;
    show_error(run_messages::kCantOpenSource);
  }
  // A warning about a source the run reads all the same (see
  // run_messages::binary_source_warning); the run goes on when it returns.
  // The default shows nothing.
  virtual void show_warning(const std::string& text) { (void)text; }
  // Tells a failed run in the view's own words: true when it did. False (the
  // default) leaves it to the run, which shows its one-line message through
  // show_error or show_source_failure.
  virtual bool show_failure(const RunFailureReport& report) {
    (void)report;
    return false;
  }
};

}  // namespace vocabulor
