// Building the reminder window's children from the layout table.
#pragma once
#include <windows.h>

#include <string>

#include "window_data.h"

namespace win32 {

// Every control of the table as a child of window, flat, at its position in the client area;
// false when one could not be made.
bool CreateControls(HWND window, WindowData& data, const ControlLayout* controls, int count);
void StartTimers(HWND window, const WindowData& data);
// The tooltip of one of window's controls; an empty text takes it away.
void SetTooltip(HWND window, WindowData& data, HWND control, std::wstring text);

}  // namespace win32
