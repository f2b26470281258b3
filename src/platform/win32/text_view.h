// The content box: a read-only text view of the module's own. The system's edit control wraps
// its whole text again at every change and scroll-bar decision, which under Wine grows with the
// square of the length (and so does a RichEdit's); this view breaks the lines once per text or
// width and paints only the lines on screen, so a content of megabytes opens as fast as a short one.
#pragma once
#include <windows.h>

#include <string>

namespace win32 {

extern const wchar_t kTextViewClass[];  // L"RemindTextView"

// Its window text is the whole text shown; created with WS_VSCROLL, it shows the bar only while
// the text is longer than the box. lpCreateParams, when not null, is the wide text of the label
// that names it: a shown text that begins with it keeps it out of selection and copy. It answers
// as a read-only edit control: WM_COPY, EM_SETSEL, EM_GETSEL, EM_GETFIRSTVISIBLELINE,
// EM_GETLINECOUNT, EM_LINEINDEX, EM_LINEFROMCHAR, and WM_GETOBJECT with the text role.
LRESULT CALLBACK TextViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam);

// What screen readers are told: the label's text, and the shown text after it.
std::wstring TextViewLabel(HWND view);
std::wstring TextViewContent(HWND view);

}  // namespace win32
