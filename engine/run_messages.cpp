/*
 * Builds the run's message texts.
 */
#include "engine/run_messages.h"

#include <cstring>

namespace vocabulor::run_messages {

std::string binary_source_warning(const std::string& name) {
  return "Warning: " + name + " looks binary (NUL bytes near its start).";
}

std::string with_cause(const char* message, const char* cause) {
  std::string text = message;
  // Dropping one trailing period keeps a single final one: "Out of memory." with cause "x" gives
  // "Out of memory (x)."
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (cause != nullptr && cause[0] != '\0') {
    text += " (";
    text += cause;
    text += ")";
  }
  text += ".";
  return text;
}

}  // namespace vocabulor::run_messages
