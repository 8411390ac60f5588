#pragma once

#include "engine/run_messages.h"
#include "engine/run_settings.h"
#include "scan/progress_sink.h"
#include "support/message_sink.h"

namespace vocabulor {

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
};

}  // namespace vocabulor
