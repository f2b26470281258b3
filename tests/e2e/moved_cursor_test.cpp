// The real DLL under a host whose 外部接口_多项查询 fetches the first row before handing the result
// over: a post to everybody still reaches everybody, the window counts every unread reminder, and
// the host's trail says what the module mended.
#include <windows.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "hostsim_control.h"
#include "support/reminder_rows.h"
#include "window/layout.h"

namespace {

class MovedCursorE2eTest : public e2e::E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    e2e::Exec("INSERT INTO gxsz (`员工编号`,`短消息方式`) VALUES ('1001','1'),('1002','1'),('1003','1')");
    e2e::Exec(
        "INSERT INTO personnel_file (`员工编号`,`姓名`) VALUES "
        "('1000','甲'),('1001','乙'),('1002','丙'),('1003','丁')");
    hostsim_set("config.进销存是否提醒", "1");
    hostsim_set("prefetch_row", "1");
  }
  static size_t MovedReports() {
    size_t n = 0;
    for (const std::string& line : e2e::JournalOf("外部接口_错误报告"))
      n += line.find("\t001_012提醒_2009_002\t") != std::string::npos;
    return n;
  }
};

TEST_F(MovedCursorE2eTest, NoRecipientOrReminderIsSkipped) {
  EXPECT_EQ(dll().notify(e2e::HostConnection(), "1000", "*", "主题", "给大家", "006", "M1", 1), 3);
  EXPECT_EQ(e2e::Value("SELECT `收件人` FROM dxx_ts"), ",1001,1002,1003,");
  EXPECT_GT(MovedReports(), 0u);

  e2e::Exec(testrows::InsertReminder(testrows::To(",1003,")));
  e2e::ClearJournal();
  const HWND window = reinterpret_cast<HWND>(dll().remind(e2e::HostConnection(), "1003"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(e2e::ControlText(window, window::kCountLabel), "当前\\总共：1\\2");
  EXPECT_GT(MovedReports(), 0u);
  dll().destroy();
}

}  // namespace
