/*
 * Draws a one-line progress bar on standard error and writes errors and warnings there, and hands
 * back the settings it was built with. set_range starts a span and set_position redraws within it;
 * each drawing starts with a carriage return, so it overwrites the one before. drawn_ records
 * whether a bar is on screen, so that erase can blank the line before any message is written.
 */
#include "ui/cli/cli_view.h"

#include <cstdio>
#include <string>

#include "support/command_line.h"

namespace vocabulor {
namespace {
constexpr int kBarWidth = 40;
}

CliView::CliView(const RunSettings& settings, bool show_progress)
    : settings_(settings), show_progress_(show_progress) {}

void CliView::set_range(uint64_t low, uint64_t high) {
  low_ = low;
  high_ = high;
  last_percent_ = -1;
  if (show_progress_) draw(low);
}

void CliView::set_position(uint64_t position) {
  if (show_progress_) draw(position);
}

void CliView::draw_bytes(uint64_t position) {
  fprintf(stderr, "\r[%*s] %6llu MiB", kBarWidth, "", static_cast<unsigned long long>(position >> 20));
  fflush(stderr);
  drawn_ = true;
}

void CliView::draw(uint64_t position) {
  // A high of 0 means the total is unknown, so the count of MiB read is shown instead of a
  // percentage.
  if (high_ == 0) {
    if (position > 0) draw_bytes(position);
    return;
  }
  uint64_t span = high_ > low_ ? high_ - low_ : 1;
  uint64_t done = position > low_ ? position - low_ : 0;
  // With low 0, high 200 and position 50, percent is 25, and 25 * 40 / 100 fills 10 of the 40
  // cells.
  int percent = static_cast<int>(done * 100 / span);
  if (percent > 100) percent = 100;
  // The bar is redrawn only when the percentage changes.
  if (percent == last_percent_) return;
  last_percent_ = percent;
  char bar[kBarWidth + 1];
  int filled = percent * kBarWidth / 100;
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kBarWidth] = '\0';
  fprintf(stderr, "\r[%s] %3d%%", bar, percent);
  fflush(stderr);
  drawn_ = true;
}

void CliView::erase() {
  if (!drawn_) return;
  // The line is overwritten with spaces, and the cursor goes back to its start for the next
  // output.
  fprintf(stderr, "\r%*s\r", kBarWidth + 12, "");
  fflush(stderr);
  drawn_ = false;
}

void CliView::show_error(const char* text) {
  erase();
  write_to_standard_error((std::string(text) + "\n").c_str());
}

void CliView::show_source_failure(const char* cause) {
  show_error(run_messages::with_cause(run_messages::kCantOpenSource, cause).c_str());
}

void CliView::show_warning(const std::string& text) {
  erase();
  write_to_standard_error((text + "\n").c_str());
}

void CliView::show_progress_bar(bool shown) {
  if (!shown) erase();
}

bool CliView::read_settings(RunSettings& settings) {
  settings = settings_;  // validated when the command line was parsed
  return true;
}

}  // namespace vocabulor
