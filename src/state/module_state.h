// The module-wide record, passed by reference inward: the window's routines share it, posting
// never touches it. The boundary holds the one instance; nothing below reaches it as a global.
#pragma once
#include <cstdint>
#include <string>

#include "db/result_set.h"
#include "db/session.h"
#include "host/host_api.h"
#include "layout/scaled_layout.h"
#include "platform/system.h"

struct ModuleState {
  ConnectionHandle connection;  // of the last accepted 外部接口_提醒
  std::string employeeNo;  // the window's user
  db::Session session;  // of connection, asked by that call; every literal the window composes follows it
  std::int32_t countdown = 0;
  WindowHandle guardedWindow;
  WindowProc originalWndProc = nullptr;  // the guarded window's own, put back when the guard goes
  std::int32_t closeAllowed = 0;
  db::ResultsOwner records;  // the unread reminders; released when the window goes
  std::int32_t totalRows = 0;
  std::int32_t currentRow = 0;
  std::string currentSender;
  std::int32_t currentId = 0;
  std::string versionText;
  std::string interfaceText;

  WindowHandle window;  // the ReminderWindow, or none
  std::int32_t shownId = 0;  // id of the row on screen; currentId may move off it while acknowledging
  bool remindUnderway = false;  // an 外部接口_提醒 is running: a nested one must not touch this state
  bool acknowledging = false;  // a 知道了 or a content click is acknowledging: a second one waits its turn
  UiEvents events{};  // the window's handlers, pointing back at this state
  ScaledLayout layout;  // the window's, at the display's scale; kept for the window's life
  host::Host host;
  const Platform* platform = nullptr;
};

// Holds one of the state's underway flags for a call, unless another call holds it already (a
// message box or a host routine of that one pumps messages): held() then says not to act. The
// flag is given back however the call ends.
class FlagHold {
 public:
  explicit FlagHold(bool& flag) : flag_(flag), held_(!flag) { flag_ = true; }
  ~FlagHold() {
    if (held_) flag_ = false;
  }
  FlagHold(const FlagHold&) = delete;
  FlagHold& operator=(const FlagHold&) = delete;
  bool held() const { return held_; }

 private:
  bool& flag_;
  bool held_;
};
