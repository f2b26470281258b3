// The pop-up is topmost so that it stays above the user's work; a message box the host shows on
// the same thread while it is open would then open beneath it. While the window exists, a
// thread hook raises every message box of the thread above it.
#pragma once
#include <windows.h>

namespace win32 {

// Owns the hook from the window's creation to its destruction.
class MessageBoxesAbove {
 public:
  MessageBoxesAbove();
  MessageBoxesAbove(const MessageBoxesAbove&) = delete;
  MessageBoxesAbove& operator=(const MessageBoxesAbove&) = delete;
  ~MessageBoxesAbove();
  // Unhooks now: the module is leaving while the window stays behind on another thread.
  void Release();

 private:
  HHOOK hook_;
};

}  // namespace win32
