// What one reminder window keeps beside its child windows: the events, the colours and
// pictures by control, and the GDI objects it owns. The top-level window owns it through
// GWLP_USERDATA from WM_NCCREATE to WM_NCDESTROY.
#pragma once
#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "owners.h"
#include "stacking.h"
#include "platform/ui.h"

namespace win32 {

extern const wchar_t kWindowClass[];  // L"RemindWindow": the host and the tests find it by this
extern const wchar_t kShapeClass[];
extern const wchar_t kLabelClass[];

struct ControlData {
  const ControlLayout* layout = nullptr;
  HWND hwnd = nullptr;  // none for timers
  RECT clientRect{};  // in the top-level window's client area
  std::uint32_t colours[4] = {kDefaultColour, kDefaultColour, kDefaultColour, kDefaultColour};
  Picture pictures[3];  // by Look
  bool hot = false;
};

struct WindowData {
  UiEvents events{};  // zero until the controls exist, so a failed load raises nothing
  std::uint32_t background = kDefaultColour;
  std::vector<ControlData> controls;
  std::vector<Font> fonts;
  std::map<COLORREF, Brush> brushes;
  HWND tooltip = nullptr;
  MessageBoxesAbove messageBoxesAbove;

  ControlData* control(int id);
  HBRUSH BrushOf(COLORREF colour);
};

WindowData* DataOf(HWND window);  // the top-level window's; nullptr when it is not one of ours
WindowData* DataOfChild(HWND child);  // through the child's parent
ControlData* ControlOf(HWND child);

// Colours with the system's default filled in for kDefaultColour.
COLORREF WindowBackground(const WindowData& data);
COLORREF ControlColour(const WindowData& data, const ControlData& control, ColourRole role);
COLORREF LookColour(const ControlData& control, Look look);
// What lies beneath a control that paints no background: the fill of the topmost shape box
// under its centre, else the window's background.
COLORREF ColourBeneath(const WindowData& data, const ControlData& control);

}  // namespace win32
