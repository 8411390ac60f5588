#pragma once

// Control ids of the main dialog, shared by every toolkit's dialog. They stay
// below wxID_LOWEST, so they never meet wxWidgets' own ids.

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
};

// Every control with an id, in tab order.
inline constexpr int kControlsInTabOrder[] = {
    kIdSourcePath,     kIdSourceBrowse,     kIdOutputPath,      kIdOutputBrowse,
    kIdStopListPath,   kIdStopListBrowse,   kIdMinEdit,         kIdMinSpin,
    kIdMaxEdit,        kIdMaxSpin,          kIdBreakApostrophe, kIdBreakHyphen,
    kIdBreakUnderscore, kIdStopNone,        kIdStopInternal,    kIdStopExternal,
    kIdWordSize,       kIdWordCount,        kIdCaseInsensitive, kIdMethodUnconcern,
    kIdMethodStrong,   kIdMethodRigorously, kIdProgress,        kIdGo,
    kIdOpenList,       kIdStatusLine,
};

// The two radio groups, each button at its radio index.
inline constexpr int kStopWordsGroup[] = {kIdStopNone, kIdStopInternal, kIdStopExternal};
inline constexpr int kMethodGroup[] = {kIdMethodUnconcern, kIdMethodStrong, kIdMethodRigorously};

}  // namespace vocabulor
