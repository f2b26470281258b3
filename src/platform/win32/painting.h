// How each self-drawn kind of control looks: shape boxes, labels, picture buttons, and the
// colours the system controls (edit box, check box) ask their parent for.
#pragma once
#include <windows.h>

#include "window_data.h"

namespace win32 {

void PaintShapeBox(HWND box);
void PaintLabel(HWND label);
void DrawPictureButton(WindowData& data, const DRAWITEMSTRUCT& item);
void EraseWindowBackground(WindowData& data, HWND window, HDC dc);
// WM_CTLCOLORSTATIC / WM_CTLCOLOREDIT: the brush for the child, its colours set on dc.
HBRUSH ChildColours(WindowData& data, HWND child, HDC dc);

}  // namespace win32
