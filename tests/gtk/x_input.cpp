/*
 * Drives the X display from outside the process. Key presses and typed text go through the xdotool
 * command, and windows are found by exact title through `xdotool search`. Close requests are sent
 * directly with Xlib as WM_DELETE_WINDOW client messages. Each call opens and closes its own
 * display connection or child process, so calls share no state. focus_window repeats its request
 * until xdotool reports the window focused, and window_manager_running looks for the root window's
 * _NET_SUPPORTING_WM_CHECK property.
 */
#include "gtk/x_input.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vocabulor::gui_testing {
namespace {

// xdotool ends by closing its display, which waits until the X server has
// handled (and so passed on) every event it asked for.
bool xdotool(const std::string& arguments) {
  // Output is thrown away; only the shell's exit status reaches the caller, and zero means
  // success.
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Wraps text in single quotes for the shell, and turns each embedded quote into '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Of every process when `pid` is 0.
std::vector<unsigned long> windows_titled(const std::string& title, long pid = 0) {
  std::vector<unsigned long> ids;
  std::string command = "xdotool search --onlyvisible ";
  if (pid != 0) command += "--all --pid " + std::to_string(pid) + " ";
  // Anchored with ^ and $, so a window whose title merely contains `title` does not match.
  command += "--name " + quoted("^" + title + "$");
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return ids;
  unsigned long id = 0;
  while (fscanf(out, "%lu", &id) == 1) ids.push_back(id);
  pclose(out);
  return ids;
}

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

}  // namespace

bool press_keys(const std::string& keys) { return xdotool("key --delay 0 " + keys); }

bool type_text(const std::string& text) { return xdotool("type --delay 0 " + quoted(text)); }

bool request_close(const std::string& title) {
  std::vector<unsigned long> ids = windows_titled(title);
  // The unique_ptr closes the display on every return, including the early false.
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (ids.empty() || !display) return false;
  for (unsigned long id : ids) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // A WM_PROTOCOLS message carries the protocol atom in l[0] and a timestamp in l[1], as a
    // window manager sends it.
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // Sent with no event mask to the window itself, so the client that owns the window receives
    // it.
    XSendEvent(display.get(), id, False, NoEventMask, &event);
  }
  // XSync waits until the server has processed every send before the display closes.
  XSync(display.get(), False);
  return true;
}

bool focus_window(const std::string& title, long pid) {
  std::vector<unsigned long> ids = windows_titled(title, pid);
  if (ids.empty()) return false;
  const std::string id = std::to_string(ids.front());
  // Up to 100 tries with 50 ms sleeps between them, so at least five seconds pass before it gives
  // up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    xdotool("windowfocus " + id);
    FILE* out = popen("xdotool getwindowfocus", "r");
    unsigned long focused = 0;
    const bool read = out != nullptr && fscanf(out, "%lu", &focused) == 1;
    if (out != nullptr) pclose(out);
    // Only the first matching window is focused and checked, and a failed read counts as not
    // focused.
    if (read && focused == ids.front()) return true;
    std::system("sleep 0.05");
  }
  return false;
}

bool window_manager_running() {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return false;
  // With only_if_exists True, an atom nobody has interned comes back as None, and then no manager
  // can have set the property.
  Atom check = XInternAtom(display.get(), "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(display.get(), DefaultRootWindow(display.get()), check, 0, 1,
                                  False, XA_WINDOW, &type, &format, &count, &after, &data);
  // Any single window id on the root window counts as a running manager; the id itself is not
  // checked.
  bool found = status == Success && count == 1;
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace vocabulor::gui_testing
