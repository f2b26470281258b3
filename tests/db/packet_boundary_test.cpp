// The packet limit to the byte, on a session whose max_allowed_packet is 64 KiB: the server takes
// a statement of up to max_allowed_packet - 2 bytes and drops the connection for a longer one. The
// post's insert, the recipient filter's batches and 全知道了's batches are each driven to exactly
// two below the limit (sent whole, and taken), one below and at it (split, or refused before
// they are sent), and the host's connection answers after each. Each statement's frame is learnt
// from a first run that fits, so the lengths hold whatever the statements' wording.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "headless_ui.h"
#include "hostsim_control.h"
#include "posting/post_reminder.h"
#include "support/db_fixture.h"
#include "support/packet_limit.h"
#include "support/reminder_rows.h"
#include "window/layout.h"
#include "window/reminder_window.h"

namespace {

constexpr std::size_t kPacket = testdb::SmallPacketTest::kSmallPacket;
constexpr std::size_t kLongest = kPacket - 2;
// Two below the limit, one below, at it.
constexpr std::size_t kLengths[] = {kPacket - 2, kPacket - 1, kPacket};

// The journal lines of one routine, whole, in order.
std::vector<std::string> Lines(const std::string& routine) {
  std::vector<std::string> lines;
  for (const std::string& line : testdb::Journal())
    if (line.rfind(routine + "\t", 0) == 0) lines.push_back(line);
  return lines;
}

// The statements of one routine: each line's field after the connection.
std::vector<std::string> Sent(const std::string& routine) {
  std::vector<std::string> statements;
  for (const std::string& line : Lines(routine)) {
    const std::size_t start = line.find('\t', routine.size() + 1) + 1;
    statements.push_back(line.substr(start, line.find('\t', start) - start));
  }
  return statements;
}

std::vector<std::string> SentWith(const std::string& routine, const std::string& needle) {
  std::vector<std::string> found;
  for (const std::string& statement : Sent(routine))
    if (statement.find(needle) != std::string::npos) found.push_back(statement);
  return found;
}

std::size_t Longest(const std::vector<std::string>& statements) {
  std::size_t longest = 0;
  for (const std::string& s : statements) longest = std::max(longest, s.size());
  return longest;
}

// The message boxes: connection, code, extra text.
std::vector<std::string> Messages() { return Lines("外部接口_信息框"); }

class PacketBoundaryTest : public testdb::SmallPacketTest {
 protected:
  void SetUp() override {
    headless::Reset();
    SmallPacketTest::SetUp();
  }

