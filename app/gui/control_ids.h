#pragma once

// Control ids of the main dialog. They stay below wxID_LOWEST, so they never
// meet the toolkit's own ids.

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
};

}  // namespace vocabulor
