// A recipient's window opening while another process posts to them: the post is held inside its
// statements by triggers that sleep, where a post written in two steps would show its row without
// the content. Every window that opens shows the whole content, or there is no window yet.
#include <windows.h>

#include <string>

#include "e2e/e2e_support.h"
#include "window/layout.h"

namespace {

const char kContent[] = "the whole content";

class PostVisibilityE2e : public e2e::E2eTest {};

TEST_F(PostVisibilityE2e, AWindowNeverShowsARowThePostHasNotFinished) {
  // After the insert and before any later write to the row, the post waits.
  e2e::Exec("create trigger hold_insert after insert on dxx_ts for each row set @held = sleep(1.5)");
  e2e::Exec("create trigger hold_update before update on dxx_ts for each row set @held = sleep(1.5)");
  e2e::Exec("insert into gxsz values ('e1','1')");

  std::wstring command = L"\"" + e2e::RunDirectory() + L"\\remind-host.exe\" --database " +
                         std::wstring(e2e::DatabaseName().begin(), e2e::DatabaseName().end()) +
                         L" post --sender s --to e1 --subject x --content \"" +
                         std::wstring(kContent, kContent + sizeof kContent - 1) +
                         L"\" --program 006 --menu M1 --id 1";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                             e2e::RunDirectory().c_str(), &startup, &child));
  int opened = 0, none = 0;
  const DWORD start = GetTickCount();
  while (WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT && GetTickCount() - start < 60000) {
    HWND window = reinterpret_cast<HWND>(dll().remind(conn, "e1"));
    if (window) {
      ++opened;
      EXPECT_EQ(e2e::ControlText(window, window::kContentEdit), std::string("内容：") + kContent);
      SendMessageW(GetDlgItem(window, window::kCloseButton), BM_CLICK, 0, 0);
    } else {
      ++none;
    }
    Sleep(30);
  }
  const bool ended = WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(child.hProcess, 1);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  ASSERT_TRUE(ended) << "the post did not end";
  EXPECT_GT(none, 0) << "no window opened while the post was held";

  HWND window = reinterpret_cast<HWND>(dll().remind(conn, "e1"));
  ASSERT_NE(window, nullptr) << opened << " windows opened during the post";
  EXPECT_EQ(e2e::ControlText(window, window::kContentEdit), std::string("内容：") + kContent);
  SendMessageW(GetDlgItem(window, window::kCloseButton), BM_CLICK, 0, 0);
}

}  // namespace
