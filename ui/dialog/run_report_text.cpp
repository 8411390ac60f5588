/*
 * Turns what a run ended with into the dialog's text. finished_run_status builds a completed run's
 * status line from RunStats. warning_status and failed_run_status trim the engine's messages down
 * to a status line, and failure_message lays out a failure's message box. Small helpers in the
 * anonymous namespace render counts with thousands separators, durations and peak memory.
 */
#include "ui/dialog/run_report_text.h"

#include <cstddef>
#include <cstdio>

#include "engine/run_messages.h"

namespace vocabulor {
namespace {

// 106275 as "106,275".
std::string with_thousands(uint64_t value) {
  std::string digits = std::to_string(value);
  // Commas are inserted from the right, so an insertion never shifts a position still to come:
  // 1482113 has 7 digits, so a comma goes at 4 ("1482,113") and then at 1 ("1,482,113").
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  }
  return digits;
}

std::string words(uint64_t count, const char* one, const char* many) {
  return with_thousands(count) + (count == 1 ? one : many);
}

// "0.4 s", "12 s", "2 min 5 s".
std::string duration(double seconds) {
  char text[32];
  // Under 10 s the time keeps one decimal, and under a minute whole seconds. Beyond that it is
  // rounded to whole seconds and split: 125.4 becomes 125, shown as "2 min 5 s".
  if (seconds < 10) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  } else if (seconds < 60) {
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  } else {
    const auto whole = static_cast<unsigned long>(seconds + 0.5);
    std::snprintf(text, sizeof text, "%lu min %lu s", whole / 60, whole % 60);
  }
  return text;
}

// "peak memory 12.3 MiB".
std::string peak_memory(uint64_t bytes) {
  char text[48];
  std::snprintf(text, sizeof text, "peak memory %.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

}  // namespace

std::string finished_run_status(const RunStats& stats, double seconds) {
  std::string line = words(stats.distinct_words, " distinct word", " distinct words") + " of " +
                     with_thousands(stats.words_seen) + " - " + duration(seconds);
  // An empty encoding name leaves the line without its encoding head.
  if (*stats.encoding != '\0') line = std::string(stats.encoding) + " - " + line;
  // A run that held memory says how much, at most.
  if (stats.peak_memory.bytes() != 0) line += " - " + peak_memory(stats.peak_memory.bytes());
  return line;
}

std::string warning_status(const std::string& warning) {
  std::string line = warning;
  constexpr char kPrefix[] = "Warning: ";
  // rfind at position 0 matches only a prefix, so "Warning: " elsewhere in the text is kept.
  if (line.rfind(kPrefix, 0) == 0) line.erase(0, sizeof kPrefix - 1);
  if (!line.empty() && line.back() == '.') line.pop_back();
  const size_t name_end = line.find(" looks ");
  // The separator is searched for only before " looks ", so a slash in the detail after it is
  // never taken for the file's folder. A warning without " looks " keeps everything but its prefix
  // and period.
  const size_t folders = name_end == std::string::npos ? std::string::npos : line.find_last_of("/\\", name_end);
  if (folders != std::string::npos) line.erase(0, folders + 1);
  return line;
}

std::string failed_run_status(const char* message, const char* cause) {
  std::string line = message;
  const size_t head = line.find("]: ");
  // The head is dropped only when the message both starts with "Err: [" and holds "]: "; any other
  // message is kept whole.
  if (line.rfind("Err: [", 0) == 0 && head != std::string::npos) line.erase(0, head + 3);
  if (!line.empty() && line.back() == '.') line.pop_back();
  if (cause != nullptr && *cause != '\0') line += std::string(" - ") + cause;
  return line;
}

std::string failure_message(const RunFailureReport& report) {
  // The message and the cause each pass through run_messages::with_cause with no cause of their
  // own. With a file, the cause goes on the line after it; without one, it follows a blank line.
  std::string text = run_messages::with_cause(report.message, nullptr);
  if (!report.file.empty()) text += "\n\n" + report.file;
  if (report.cause != nullptr && *report.cause != '\0') {
    text += (report.file.empty() ? "\n\n" : "\n") + run_messages::with_cause(report.cause, nullptr);
  }
  return text;
}

}  // namespace vocabulor
