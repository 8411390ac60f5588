#pragma once

// Text crosses into Windows as UTF-16 and comes back as UTF-8, exactly: a
// conversion that would have to guess (bytes that are not UTF-8, a lone
// surrogate) fails instead of yielding a look-alike. For the Windows parts
// of support/ and for the Windows dialog; nothing else sees UTF-16.

#include <string>
#include <string_view>

#include "support/status.h"

namespace vocabulor {

// UTF-8 to UTF-16. False, with *wide emptied, for bytes that are not UTF-8.
bool utf8_to_wide(std::string_view text, std::wstring* wide);
// UTF-16 to UTF-8. False, with *text emptied, for a lone surrogate.
bool wide_to_utf8(std::wstring_view wide, std::string* text);

// A path for the system's wide calls: the UTF-8 name exactly as given. A
// name that is not UTF-8 fails (ERROR_NO_UNICODE_TRANSLATION, with its own
// text) and never reaches the system; a null path fails as a bad parameter.
Status wide_path(const char* path, std::wstring* wide);

}  // namespace vocabulor
