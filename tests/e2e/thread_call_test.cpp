// A host that calls 外部接口_提醒 off the thread that owns the open window: that thread may not
// destroy it, so the call answers 0, and the window goes on acting for the employee and the
// connection it was opened with.
#include <windows.h>

#include <string>

#include "e2e/e2e_support.h"
#include "hostsim_connect.h"
#include "support/reminder_rows.h"
#include "window/layout.h"

namespace {

struct ForeignCall {
  const e2e::Module* dll;
  Handle connection;
  Handle answer;
};

DWORD WINAPI RemindOnThisThread(LPVOID argument) {
  auto* call = static_cast<ForeignCall*>(argument);
  call->answer = call->dll->remind(call->connection, "e2");
  return 0;
}

// Runs the call on a thread of its own, pumping this thread's messages meanwhile.
bool RunOnAnotherThread(ForeignCall& call) {
  HANDLE thread = CreateThread(nullptr, 0, RemindOnThisThread, &call, 0, nullptr);
  if (!thread) return false;
  DWORD waited = WAIT_TIMEOUT;
  for (int i = 0; i < 200 && waited != WAIT_OBJECT_0; ++i) {
    waited = MsgWaitForMultipleObjects(1, &thread, FALSE, 50, QS_ALLINPUT);
    e2e::PumpMessages();
  }
  CloseHandle(thread);
  return waited == WAIT_OBJECT_0;
}

class ThreadCallE2e : public e2e::E2eTest {};

TEST_F(ThreadCallE2e, ACallFromAnotherThreadLeavesTheOpenWindowAsItWas) {
  for (const char* recipients : {",e1,", ",e2,"})
    e2e::Exec(testrows::InsertReminder(testrows::To(recipients)));
  HWND window = reinterpret_cast<HWND>(dll().remind(conn, "e1"));
  ASSERT_NE(window, nullptr);

  const testdb::Settings s = testdb::ReadSettings();
  ForeignCall call{
      &dll(), HostsimConnect(s.host.c_str(), s.port, s.user.c_str(), s.password.c_str(), e2e::DatabaseName().c_str()),
      -1};
  ASSERT_NE(call.connection, 0);
  const bool returned = RunOnAnotherThread(call);
  e2e::ClearJournal();
  ASSERT_TRUE(returned) << "the call from the other thread hung";
  EXPECT_EQ(call.answer, 0);
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(e2e::ControlText(window, window::kCountLabel), "当前\\总共：1\\1");

  // 知道了 acknowledges e1's reminder, on the window's own connection.
  SendMessageW(GetDlgItem(window, window::kAckButton), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(e2e::Value("select group_concat(`收件人`) from dxx_ts"), ",e2,");
  for (const std::string& line : e2e::JournalOf("外部接口_执行语句"))
    EXPECT_EQ(line.rfind("外部接口_执行语句\t" + std::to_string(conn) + "\t", 0), 0u) << line;
  HostsimDisconnect(call.connection);
}

}  // namespace
