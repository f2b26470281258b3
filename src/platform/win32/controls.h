// Building the reminder window's children from the layout table.
#pragma once
#include <windows.h>

#include "window_data.h"

namespace win32 {

// Every control of the table as a child of window, flat, at its position in the client area;
// false when one could not be made.
bool CreateControls(HWND window, WindowData& data, const ControlSpec* controls, int count);
void StartTimers(HWND window, const WindowData& data);

}  // namespace win32
