// The layout at the display's scale: a DPI-aware host gets a window of the right size with crisp
// text instead of one of 96-DPI pixels. At 96 DPI it is the layout table itself.
#include <cmath>

#include "window/layout.h"

namespace window {

int Scaled(int value, int dpi) { return static_cast<int>(std::lround(static_cast<double>(value) * dpi / 96.0)); }

ScaledLayout LayoutFor(int dpi) {
  if (dpi <= 0) dpi = 96;
  ScaledLayout layout;
  layout.window = kWindowLayout;
  layout.window.outerWidth = Scaled(kWindowLayout.outerWidth, dpi);
  layout.window.outerHeight = Scaled(kWindowLayout.outerHeight, dpi);
  layout.controls.assign(kControls, kControls + kControlCount);
  layout.fonts.reserve(static_cast<std::size_t>(kControlCount));  // no reallocation: controls point into it
  for (ControlLayout& c : layout.controls) {
    c.left = Scaled(c.left, dpi);
    c.top = Scaled(c.top, dpi);
    c.width = Scaled(c.width, dpi);
    c.height = Scaled(c.height, dpi);
    if (!c.font) continue;
    layout.fonts.push_back(*c.font);
    layout.fonts.back().height = Scaled(c.font->height, dpi);
    c.font = &layout.fonts.back();
  }
  return layout;
}

}  // namespace window
