#include "ui/win/win_file_chooser.h"

#include <commdlg.h>

#include <cstring>

namespace vocabulor {

std::optional<std::string> choose_file(HWND owner, FileChoice choice, const char* title,
                                       const std::string& current) {
  char path[MAX_PATH] = {};
  if (current.size() < sizeof path) std::memcpy(path, current.data(), current.size());

  OPENFILENAMEA request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.lpstrFilter = "Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
  request.nFilterIndex = 1;
  request.lpstrFile = path;
  request.nMaxFile = sizeof path;
  request.lpstrTitle = title;
  request.lpstrDefExt = "txt";
  // The dialog must not change the process's current directory: relative
  // paths typed later mean what they meant before.
  request.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  BOOL chosen = FALSE;
  if (choice == FileChoice::Open) {
    request.Flags |= OFN_FILEMUSTEXIST;
    chosen = GetOpenFileNameA(&request);
  } else {
    request.Flags |= OFN_OVERWRITEPROMPT;
    chosen = GetSaveFileNameA(&request);
  }
  if (!chosen) return std::nullopt;
  return std::string(path);
}

}  // namespace vocabulor
