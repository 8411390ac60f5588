#pragma once

#include "app/run_settings.h"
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
};

}  // namespace vocabulor