  std::int32_t Post(const std::string& sender, const std::string& recipients, const std::string& content) const {
    hostsim_journal_clear();
    return posting::PostReminder(testdb::Routines(), small().get(), sender, recipients, "", content, "006", "M1", 7);
  }
};

TEST_F(PacketBoundaryTest, ThePostsInsertIsSentUpToTheLimitAndRefusedBeforeItPastIt) {
  testdb::Exec("insert into gxsz values ('a','1')");
  // Each content byte is two hex digits; a sender one byte longer moves the length by one.
  ASSERT_EQ(Post("s", "a", std::string(100, 'c')), posting::kPosted);
  ASSERT_EQ(SentWith("外部接口_执行语句", "insert into dxx_ts").size(), 1u);
  const std::size_t frame = SentWith("外部接口_执行语句", "insert into dxx_ts")[0].size() - 200;
  for (const std::size_t length : kLengths) {
    SCOPED_TRACE(length);
    testdb::Exec("delete from dxx_ts");
    const std::string sender = (length - frame) % 2 ? "ss" : "s";
    const std::string content((length - frame - (sender.size() - 1)) / 2, 'c');
    const bool fits = length <= kLongest;
    EXPECT_EQ(Post(sender, "a", content), fits ? posting::kPosted : posting::kFailed);
    const std::vector<std::string> inserts = SentWith("外部接口_执行语句", "insert into dxx_ts");
    if (fits) {
      ASSERT_EQ(inserts.size(), 1u);
      EXPECT_EQ(inserts[0].size(), length);
      EXPECT_EQ(testdb::Value("select length(`内容`) from dxx_ts"), std::to_string(content.size()));
      EXPECT_EQ(Messages().size(), 0u);
    } else {
      EXPECT_EQ(inserts.size(), 0u);
      EXPECT_EQ(testdb::Value("select count(*) from dxx_ts"), "0");
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_NE(Messages()[0].find("001_012_00007\t"), std::string::npos) << Messages()[0];
      EXPECT_NE(Messages()[0].find("max_allowed_packet"), std::string::npos) << Messages()[0];
    }
    EXPECT_TRUE(small().AnswersSelectOne());
  }
}

// Numbers whose rows disagree, so that the filter also sends its longest statement, the twin
// check, over the whole run: at two below the limit one run of exactly that length; past it two.
TEST_F(PacketBoundaryTest, TheFiltersBatchesFillThePacketToTheLimit) {
  testdb::Exec("insert into gxsz select concat('r', lpad(seq, 5, '0')), seq % 2 from seq_1_to_8000");
  const auto number = [](int i) {
    const std::string digits = std::to_string(i);
    return "r" + std::string(5 - digits.size(), '0') + digits;
  };
  const auto twinChecks = [] { return SentWith("外部接口_多项查询", "having count(distinct"); };
  // Ten numbers: the list in the statement is ten quoted numbers of 8 bytes and nine commas.
  std::string probe;
  for (int i = 1; i <= 10; ++i) probe += number(i) + ",";
  ASSERT_EQ(Post("s", probe, "x"), posting::kPosted);
  ASSERT_EQ(twinChecks().size(), 1u);
  const std::size_t frame = twinChecks()[0].size() - (10 * 8 + 9);
  for (const std::size_t length : kLengths) {
    SCOPED_TRACE(length);
    // A first number of its own width, m bytes quoted as m + 2, takes up what nine-byte steps leave.
    const std::size_t room = length - frame;
    const std::size_t count = (room - 12) / 9;
    const std::string first(room - 9 * count - 2, 'f');
    testdb::Exec("delete from gxsz where `员工编号` like 'f%'");
    testdb::Exec("insert into gxsz values ('" + first + "','1')");
    std::string list = first + ",", kept = "," + first;
    for (int i = 1; i <= static_cast<int>(count); ++i) {
      list += number(i) + ",";
      if (i % 2) kept += "," + number(i);
    }
    testdb::Exec("delete from dxx_ts");
    EXPECT_EQ(Post("s", list, "x"), posting::kPosted);
    EXPECT_EQ(testdb::Value("select `收件人` from dxx_ts"), kept + ",");
    const std::size_t runs = SentWith("外部接口_多项查询", "`短消息方式` from gxsz where `员工编号` in (").size();
    EXPECT_LE(Longest(Sent("外部接口_多项查询")), kLongest);
    EXPECT_EQ(runs, length <= kLongest ? 1u : 2u);
    if (length <= kLongest) {
      ASSERT_EQ(twinChecks().size(), 1u);
      EXPECT_EQ(twinChecks()[0].size(), length);
    }
    EXPECT_TRUE(small().AnswersSelectOne());
  }
}

// 全知道了's new lists go out in batches of rows. One row whose statement alone is past the limit
// is refused before it is sent: the click fails, rolls back, and says so.
TEST_F(PacketBoundaryTest, AcknowledgingAllFillsThePacketToTheLimitAndRefusesARowPastIt) {
  testdb::FreshState fresh;
  ModuleState& state = fresh.get();
  state.connection = small().get();
  // Rows 101, 102, ... for a and b, with these lists of acknowledgements before a's.
  const auto rows = [](const std::vector<std::size_t>& lengths) {
    testdb::Exec("delete from dxx_ts");
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      testdb::Exec(testrows::InsertReminder(testrows::To(",a,b,", "," + std::string(lengths[i] - 2, 'x') + ",")));
      testdb::Exec("update dxx_ts set `id`=" + std::to_string(101 + i) + " where `id`=LAST_INSERT_ID()");
    }
  };
  const auto marks = [] { return SentWith("外部接口_执行语句", "set `删除人员`=case"); };
  const auto acknowledgeAll = [&] {
    state.employeeNo = "a";
    const WindowHandle w = window::Load(state);
    EXPECT_TRUE(w);
    EXPECT_TRUE(headless::SetChecked(w, window::kAllCheck, true));
    hostsim_journal_clear();
    EXPECT_TRUE(headless::Click(w, window::kAckButton));
    window::Destroy(state);
  };
  // One statement's length over one row and over two, learnt from lists of 10 bytes.
  std::size_t one = 0, two = 0;
  for (const std::size_t count : {1u, 2u}) {
    rows(std::vector<std::size_t>(count, 10));
    acknowledgeAll();
    ASSERT_EQ(marks().size(), 1u);
    (count == 1 ? one : two) = marks()[0].size();
  }
  struct Case {
    const char* what;
    std::vector<std::size_t> lists;
    std::size_t length;  // of the one statement for them all
  };
  std::vector<Case> cases;
  for (const std::size_t length : kLengths) {
    cases.push_back({"one row", {10 + length - one}, length});
    cases.push_back({"two rows", {10, 10 + length - two}, length});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.length));
    rows(c.lists);
    acknowledgeAll();
    const bool fits = c.length <= kLongest;
    const bool refused = !fits && c.lists.size() == 1;
    EXPECT_LE(Longest(Sent("外部接口_执行语句")), kLongest);
    EXPECT_EQ(marks().size(), fits ? 1u : refused ? 0u : 2u);
    if (fits) {
      EXPECT_EQ(marks()[0].size(), c.length);
    }
    EXPECT_EQ(Messages().size(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_NE(Messages()[0].find("\t001_012_00037\t"), std::string::npos) << Messages()[0];
    }
    const std::string after = refused ? "" : "a,";
    for (std::size_t i = 0; i < c.lists.size(); ++i) {
      EXPECT_EQ(testdb::Value("select `删除人员` from dxx_ts where `id`=" + std::to_string(101 + i)),
                "," + std::string(c.lists[i] - 2, 'x') + "," + after);
    }
    EXPECT_TRUE(small().AnswersSelectOne());
  }
}

}  // namespace
