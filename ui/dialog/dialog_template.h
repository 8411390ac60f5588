#pragma once

// The main dialog's template: every control with its kind, id, text, place
// and size in dialog units, in creation order, which is also the tab order.

#include <span>

namespace vocabulor {

enum class ControlKind {
  Label,          // static text, left-aligned
  Edit,           // single-line text
  Button,         // push button
  DefaultButton,  // push button pressed by Enter
  GroupBox,
  Spin,           // up-down arrows for the edit before it
  CheckBox,
  Radio,
  ProgressBar,
  StatusLine,     // static text, centred, sunken, greyed
};

enum ControlFlag : unsigned {
  kDisabled = 1u << 0,
  kStartsGroup = 1u << 1,  // a radio button that starts a new group
  kDigitsOnly = 1u << 2,
  kHidden = 1u << 3,
};

struct ControlTemplate {
  ControlKind kind;
  int id;  // kTemplateNoId for the labels and group boxes
  const char* text;
  int x;
  int y;
  int width;
  int height;
  unsigned flags;
};

// The id of the controls that are never addressed (the same value as the
// toolkits' "any id").
inline constexpr int kTemplateNoId = -1;
inline constexpr int kTemplateWidth = 494;
inline constexpr int kTemplateHeight = 156;
inline constexpr const char* kDialogCaption = "Vocabulor";
inline constexpr const char* kStatusLineText =
    "Vocabulor: distinct words in order of first appearance";

std::span<const ControlTemplate> main_dialog_template();

}  // namespace vocabulor
