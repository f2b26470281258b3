// The content box: a read-only text view of the module's own. The system's edit control wraps
// its whole text again at every change and scroll-bar decision, which under Wine grows with the
// square of the length; this view breaks the lines once per text or width and paints only the
// lines on screen, so a content of megabytes opens as fast as a short one.
#pragma once
#include <windows.h>

namespace win32 {

extern const wchar_t kTextViewClass[];  // L"RemindTextView"

// Its window text is the whole text shown; created with WS_VSCROLL, it shows the bar only while
// the text is longer than the box. Answers EM_GETFIRSTVISIBLELINE, EM_GETLINECOUNT and
// EM_LINEINDEX as an edit control does, for automation and the tests.
LRESULT CALLBACK TextViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace win32
