// The content box's caret and selection, as a read-only edit box has them: moved by the
// navigation keys, extended with Shift, set by EM_SETSEL, never reaching into the caption.
#pragma once
#include <windows.h>

#include <string>

#include "text_view_state.h"

namespace win32 {

void ResetSelection(TextView& v);  // a caret at the content's start, nothing selected
// Clamps both ends to the content and repaints; the view does not scroll, as with EM_SETSEL.
void Select(HWND view, TextView& v, std::size_t anchor, std::size_t caret);
void SelectAll(HWND view, TextView& v);
std::wstring SelectedText(const TextView& v);
// Arrows (Ctrl: by word), Home/End (Ctrl: the whole text's), PgUp/PgDn; Shift extends. False for other keys.
bool OnCaretKey(HWND view, TextView& v, WPARAM key);
std::size_t LineOf(const TextView& v, std::size_t position);
// The system caret follows the focus; its place in client coordinates, off the box when scrolled away.
void FocusCaret(HWND view, TextView& v, bool focused);
void PlaceCaret(HWND view, TextView& v);
POINT CaretPoint(HWND view, TextView& v);

}  // namespace win32
