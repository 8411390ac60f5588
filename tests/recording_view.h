/*
 * Stands in for the run's view: read_settings hands out the public settings and reports
 * settings_valid, while each display call only records its argument, so a test fills settings
 * before a run and inspects the recorded fields afterwards.
 */
#pragma once

// A RunView for tests: hands out fixed settings and records what the run shows.

#include <string>
#include <vector>

#include "engine/run_view.h"

namespace vocabulor::testing {

class RecordingView : public RunView {
 public:
  RunSettings settings;
  bool settings_valid = true;
  std::vector<std::string> errors;
  std::vector<uint64_t> positions;
  uint64_t range_high = 0;
  // Rises on begin_busy and falls on end_busy, so zero after a run means every begin was matched;
  // busy_calls only counts begins.
  int busy_depth = 0;
  int busy_calls = 0;
  bool progress_shown = false;

  void set_range(uint64_t, uint64_t high) override { range_high = high; }
  // Every call is appended in order, repeats included.
  void set_position(uint64_t position) override { positions.push_back(position); }
  void show_error(const char* text) override { errors.emplace_back(text); }
  void begin_busy() override {
    ++busy_depth;
    ++busy_calls;
  }
  void end_busy() override { --busy_depth; }
  void show_progress_bar(bool shown) override { progress_shown = shown; }
  bool read_settings(RunSettings& out) override {
    out = settings;
    return settings_valid;
  }
};

}  // namespace vocabulor::testing
