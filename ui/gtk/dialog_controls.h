#pragma once

// Creates the controls of a dialog template as children of `parent`, in
// template order (the tab order), with their ids, texts, kinds, radio groups
// and initial enabled state, and places them: at the template's dialog units
// where the toolkit's controls fit, on a stretched grid where they need more
// room, on a narrower grid where the client size would exceed `room`. Sets
// the parent's client size to match.

#include <wx/window.h>

#include <span>
#include <vector>

#include "ui/dialog/dialog_template.h"

namespace vocabulor {

// The created controls, one per template row, in template order.
std::vector<wxWindow*> create_template_controls(wxWindow& parent,
                                                std::span<const ControlTemplate> controls);

void layout_template_controls(wxWindow& parent, std::span<const ControlTemplate> controls,
                              const std::vector<wxWindow*>& windows, wxSize room);

}  // namespace vocabulor
