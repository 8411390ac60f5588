#pragma once

#include <cstdint>

#include "engine/run_view.h"

namespace vocabulor {

// The CLI's front end for the run: errors on standard error, and a progress
// bar on standard error when that is a terminal.
class CliView : public RunView {
 public:
  CliView(const RunSettings& settings, bool show_progress);

  void set_range(uint64_t low, uint64_t high) override;
  void set_position(uint64_t position) override;
  void show_error(const char* text) override;
  // The classic message with the system's cause on the same line.
  void show_source_failure(const char* cause) override;
  void show_warning(const std::string& text) override;
  void begin_busy() override {}
  void end_busy() override {}
  void show_progress_bar(bool shown) override;
  bool read_settings(RunSettings& settings) override;

 private:
  void draw(uint64_t position);
  // A source of unknown size: the bytes read so far.
  void draw_bytes(uint64_t position);
  void erase();

  const RunSettings& settings_;
  bool show_progress_;
  bool drawn_ = false;
  uint64_t low_ = 0;
  uint64_t high_ = 0;
  int last_percent_ = -1;
};

}  // namespace vocabulor
