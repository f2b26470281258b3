// A recipient's window opening while another process posts to them: the post is held inside its
// statements by triggers that sleep, where a post written in two steps would show its row without
// the content. Every window that opens shows the whole content, or there is no window yet.
#include <windows.h>

#include <string>

#include "e2e/child_process.h"
#include "e2e/e2e_support.h"
#include "window/layout.h"

namespace {

const char kContent[] = "the whole content";

DWORD WINAPI PostInAnotherProcess(LPVOID outcome) {
  *static_cast<e2e::Outcome*>(outcome) = e2e::RunProgram(
      L"remind-host.exe", {"--database", e2e::DatabaseName(), "post", "--sender", "s", "--to", "e1", "--subject", "x",
                           "--content", kContent, "--program", "006", "--menu", "M1", "--id", "1"});
  return 0;
}

class PostVisibilityE2e : public e2e::E2eTest {};

TEST_F(PostVisibilityE2e, AWindowNeverShowsARowThePostHasNotFinished) {
  // After the insert and before any later write to the row, the post waits.
  e2e::Exec("create trigger hold_insert after insert on dxx_ts for each row set @held = sleep(1.5)");
  e2e::Exec("create trigger hold_update before update on dxx_ts for each row set @held = sleep(1.5)");
  e2e::Exec("insert into gxsz values ('e1','1')");

  // The post runs in remind-host.exe, a process with its own connection; a thread of this one waits
  // for it, so that this thread can open windows meanwhile.
  e2e::Outcome post{};
  HANDLE waiter = CreateThread(nullptr, 0, PostInAnotherProcess, &post, 0, nullptr);
  ASSERT_NE(waiter, nullptr);
  int opened = 0, none = 0;
  while (WaitForSingleObject(waiter, 0) == WAIT_TIMEOUT) {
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
  CloseHandle(waiter);
  EXPECT_EQ(post.status, 0u) << post.out << post.err;
  EXPECT_GT(none, 0) << "no window opened while the post was held";

  HWND window = reinterpret_cast<HWND>(dll().remind(conn, "e1"));
  ASSERT_NE(window, nullptr) << opened << " windows opened during the post";
  EXPECT_EQ(e2e::ControlText(window, window::kContentEdit), std::string("内容：") + kContent);
  SendMessageW(GetDlgItem(window, window::kCloseButton), BM_CLICK, 0, 0);
}

}  // namespace
