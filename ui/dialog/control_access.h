#pragma once

// What the main dialog's logic (main_dialog_logic.h) asks of a toolkit's
// dialog. Each toolkit's dialog creates the controls of the template with the
// ids of control_ids.h and answers these calls; the logic decides everything
// else (what is exchanged in which order, validation, prompts, the radio
// rules, the run view). The logic never calls in before the controls exist.
//
// Texts are UTF-8 on GTK and in the ANSI code page on Windows; the logic only
// copies them and compares bytes. `id` is always one of control_ids.h; a call
// on a control of another kind than the one named is a programming error.
// Every call takes effect at once and sends no notification back into the
// logic (setting a text or a check state is not a user's edit or click).

#include <cstddef>
#include <string>

namespace vocabulor {

enum class BoxKind {
  Prompt,  // a setting failed its validation: warning icon, OK button
  Error,   // the run failed: error icon, OK button
};

class ControlAccess {
 public:
  virtual ~ControlAccess() = default;

  // Edits (1017, 1019, 1030, 1031, 1032). set_text replaces the whole text;
  // for Min and Max it also moves the spin button bound to the edit when the
  // number lies within the spin's range. set_text also sets the status line
  // (1036), which has no text() of its own.
  virtual std::string text(int id) const = 0;
  virtual void set_text(int id, const std::string& text) = 0;
  // From now on the user can type no more than `limit` characters into the
  // edit; set_text is not limited.
  virtual void limit_text(int id, std::size_t limit) = 0;
  // Selects the edit's whole text (after a failed validation).
  virtual void select_all(int id) = 0;

  // The spin buttons (1018, 1020): the numbers they step through, low..high.
  virtual void set_spin_range(int id, int low, int high) = 0;

  // Check boxes and radio buttons. Checking a radio button unchecks the
  // others of its group; unchecking one may be ignored by the toolkit.
  virtual bool checked(int id) const = 0;
  virtual void set_checked(int id, bool checked) = 0;

  // Any control. enabled() is the control's own state, not its parent's.
  virtual bool enabled(int id) const = 0;
  virtual void enable(int id, bool enabled) = 0;
  virtual void show(int id, bool shown) = 0;
  // The keyboard focus: the id of the control that has it, 0 when none of
  // the template's controls has it. During a run the progress bar takes the
  // focus (every other control is disabled), so that Escape still reaches
  // the dialog.
  virtual int focused() const = 0;
  virtual void focus(int id) = 0;

  // The progress bar 1034: its range 0..high (high >= 1) and position (in
  // range). set_progress also repaints the bar and delivers the user's
  // pending input (a run keeps the dialog's thread busy): Escape and the
  // close box may reach MainDialogLogic::on_cancel from inside this call.
  virtual void set_progress_range(int high) = 0;
  virtual void set_progress(int position) = 0;

  // A modal message box over the dialog, captioned with the program's name,
  // shown with the normal cursor even while busy; returns when closed.
  virtual void message_box(const std::string& text, BoxKind kind) = 0;
  // A modal question with a question icon and the buttons Yes and No; true
  // for Yes. Escape or closing it answers No.
  virtual bool ask_yes_no(const std::string& text) = 0;

  // true: the wait cursor, and the program's other windows take no input;
  // false: both end. Calls come in pairs, never nested. Disabling the
  // dialog's own controls is the logic's work, not this call's.
  virtual void set_busy(bool busy) = 0;

  // Ends the dialog as cancel does (the modal loop ends, or a dialog without
  // one hides); the logic has released what it held.
  virtual void end_dialog() = 0;
};

}  // namespace vocabulor
