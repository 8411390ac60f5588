#pragma once

// The program's arguments and its messages to standard error as UTF-8, the
// one text encoding of the program, whatever the system's own.

#include <string>
#include <vector>

namespace vocabulor {

// The arguments of main as UTF-8 text, argv[0] first. POSIX: argv as it is
// (names are bytes there). Windows: the wide command line that the system
// keeps, split as CommandLineToArgvW splits it and converted exactly, so that
// a name outside the code page arrives as typed. False, with `error` naming
// the argument, when one cannot be converted (a lone surrogate).
bool command_line_utf8(int argc, char** argv, std::vector<std::string>* arguments,
                       std::string* error);

// Writes UTF-8 text to standard error. A file or a pipe gets the bytes as
// they are; a Windows console gets the same characters through its wide
// output, whatever its code page.
void write_to_standard_error(const char* text);

}  // namespace vocabulor
