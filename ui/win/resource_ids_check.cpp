// The resource script and the shared dialog logic name the same controls.

#include "ui/dialog/control_ids.h"
#include "ui/win/resource_ids.h"

namespace vocabulor {

// Each assertion stops the build when a resource macro and the shared id of the same control
// differ, so the ids the dialog logic uses reach the controls the resource script creates.
static_assert(IDC_SOURCE_BROWSE == kIdSourceBrowse);
static_assert(IDC_OUTPUT_BROWSE == kIdOutputBrowse);
// spin_of in WinControls pairs kIdMinEdit with kIdMinSpin, so both pairs must match for the spin
// to follow the edit.
static_assert(IDC_MIN_EDIT == kIdMinEdit);
static_assert(IDC_MIN_SPIN == kIdMinSpin);
static_assert(IDC_MAX_EDIT == kIdMaxEdit);
static_assert(IDC_MAX_SPIN == kIdMaxSpin);
static_assert(IDC_BREAK_APOSTROPHE == kIdBreakApostrophe);
static_assert(IDC_BREAK_HYPHEN == kIdBreakHyphen);
static_assert(IDC_STOP_INTERNAL == kIdStopInternal);
static_assert(IDC_STOP_EXTERNAL == kIdStopExternal);
static_assert(IDC_WORD_SIZE == kIdWordSize);
static_assert(IDC_WORD_COUNT == kIdWordCount);
static_assert(IDC_METHOD_UNCONCERN == kIdMethodUnconcern);
static_assert(IDC_METHOD_RIGOROUSLY == kIdMethodRigorously);
static_assert(IDC_SOURCE_PATH == kIdSourcePath);
static_assert(IDC_OUTPUT_PATH == kIdOutputPath);
static_assert(IDC_STOP_LIST_PATH == kIdStopListPath);
static_assert(IDC_STOP_LIST_BROWSE == kIdStopListBrowse);
// WinControls sends the progress-bar messages to kIdProgress.
static_assert(IDC_PROGRESS == kIdProgress);
// WinMainDialog::OnCommand starts a run on a click with kIdGo, so a mismatch here would leave the
// button doing nothing.
static_assert(IDC_GO == kIdGo);
static_assert(IDC_STATUS_LINE == kIdStatusLine);
static_assert(IDC_CASE_INSENSITIVE == kIdCaseInsensitive);
static_assert(IDC_BREAK_UNDERSCORE == kIdBreakUnderscore);
static_assert(IDC_METHOD_STRONG == kIdMethodStrong);
static_assert(IDC_STOP_NONE == kIdStopNone);
static_assert(IDC_OPEN_LIST == kIdOpenList);
static_assert(IDC_ENCODING_AUTO == kIdEncodingAuto);
static_assert(IDC_ENCODING_UTF8 == kIdEncodingUtf8);
static_assert(IDC_ENCODING_UTF16 == kIdEncodingUtf16);
static_assert(IDC_ENCODING_WINDOWS1252 == kIdEncodingWindows1252);
static_assert(IDC_ENCODING_ASCII == kIdEncodingAscii);

}  // namespace vocabulor
