#include "ui/win/win_file_chooser.h"

#include <commdlg.h>

#include "support/wide_text_win.h"

namespace vocabulor {

std::optional<std::string> choose_file(HWND owner, FileChoice choice, const char* title,
                                       const std::string& current, const std::string& folder) {
  wchar_t path[MAX_PATH] = {};
  std::wstring start;
  if (utf8_to_wide(current, &start) && start.size() < MAX_PATH) start.copy(path, start.size());
  std::wstring caption;
  utf8_to_wide(title, &caption);
  std::wstring start_folder;
  utf8_to_wide(folder, &start_folder);

  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.lpstrFilter = L"All files (*.*)\0*.*\0Text files (*.txt)\0*.txt\0";
  if (!start_folder.empty()) request.lpstrInitialDir = start_folder.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = path;
  request.nMaxFile = MAX_PATH;
  request.lpstrTitle = caption.c_str();
  request.lpstrDefExt = L"txt";
  // The dialog must not change the process's current directory: relative
  // paths typed later mean what they meant before.
  request.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  BOOL chosen = FALSE;
  if (choice == FileChoice::Open) {
    request.Flags |= OFN_FILEMUSTEXIST;
    chosen = GetOpenFileNameW(&request);
  } else {
    request.Flags |= OFN_OVERWRITEPROMPT;
    chosen = GetSaveFileNameW(&request);
  }
  // A name the system gives is whole UTF-16; one that is not is no name.
  std::string chosen_path;
  if (!chosen || !wide_to_utf8(path, &chosen_path)) return std::nullopt;
  return chosen_path;
}

}  // namespace vocabulor
