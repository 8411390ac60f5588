#pragma once

// Places template controls in pixels. The template's dialog units, converted
// for the dialog's font, give each control's place; where a control needs
// more room than that (the toolkit's controls are often taller and wider than
// the template assumes), the template's grid is stretched on that axis.

#include <wx/gdicmn.h>

#include <functional>
#include <span>
#include <vector>

namespace vocabulor {

struct StretchedLayout {
  std::vector<wxRect> rects;  // pixels, one per template rectangle
  wxSize client;              // the dialog's client size
};

// Converts a template position (dialog units) to pixels.
using DialogUnitsToPixels = std::function<wxPoint(const wxPoint&)>;

// Each axis is mapped by a monotone function over the template's edges: two
// neighbouring edges stay at least their converted distance apart, and every
// control spans at least its `minimum` size. Controls that do not overlap in
// the template therefore do not overlap on screen, and a group box still
// holds what it held in the template.
StretchedLayout stretch_layout(std::span<const wxRect> template_rects,
                               std::span<const wxSize> minimum, wxSize template_size,
                               const DialogUnitsToPixels& to_pixels);

// The layout of stretch_layout with the dialog units scaled down, on each
// axis separately, as little as needed for the client size to fit `room`:
// the gaps and the controls that have room to spare (the long path edits)
// give up their width first, and no control gets less than its `best` size.
// When even that does not fit, the narrowest such layout.
StretchedLayout fit_layout(std::span<const wxRect> template_rects, std::span<const wxSize> best,
                           wxSize template_size, const DialogUnitsToPixels& to_pixels,
                           wxSize room);

// Moves each label (as flagged in `is_label`) down to the vertical centre of
// the control that follows it on its row, when the template places the label
// within that control's height.
void centre_labels_on_rows(std::span<const wxRect> template_rects,
                           const std::vector<bool>& is_label, std::vector<wxRect>& rects);

}  // namespace vocabulor
