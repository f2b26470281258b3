// The host may change its session while the window is open. A click's statements follow the
// session as it is then: a stored text that is harmless under the old sql_mode must not change
// the sender's name lookup or the acknowledgement under the new one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "boundary/exports.h"
#include "headless_ui.h"
#include "hostsim_control.h"
#include "hostsim_native.h"
#include "support/db_fixture.h"
#include "support/reminder_rows.h"
#include "window/layout.h"

namespace {

using testrows::Lit;

class SessionChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testdb::Reset();
    headless::Reset();
    fresh_.emplace();
  }
  void TearDown() override { fresh_.reset(); }

  static void AddReminder(const std::string& sender, const std::string& recipients) {
    testrows::Reminder row = testrows::To(recipients);
    row.sender = sender;
    row.time = testrows::kNow;
    row.target = "1";
    row.content = "x";
    testdb::Exec(testrows::InsertReminder(row));
  }
  std::string Text(WindowHandle window, int id) const {
    const headless::ControlState* c = headless::Control(window, id);
    return c ? c->text : "<no control>";
  }

  std::optional<testdb::FreshState> fresh_;
};

TEST_F(SessionChangeTest, AClickFollowsTheSessionAsItIsNow) {
  const std::string employee = "o'k", list = ",o'k,z,";
  // A sender that nobody is: under backslash escapes its literal is exact; read without them it
  // would end the literal and select every name.
  const std::string stranger = "nobody\\' or 1=1 -- ";
  testdb::Exec("insert into personnel_file values ('s1','甲'),('z','乙')");
  AddReminder("s1", list);
  AddReminder(stranger, list);

  const WindowHandle window(ExportRemind(testdb::HostConnection(), employee.c_str()));
  ASSERT_TRUE(window);
  EXPECT_EQ(Text(window, window::kSenderLabel), "来自：甲");
  testdb::HostExec("SET SESSION sql_mode=CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES')");

  ASSERT_TRUE(headless::Click(window, window::kNextButton));
  EXPECT_EQ(Text(window, window::kCountLabel), "当前\\总共：2\\2");
  EXPECT_EQ(Text(window, window::kSenderLabel), "来自：查无此人");

  // The employee's quote, escaped for the old mode, would fail the acknowledgement in the new one.
  ASSERT_TRUE(headless::Click(window, window::kAckButton));
  EXPECT_EQ(testdb::Value("select `删除人员` from dxx_ts where `发送人`=" + Lit(stranger)), ",o'k,");
  EXPECT_EQ(testdb::Value("select `删除人员` from dxx_ts where `发送人`='s1'"), "");
}

}  // namespace
