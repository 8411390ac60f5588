#pragma once

// Control ids of the main dialog, shared by every toolkit's dialog. They stay
// below wxID_LOWEST, so they never meet wxWidgets' own ids.

#include <span>

namespace vocabulor {

enum ControlId : int {
  kIdSourceBrowse = 1003,
  kIdOutputBrowse = 1005,
  kIdMinEdit = 1017,
  kIdMinSpin = 1018,
  kIdMaxEdit = 1019,
  kIdMaxSpin = 1020,
  kIdBreakApostrophe = 1021,
  kIdBreakHyphen = 1022,
  kIdStopInternal = 1024,
  kIdStopExternal = 1025,
  kIdWordSize = 1026,
  kIdWordCount = 1027,
  kIdMethodUnconcern = 1028,
  kIdMethodRigorously = 1029,
  kIdSourcePath = 1030,
  kIdOutputPath = 1031,
  kIdStopListPath = 1032,
  kIdStopListBrowse = 1033,
  kIdProgress = 1034,
  kIdGo = 1035,
  kIdStatusLine = 1036,
  kIdCaseInsensitive = 1037,
  kIdBreakUnderscore = 1038,
  kIdMethodStrong = 1039,
  kIdStopNone = 1040,
  // Beside the template's own: opens the written list, over the status line's
  // right end, shown after a completed run.
  kIdOpenList = 1041,
  // How the source is read, below the group boxes.
  kIdEncodingAuto = 1042,
  kIdEncodingUtf8 = 1043,
  kIdEncodingUtf16 = 1044,
  kIdEncodingWindows1252 = 1045,
  kIdEncodingAscii = 1046,
};

// Every control with an id, in tab order.
inline constexpr int kControlsInTabOrder[] = {
    kIdSourcePath,     kIdSourceBrowse,     kIdOutputPath,      kIdOutputBrowse,
    kIdStopListPath,   kIdStopListBrowse,   kIdMinEdit,         kIdMinSpin,
    kIdMaxEdit,        kIdMaxSpin,          kIdBreakApostrophe, kIdBreakHyphen,
    kIdBreakUnderscore, kIdStopNone,        kIdStopInternal,    kIdStopExternal,
    kIdWordSize,       kIdWordCount,        kIdCaseInsensitive, kIdMethodUnconcern,
    kIdMethodStrong,   kIdMethodRigorously, kIdEncodingAuto,    kIdEncodingUtf8,
    kIdEncodingUtf16,  kIdEncodingWindows1252, kIdEncodingAscii, kIdProgress,
    kIdGo,             kIdOpenList,         kIdStatusLine,
};

// The radio groups, each button at its radio index.
inline constexpr int kStopWordsGroup[] = {kIdStopNone, kIdStopInternal, kIdStopExternal};
inline constexpr int kMethodGroup[] = {kIdMethodUnconcern, kIdMethodStrong, kIdMethodRigorously};
// Auto, UTF-8, UTF-16, Windows-1252, ASCII (kEncodingChoices in main_dialog_logic.h).
inline constexpr int kEncodingGroup[] = {kIdEncodingAuto, kIdEncodingUtf8, kIdEncodingUtf16,
                                         kIdEncodingWindows1252, kIdEncodingAscii};

// The radio group that holds `id`, empty when none does.
constexpr std::span<const int> radio_group_of(int id) {
  for (std::span<const int> group : {std::span<const int>(kStopWordsGroup), std::span<const int>(kMethodGroup),
                                     std::span<const int>(kEncodingGroup)}) {
    for (int member : group) {
      if (member == id) return group;
    }
  }
  return {};
}

}  // namespace vocabulor
