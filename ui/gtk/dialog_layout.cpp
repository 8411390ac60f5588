/*
 * Turns a dialog template's rectangles, in dialog units, into pixel rectangles and a client size.
 * Each axis is handled on its own. Every distinct template edge gets a pixel position, and the
 * positions are assigned in increasing order so that each gap keeps its converted width and each
 * control reaches its minimum size. fit_layout repeats this under a smaller scale of the unit
 * conversion, across first and then down, until the client fits the room. centre_labels_on_rows
 * adjusts a finished layout.
 */
#include "ui/gtk/dialog_layout.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <set>

namespace vocabulor {
namespace {

// One control's extent on one axis in dialog units, with the least pixel length it must get.
struct Span {
  int start;
  int end;
  int minimum;
};

// Pixel position of every template edge on one axis, from 0 to `extent`.
std::map<int, int> stretch_axis(const std::vector<Span>& spans, int extent,
                                const std::function<int(int)>& to_pixels) {
  std::set<int> edges{0, extent};
  for (const Span& span : spans) {
    edges.insert(span.start);
    edges.insert(span.end);
  }
  std::map<int, int> pixels;
  int previous = *edges.begin();
  pixels[previous] = to_pixels(previous);
  for (int edge : edges) {
    if (edge == previous) continue;
    // Edges are visited in increasing order, so every span ending here already has its start
    // placed. Example: with a conversion that doubles units, edges 0, 10 and 50, and a span from
    // 10 to 50 with minimum 100, edge 10 lands at 20. Edge 50 lands at 20 + 80 = 100, which the
    // span raises to 20 + 100 = 120.
    int position = pixels[previous] + to_pixels(edge) - to_pixels(previous);
    for (const Span& span : spans) {
      if (span.end == edge) position = std::max(position, pixels[span.start] + span.minimum);
    }
    pixels[edge] = position;
    previous = edge;
  }
  return pixels;
}

}  // namespace

StretchedLayout stretch_layout(std::span<const wxRect> template_rects,
                               std::span<const wxSize> minimum, wxSize template_size,
                               const DialogUnitsToPixels& to_pixels) {
  assert(template_rects.size() == minimum.size());
  std::vector<Span> horizontal;
  std::vector<Span> vertical;
  for (size_t i = 0; i < template_rects.size(); ++i) {
    const wxRect& r = template_rects[i];
    assert(r.x >= 0 && r.y >= 0);
    horizontal.push_back({r.x, r.x + r.width, minimum[i].x});
    vertical.push_back({r.y, r.y + r.height, minimum[i].y});
  }
  auto x_pixels = stretch_axis(horizontal, template_size.x,
                               [&](int x) { return to_pixels(wxPoint(x, 0)).x; });
  auto y_pixels = stretch_axis(vertical, template_size.y,
                               [&](int y) { return to_pixels(wxPoint(0, y)).y; });

  StretchedLayout layout;
  for (const wxRect& r : template_rects) {
    int left = x_pixels[r.x];
    int top = y_pixels[r.y];
    layout.rects.emplace_back(left, top, x_pixels[r.x + r.width] - left,
                              y_pixels[r.y + r.height] - top);
  }
  layout.client = wxSize(x_pixels[template_size.x], y_pixels[template_size.y]);
  return layout;
}

namespace {

struct Scale {
  double x = 1.0;
  double y = 1.0;
};

StretchedLayout scaled_layout(std::span<const wxRect> template_rects, std::span<const wxSize> best,
                              wxSize template_size, const DialogUnitsToPixels& to_pixels,
                              Scale scale) {
  // Converts, then scales, rounding halves up; for example, 37 pixels at scale 0.5 gives 19.
  auto scaled = [&](const wxPoint& at) {
    wxPoint pixels = to_pixels(at);
    return wxPoint(static_cast<int>(pixels.x * scale.x + 0.5),
                   static_cast<int>(pixels.y * scale.y + 0.5));
  };
  std::vector<wxSize> minimum;
  for (size_t i = 0; i < template_rects.size(); ++i) {
    wxPoint size = scaled(wxPoint(template_rects[i].width, template_rects[i].height));
    // A control keeps the larger of its best size and its scaled template size, so scaling shrinks
    // it only down to its best size.
    minimum.emplace_back(std::max(best[i].x, size.x), std::max(best[i].y, size.y));
  }
  return stretch_layout(template_rects, minimum, template_size, scaled);
}

// The largest scale in [lowest, 1] for which `fits` holds, to within 1/1024;
// `lowest` when none does. `fits` grows no truer as the scale grows.
template <typename Fits>
double largest_fitting_scale(double lowest, const Fits& fits) {
  if (fits(1.0)) return 1.0;
  double low = lowest;
  double high = 1.0;
  // Bisection halves the interval at each step, so starting from 1/16 it takes ten steps to get
  // within 1/1024; low moves only to scales that fitted.
  while (high - low > 1.0 / 1024) {
    double middle = (low + high) / 2;
    (fits(middle) ? low : high) = middle;
  }
  return low;
}

}  // namespace

StretchedLayout fit_layout(std::span<const wxRect> template_rects, std::span<const wxSize> best,
                           wxSize template_size, const DialogUnitsToPixels& to_pixels,
                           wxSize room) {
  assert(template_rects.size() == best.size());
  // Below this the template's gaps are gone; only the controls' own sizes remain.
  constexpr double kLowest = 1.0 / 16;
  Scale scale;
  // The width is fitted with the height unscaled. The height is then searched with the fitted
  // width in place, and the final layout is rebuilt with both.
  scale.x = largest_fitting_scale(kLowest, [&](double x) {
    return scaled_layout(template_rects, best, template_size, to_pixels, {x, 1.0}).client.x <=
           room.x;
  });
  scale.y = largest_fitting_scale(kLowest, [&](double y) {
    return scaled_layout(template_rects, best, template_size, to_pixels, {scale.x, y}).client.y <=
           room.y;
  });
  return scaled_layout(template_rects, best, template_size, to_pixels, scale);
}

void centre_labels_on_rows(std::span<const wxRect> template_rects,
                           const std::vector<bool>& is_label, std::vector<wxRect>& rects) {
  for (size_t i = 0; i < template_rects.size(); ++i) {
    if (!is_label[i]) continue;
    const wxRect& label = template_rects[i];
    for (size_t j = i + 1; j < template_rects.size(); ++j) {
      const wxRect& partner = template_rects[j];
      // A partner is the first later non-label that starts at or after the label's right edge and
      // whose template height covers the label's. GetRight is x + width - 1, so a one-unit overlap
      // still counts.
      bool on_row = !is_label[j] && partner.x >= label.GetRight() &&
                    partner.y <= label.y && partner.GetBottom() >= label.GetBottom();
      if (!on_row) continue;
      if (rects[i].height <= rects[j].height) {
        // Centres only when the label is no taller than its partner; for example, a 14-pixel label
        // beside a 24-pixel edit at y 100 moves to y 105. The search stops at the first partner
        // either way.
        rects[i].y = rects[j].y + (rects[j].height - rects[i].height) / 2;
      }
      break;
    }
  }
}

}  // namespace vocabulor
