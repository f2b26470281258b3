// Scaling a layout to the display's dpi.
#include "layout/scaled_layout.h"

#include <cmath>

namespace layout {

// Scales sizes, control positions and font heights from 96-DPI pixels, each value rounded by
// itself with halves away from zero: 10 at 120 DPI is 12.5 and gives 13, -10 gives -13.
int AtDpi(int value, int dpi) { return static_cast<int>(std::lround(static_cast<double>(value) * dpi / 96.0)); }

ScaledLayout ScaledTo(const WindowLayout& window, const ControlLayout* controls, int count, int dpi) {
  if (dpi <= 0) dpi = 96;
  ScaledLayout layout;
  layout.window = window;
  layout.window.outerWidth = AtDpi(window.outerWidth, dpi);
  layout.window.outerHeight = AtDpi(window.outerHeight, dpi);
  layout.controls.assign(controls, controls + count);
  layout.fonts.reserve(static_cast<std::size_t>(count));  // no reallocation: controls point into it
  for (ControlLayout& c : layout.controls) {
    c.left = AtDpi(c.left, dpi);
    c.top = AtDpi(c.top, dpi);
    c.width = AtDpi(c.width, dpi);
    c.height = AtDpi(c.height, dpi);
    if (!c.font) continue;
    // Each control gets its own copy, so a FontDesc shared by several controls is scaled once for
    // each and never twice over.
    layout.fonts.push_back(*c.font);
    layout.fonts.back().height = AtDpi(c.font->height, dpi);
    c.font = &layout.fonts.back();
  }
  return layout;
}

}  // namespace layout
