// Finding a window's state from any of its windows, and resolving default colours to the
// system's colour for that kind of control.
#include "window_data.h"

#include "guarded_proc.h"

namespace win32 {

// Leads from a window handle to the state kept with its top-level window, and from a colour
// setting to a real COLORREF. A child's handle goes through its parent to the WindowData, where
// the child's dialog id picks its ControlData; a miss gives nullptr. An unset fill takes the
// colour beneath it, which may be unset too, so ControlColour, DefaultColour and ColourBeneath
// call one another until a set fill or the window background ends the chain.
const wchar_t kWindowClass[] = L"RemindWindow";
const wchar_t kShapeClass[] = L"RemindShapeBox";
const wchar_t kLabelClass[] = L"RemindLabel";

ControlData* WindowData::control(int id) {
  for (ControlData& c : controls)
    if (c.layout && c.layout->id == id) return &c;
  return nullptr;
}

// The map keeps owning the brush, so a caller must not delete the handle; repeated paints in one
// colour share it.
HBRUSH WindowData::BrushOf(COLORREF colour) {
  auto found = brushes.find(colour);
  if (found != brushes.end()) return found->second.get();
  return brushes.emplace(colour, Brush(CreateSolidBrush(colour))).first->second.get();
}

WindowData* DataOf(HWND window) {
  if (!window) return nullptr;
  wchar_t name[32] = {};
  // GWLP_USERDATA means something else on other window classes, so the class is checked before the
  // cast.
  if (!GetClassNameW(window, name, 32) || lstrcmpW(name, kWindowClass) != 0) return nullptr;
  return reinterpret_cast<WindowData*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

WindowData* DataOfChild(HWND child) { return DataOf(GetParent(child)); }

void ReportProcFailure(HWND window, const char* what) noexcept {
  WindowData* data = DataOf(window);
  // The window may be the top-level one or a child, so its parent is tried second.
  if (!data) data = DataOfChild(window);
  if (data && data->events.failed) data->events.failed(data->events.context, what);
}

ControlData* ControlOf(HWND child) {
  WindowData* data = DataOfChild(child);
  return data ? data->control(GetDlgCtrlID(child)) : nullptr;
}

COLORREF WindowBackground(const WindowData& data) {
  return data.background == kDefaultColour ? GetSysColor(COLOR_BTNFACE) : data.background;
}

namespace {

COLORREF DefaultColour(const WindowData& data, const ControlData& control, ColourRole role) {
  switch (role) {
    case ColourRole::Text: return GetSysColor(COLOR_BTNTEXT);
    case ColourRole::Border: return GetSysColor(COLOR_BTNSHADOW);
    case ColourRole::Fill: return ColourBeneath(data, control);
    case ColourRole::Background: break;
  }
  return control.layout->kind == ControlKind::EditBox ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
}

// Right and bottom are exclusive: with left 0 and right 10, x = 9 is inside and 10 is not.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

COLORREF ControlColour(const WindowData& data, const ControlData& control, ColourRole role) {
  std::uint32_t colour = control.colours[static_cast<int>(role)];
  return colour == kDefaultColour ? DefaultColour(data, control, role) : colour;
}

COLORREF LookColour(const ControlData& control, Look look) {
  const std::uint32_t colour = control.layout->looks[static_cast<int>(look)];
  return colour == kDefaultColour ? GetSysColor(COLOR_BTNFACE) : colour;
}

COLORREF ColourBeneath(const WindowData& data, const ControlData& control) {
  const POINT centre = {(control.clientRect.left + control.clientRect.right) / 2,
                        (control.clientRect.top + control.clientRect.bottom) / 2};
  // Shape boxes come first in the table and later ones lie above earlier ones.
  const ControlData* beneath = nullptr;
  for (const ControlData& c : data.controls) {
    // Compares addresses, so control must be an element of data.controls, not a copy. Stopping
    // here leaves only earlier boxes, which makes the recursion through Fill end.
    if (&c == &control) break;
    if (c.layout->kind == ControlKind::ShapeBox && c.layout->visible && Contains(c.clientRect, centre)) beneath = &c;
  }
  if (!beneath) return WindowBackground(data);
  return ControlColour(data, *beneath, ColourRole::Fill);
}

}  // namespace win32
