#pragma once

// The main dialog's controls without a toolkit: a ControlAccess that keeps
// each control's state in memory, behaves as the template's controls do
// (radio groups, disabled at creation, limited edits), records the boxes it
// was asked to show, and lets a test act inside a run.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/dialog/control_access.h"
#include "ui/dialog/control_ids.h"

namespace vocabulor::testing {

struct FakeControl {
  std::string text;
  int spin_low = 0;  // spin buttons: the range set
  int spin_high = 0;
  std::size_t limit = 0;  // 0: none
  bool checked = false;
  bool enabled = true;
  bool shown = true;
};

struct FakeBox {
  std::string text;
  BoxKind kind;
};

class FakeControls : public ControlAccess {
 public:
  FakeControls() {
    for (int id : kControlsInTabOrder) controls[id] = FakeControl{};
    for (int id : {kIdStopListPath, kIdStopListBrowse, kIdMethodStrong, kIdMethodRigorously,
                   kIdStatusLine}) {
      controls[id].enabled = false;
    }
    controls[kIdOpenList].shown = false;
  }

  // What the user's typing does: the edit's limit applies.
  void type(int id, const std::string& value) {
    std::size_t limit = controls.at(id).limit;
    controls.at(id).text = limit != 0 ? value.substr(0, limit) : value;
  }
  // What a click does to the control's state (the command is the test's).
  void click_radio(int id) { set_checked(id, true); }
  void toggle(int id) { controls.at(id).checked = !controls.at(id).checked; }

  std::map<int, bool> enabled_states() const {
    std::map<int, bool> states;
    for (const auto& [id, control] : controls) states[id] = control.enabled;
    return states;
  }

  std::string text(int id) const override { return controls.at(id).text; }
  void set_text(int id, const std::string& value) override { controls.at(id).text = value; }
  void limit_text(int id, std::size_t limit) override { controls.at(id).limit = limit; }
  void select_all(int id) override { selected = id; }
  void set_spin_range(int id, int low, int high) override {
    controls.at(id).spin_low = low;
    controls.at(id).spin_high = high;
  }
  bool checked(int id) const override { return controls.at(id).checked; }
  void set_checked(int id, bool value) override {
    if (value) {
      for (int member : radio_group_of(id)) controls.at(member).checked = false;
    }
    controls.at(id).checked = value;
  }
  bool enabled(int id) const override { return controls.at(id).enabled; }
  void enable(int id, bool value) override { controls.at(id).enabled = value; }
  void show(int id, bool shown) override { controls.at(id).shown = shown; }
  int focused() const override { return focus_id; }
  void focus(int id) override { focus_id = id; }
  void set_progress_range(int high) override { progress_high = high; }
  void set_progress(int position) override {
    progress = position;
    ++progress_calls;
    if (during_run) during_run();
  }
  void message_box(const std::string& text, BoxKind kind) override {
    boxes.push_back({text, kind});
  }
  bool ask_yes_no(const std::string& text) override {
    questions.push_back(text);
    if (while_asking) while_asking();
    return answer_yes;
  }
  void set_busy(bool value) override {
    busy = value;
    ++busy_changes;
  }
  void end_dialog() override { ++dialog_ends; }

  std::map<int, FakeControl> controls;
  int focus_id = 0;
  int selected = 0;
  int progress_high = 0;
  int progress = 0;
  int progress_calls = 0;
  bool busy = false;
  int busy_changes = 0;
  int dialog_ends = 0;
  std::vector<FakeBox> boxes;
  std::vector<std::string> questions;
  bool answer_yes = false;
  // Called inside set_progress: what the user does while a run goes on.
  std::function<void()> during_run;
  // Called while a question is open.
  std::function<void()> while_asking;
};

}  // namespace vocabulor::testing
