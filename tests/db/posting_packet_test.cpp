// A content whose statement the server would not take in one packet: the server would drop the
// host's shared connection, so the post must fail before it inserts anything and leave the
// connection working. The limit is the session's, taken from the global when it connects.
#include <gtest/gtest.h>
#include <mysql.h>

#include <optional>
#include <string>
#include <vector>

#include "hostsim_control.h"
#include "posting/post_reminder.h"
#include "support/db_fixture.h"
#include "support/packet_limit.h"

namespace {

using testdb::SmallPacketConnection;

std::vector<std::string> Messages() {
  std::vector<std::string> found;
  for (const std::string& line : testdb::Journal())
    if (line.rfind("外部接口_信息框\t", 0) == 0) found.push_back(line);
  return found;
}

// Each case on a connection of its own whose session allows 64 KiB packets.
using PostingPacketTest = testdb::SmallPacketTest;

TEST_F(PostingPacketTest, ContentTooLargeForOnePacketFailsBeforeTheInsertAndKeepsTheConnection) {
  testdb::Exec("insert into gxsz values ('a','1')");
  const SmallPacketConnection& connection = small();
  const auto post = [&](const std::string& content) {
    return posting::PostReminder(testdb::Routines(), connection.get(), "s", "a", "", content, "006", "M1", 7);
  };

  // 32768 bytes are 65536 hex digits: the statement alone is over the limit.
  hostsim_journal_clear();
  EXPECT_EQ(post(std::string(32768, '\'')), posting::kFailed);
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("外部接口_信息框\t" + std::to_string(connection.get().raw()) + "\t001_012_00007\t", 0),
            0u);
  EXPECT_NE(messages[0].find("max_allowed_packet"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("65536"), std::string::npos) << messages[0];
  for (const std::string& line : testdb::Journal()) EXPECT_EQ(line.find("insert into"), std::string::npos) << line;
  EXPECT_EQ(testdb::Value("select count(*) from dxx_ts"), "0");
  EXPECT_TRUE(connection.AnswersSelectOne());

  // Well inside the limit the same connection posts as usual.
  const std::string fits(32000, '\'');
  EXPECT_EQ(post(fits), posting::kPosted);
  EXPECT_EQ(testdb::Value("select `内容` from dxx_ts") == fits, true);
}

// The recipients' statements carry the list too: the filter splits its queries to the session's
// limit, and a kept list the insert could not carry fails the post before the insert.
TEST_F(PostingPacketTest, RecipientStatementsStayWithinTheSessionsPacket) {
  testdb::Exec("insert into gxsz select concat('r', lpad(seq, 5, '0')), '1' from seq_1_to_12000");
  const SmallPacketConnection& connection = small();
  const auto recipients = [](int count) {
    std::string list;
    for (int i = 1; i <= count; ++i)
      list += "r" + std::string(5 - std::to_string(i).size(), '0') + std::to_string(i) + ",";
    return list;
  };
  struct Case {
    int count;
    std::int32_t answer;
  };
  // 8,000 numbers take two filter queries and fit the insert; 12,000 (84 KB of list) do not fit it.
  for (const Case& c : {Case{8000, posting::kPosted}, Case{12000, posting::kFailed}}) {
    SCOPED_TRACE(c.count);
    testdb::Exec("delete from dxx_ts");
    hostsim_journal_clear();
    EXPECT_EQ(
        posting::PostReminder(testdb::Routines(), connection.get(), "s", recipients(c.count), "", "x", "006", "M1", 7),
        c.answer);
    for (const std::string& line : testdb::Journal()) EXPECT_LT(line.size(), 65536u) << line.substr(0, 80);
    EXPECT_EQ(testdb::Value("select count(*) from dxx_ts"), c.answer == posting::kPosted ? "1" : "0");
    EXPECT_TRUE(connection.AnswersSelectOne());
  }
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("\t001_012_00007\t"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("max_allowed_packet"), std::string::npos) << messages[0];
}

}  // namespace
