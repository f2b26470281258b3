// The clipboard's two text formats for the content box's copy.
#include "clipboard.h"

#include <cstring>

#include "text.h"

namespace win32 {
namespace {

class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  explicit operator bool() const { return open_; }

 private:
  bool open_;
};

// The clipboard owns the memory once SetClipboardData takes it; until then it is freed here.
bool Put(UINT format, const void* bytes, std::size_t size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return false;
  void* at = GlobalLock(memory);
  if (!at) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(at, bytes, size);
  GlobalUnlock(memory);
  if (SetClipboardData(format, memory)) return true;
  GlobalFree(memory);
  return false;
}

}  // namespace

bool CopyText(HWND owner, const std::wstring& text) {
  const std::string gbk = GbkFromWide(text.data(), text.size());
  const OpenedClipboard clipboard(owner);
  if (!clipboard || !EmptyClipboard()) return false;
  const bool wide = Put(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  const bool narrow = Put(CF_TEXT, gbk.c_str(), gbk.size() + 1);
  return wide && narrow;
}

}  // namespace win32
