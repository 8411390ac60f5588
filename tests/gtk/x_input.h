#pragma once

// Input through the X server, as a user gives it: key presses (through
// xdotool) and the close request a window manager sends for the close box.
// Each returns once the X server has passed the input on to this process;
// the toolkit delivers it at its next turn, in the order given.

#include <string>

namespace vocabulor::gui_testing {

// `keys` in xdotool's names, separated by spaces: "Return", "alt+g", "Up".
// False when xdotool failed.
bool press_keys(const std::string& keys);
// Types `text` into the focused window, one key per character.
bool type_text(const std::string& text);
// Sends the visible top-level window titled `title` the window manager's
// close request (WM_DELETE_WINDOW). False when there is no such window.
bool request_close(const std::string& title);
// Gives the keyboard focus to the visible top-level window titled `title`
// of process `pid` and holds until the X server reports it there. False when
// there is no such window or it never took the focus.
bool focus_window(const std::string& title, long pid);
// Whether a window manager runs on the display.
bool window_manager_running();

}  // namespace vocabulor::gui_testing
