// Text onto the clipboard as a read-only edit box puts it there.
#pragma once
#include <windows.h>

#include <string>

namespace win32 {

// CF_UNICODETEXT and CF_TEXT in GBK, both set explicitly: what the system would make of the
// first follows the clipboard's locale, not the module's code page. owner opens the clipboard.
bool CopyText(HWND owner, const std::wstring& text);

}  // namespace win32
