/*
 * On POSIX, arguments are copied as raw bytes and messages written straight to stderr; conversion
 * never fails, so `error` stays untouched.
 */
#include <cstdio>

#include "support/command_line.h"

namespace vocabulor {

bool command_line_utf8(int argc, char** argv, std::vector<std::string>* arguments, std::string*) {
  arguments->assign(argv, argv + argc);
  return true;
}

void write_to_standard_error(const char* text) { fputs(text, stderr); }

}  // namespace vocabulor
