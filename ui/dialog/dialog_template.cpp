/*
 * The main dialog's layout as one constant table, handed out as a span over storage that lasts for
 * the whole program, which each toolkit's dialog walks to create its controls in order. Its
 * addressed ids follow the same order as kControlsInTabOrder. Radio groups begin at the rows
 * flagged kStartsGroup. The progress bar and the status line share one rectangle (13, 135, 415 by
 * 14), and "&Open" lies inside it, so whatever shows or hides them decides which one is seen.
 */
#include "ui/dialog/dialog_template.h"

#include "ui/dialog/control_ids.h"

namespace vocabulor {
namespace {

using K = ControlKind;
// Labels and group boxes take this id, -1; the ids of control_ids.h all lie above 1000, so no
// addressed control can share it.
constexpr int kNoId = kTemplateNoId;

// The "..." buttons open a file chooser. The stop-list path and its button
// wait disabled until "&External file" is chosen. "&Open" lies over the right
// end of the status line, which holds its text in the middle, so that no
// control of the template moves for it.
constexpr ControlTemplate kControls[] = {
    {K::Label, kNoId, "Source", 13, 9, 23, 8, 0},
    {K::Edit, kIdSourcePath, "", 48, 7, 420, 12, 0},
    {K::Button, kIdSourceBrowse, "...", 472, 7, 14, 14, 0},
    {K::Label, kNoId, "Output", 13, 25, 20, 8, 0},
    {K::Edit, kIdOutputPath, "", 48, 23, 420, 12, 0},
    {K::Button, kIdOutputBrowse, "...", 472, 23, 14, 14, 0},
    {K::Label, kNoId, "Stop list", 13, 41, 25, 8, 0},
    {K::Edit, kIdStopListPath, "", 48, 39, 420, 12, kDisabled},
    {K::Button, kIdStopListBrowse, "...", 472, 39, 14, 14, kDisabled},
    {K::GroupBox, kNoId, "Word size", 13, 61, 89, 53, 0},
    {K::Label, kNoId, "Min", 19, 77, 18, 8, 0},
    {K::Edit, kIdMinEdit, "", 48, 75, 40, 12, kDigitsOnly},
    {K::Spin, kIdMinSpin, "", 88, 74, 10, 14, 0},
    {K::Label, kNoId, "Max", 19, 101, 14, 8, 0},
    {K::Edit, kIdMaxEdit, "", 48, 97, 40, 12, kDigitsOnly},
    {K::Spin, kIdMaxSpin, "", 88, 95, 10, 14, 0},
    {K::GroupBox, kNoId, "Word break", 109, 61, 89, 53, 0},
    {K::CheckBox, kIdBreakApostrophe, "&Apostrophe", 115, 75, 51, 8, 0},
    {K::CheckBox, kIdBreakHyphen, "&Hyphen", 115, 88, 40, 8, 0},
    {K::CheckBox, kIdBreakUnderscore, "Un&derscore", 115, 101, 52, 8, 0},
    {K::GroupBox, kNoId, "Stop words", 205, 61, 89, 53, 0},
    {K::Radio, kIdStopNone, "&None", 212, 74, 33, 10, kStartsGroup},
    {K::Radio, kIdStopInternal, "&Internal list", 212, 88, 47, 8, 0},
    {K::Radio, kIdStopExternal, "&External file", 212, 101, 50, 8, 0},
    {K::GroupBox, kNoId, "Output", 301, 61, 89, 53, 0},
    {K::CheckBox, kIdWordSize, "&Word size", 307, 75, 46, 8, 0},
    {K::CheckBox, kIdWordCount, "Word &count", 307, 88, 50, 8, 0},
    {K::CheckBox, kIdCaseInsensitive, "Case insensi&tive", 307, 101, 65, 8, 0},
    {K::GroupBox, kNoId, "Method", 397, 61, 89, 53, 0},
    {K::Radio, kIdMethodUnconcern, "&Unconcern", 405, 75, 49, 8, kStartsGroup},
    {K::Radio, kIdMethodStrong, "&Strong", 405, 88, 38, 8, kDisabled},
    {K::Radio, kIdMethodRigorously, "&Rigorously", 405, 101, 49, 8, kDisabled},
    {K::Label, kNoId, "Encoding", 13, 121, 32, 8, 0},
    {K::Radio, kIdEncodingAuto, "Auto", 48, 121, 40, 8, kStartsGroup},
    {K::Radio, kIdEncodingUtf8, "UTF-&8", 115, 121, 40, 8, 0},
    {K::Radio, kIdEncodingUtf16, "UTF-1&6", 160, 121, 40, 8, 0},
    {K::Radio, kIdEncodingWindows1252, "Windows-125&2", 212, 121, 62, 8, 0},
    {K::Radio, kIdEncodingAscii, "ASCII", 307, 121, 40, 8, 0},
    {K::ProgressBar, kIdProgress, "", 13, 135, 415, 14, 0},
    {K::DefaultButton, kIdGo, "&Go !", 436, 135, 50, 14, 0},
    {K::Button, kIdOpenList, "&Open", 386, 136, 40, 12, kHidden},
    {K::StatusLine, kIdStatusLine, kStatusLineText, 13, 135, 415, 14, kDisabled},
};

}  // namespace

// The span keeps the table's order, so position 0 is the first control created and the first in
// the tab order.
std::span<const ControlTemplate> main_dialog_template() { return kControls; }

}  // namespace vocabulor
