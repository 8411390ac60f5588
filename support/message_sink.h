#pragma once

namespace vocabulor {

// Where the system's own error messages go: a message box with the error icon
// and an OK button in the dialog, standard error in the CLI, a recorder in
// tests. Texts are UTF-8.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Shows `text`; returns when the user has acknowledged it.
  virtual void show_error(const char* text) = 0;
};

}  // namespace vocabulor
