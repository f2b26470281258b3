// Posting through the real DLL as the host calls it: the argument checks' messages, null texts,
// everybody with the setting off and on, and a post whose texts hold a quote, a backslash and a
// double-byte character ending in 0x5C, stored byte for byte, the recipient rules and large input.
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "hostsim_control.h"
#include "support/hex.h"
#include "support/posting_argument_checks.h"

namespace {

// Reports, messages and statements of the journal in order, e.g. "report / message 001_006_00047 ''".
std::string Outline() {
  static const struct {
    const char* routine;
    const char* word;
  } words[] = {{"外部接口_错误报告", "report"},  {"外部接口_单项查询", "single"}, {"外部接口_取服务器时间", "time"},
               {"外部接口_执行语句", "execute"}, {"外部接口_多项查询", "multi"},  {"外部接口_取配置", "config"},
               {"外部接口_取mysql错误", "error"}};
  std::string outline;
  for (const std::string& line : e2e::Journal()) {
    const std::string routine = line.substr(0, line.find('\t'));
    std::string word = "other";
    for (const auto& w : words)
      if (routine == w.routine) word = w.word;
    if (routine == "外部接口_信息框") {
      const std::size_t code = line.find('\t', line.find('\t') + 1) + 1;
      const std::size_t extra = line.find('\t', code) + 1;
      word = "message " + line.substr(code, extra - 1 - code) + " '" + line.substr(extra) + "'";
    }
    outline += (outline.empty() ? "" : " / ") + word;
  }
  return outline;
}

class PostingE2e : public e2e::E2eTest {
 protected:
  void Employee(const std::string& number, const char* mode) {
    e2e::Exec("insert into personnel_file values ('" + number + "','')");
    e2e::Exec("insert into gxsz values ('" + number + "','" + mode + "')");
  }
  std::int32_t Notify(Handle connection, const char* sender, const char* recipients, const char* content,
                      const char* program, const char* menu, std::int32_t id) {
    return dll().notify(connection, sender, recipients, "主题", content, program, menu, id);
  }
};

TEST_F(PostingE2e, ArgumentChecksShowTheirMessage) {
  for (const testposting::ArgumentCheck& c : testposting::kArgumentChecks) {
    e2e::ClearJournal();
    const Handle connection = c.connected ? conn : 0;
    EXPECT_EQ(Notify(connection, "s", c.recipients, "x", c.program, c.menu, c.id), 1) << c.code;
    EXPECT_EQ(Outline(), "report / message " + std::string(c.code) + " '' / report");
    const std::vector<std::string> messages = e2e::JournalOf("外部接口_信息框");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("外部接口_信息框\t" + std::to_string(connection) + "\t", 0), 0u) << messages[0];
  }
  EXPECT_EQ(e2e::Value("select count(*) from dxx_ts"), "0");
}

TEST_F(PostingE2e, NullTextsReadAsEmpty) {
  EXPECT_EQ(dll().notify(conn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), 1);
  EXPECT_EQ(Outline(), "report / message 001_006_00047 '' / report");
  EXPECT_EQ(e2e::JournalOf("外部接口_错误报告").at(0), "外部接口_错误报告\t001_012提醒_2001_002\t\t2.0.00.07.0116");
  e2e::ClearJournal();
  EXPECT_EQ(dll().notify(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0), 1);
  EXPECT_EQ(Outline(), "report / message 001_002_00001 '' / report");
  // Only the content may be null in a post that goes through: it is stored as one NUL byte.
  Employee("a", "1");
  EXPECT_EQ(dll().notify(conn, nullptr, "a", nullptr, nullptr, "006", "0601", 7), 3);
  EXPECT_EQ(e2e::Hex("select `内容` from dxx_ts"), "00");
  EXPECT_EQ(e2e::Value("select `发送人` from dxx_ts"), "");
}

TEST_F(PostingE2e, EverybodyFollowsTheSetting) {
  for (const char* number : {"a", "b", "s"}) Employee(number, "1");
  Employee("c", "0");
  hostsim_set("config.进销存是否提醒", "0");
  EXPECT_EQ(Notify(conn, "s", "*", "x", "006", "0601", 7), 2);
  EXPECT_EQ(Outline(), "report / config");
  hostsim_set("config.进销存是否提醒", "1");
  EXPECT_EQ(Notify(conn, "s", "*", "x", "006", "0601", 7), 3);
  EXPECT_EQ(e2e::Value("select `收件人` from dxx_ts"), ",a,b,");
}

TEST_F(PostingE2e, SplicedTextsAreStoredByteForByte) {
  const std::string value = "it's \\ \xD5\x5C end\xD5\x5C";
  e2e::Exec("insert into gxsz values (x'" + HexOf(value) + "','1')");
  const std::string content = "第一行\r\n" + value;
  EXPECT_EQ(Notify(conn, value.c_str(), value.c_str(), content.c_str(), value.c_str(), value.c_str(), -5), 3);
  EXPECT_EQ(e2e::Hex("select `发送人` from dxx_ts"), HexOf(value));
  EXPECT_EQ(e2e::Hex("select `收件人` from dxx_ts"), HexOf("," + value + ","));
  EXPECT_EQ(e2e::Hex("select `类型` from dxx_ts"), HexOf(value));
  EXPECT_EQ(e2e::Hex("select `菜单编号` from dxx_ts"), HexOf(value));
  EXPECT_EQ(e2e::Hex("select `内容` from dxx_ts"), HexOf(content));
  EXPECT_EQ(e2e::Value("select `目标id` from dxx_ts"), "-5");
  EXPECT_EQ(Outline(),
            "report / multi / time / report / single / report / execute / single / single / report / report");
}

TEST_F(PostingE2e, RecipientRules) {
  for (const char* number : {"a", "b", "s"}) Employee(number, "1");
  Employee("c", "0");
  hostsim_set("config.进销存是否提醒", "1");
  struct Case {
    const char* recipients;
    std::int32_t answer;
    const char* stored;  // 收件人 of the new row
    // clang-format off
  } const cases[] = {
      {"a,b", 3, ",a,b,"},     {",a,b,", 3, ",a,b,"}, {",a,c,", 3, ",a,"},   {"a,a", 3, ",a,a,"},
      {"s,a", 3, ",s,a,"},     {"c", 2, nullptr},     {"x", 2, nullptr},     {",", 2, nullptr},
      {" *", 2, nullptr},      {"*,", 2, nullptr},    {"*", 3, ",a,b,"},
  };
  // clang-format on
  for (const Case& c : cases) {
    e2e::Exec("delete from dxx_ts");
    EXPECT_EQ(Notify(conn, "s", c.recipients, "x", "006", "0601", 7), c.answer) << c.recipients;
    EXPECT_EQ(e2e::Value("select `收件人` from dxx_ts"), c.stored ? c.stored : "") << c.recipients;
  }
}

// Without a key on gxsz: rows that are collation twins or duplicates are decided as the per-item
// query decides them (A1 is the first row for a1 too), and a failed lookup fails the post without
// a message.
TEST_F(PostingE2e, OptInTwinsDuplicatesAndFailure) {
  e2e::Exec("alter table gxsz drop primary key");
  e2e::Exec("insert into gxsz values ('A1','1'),('a1','0'),('e','1'),('e','0'),('f','0'),('f','1'),('b ','1')");
  struct Case {
    const char* recipients;
    std::int32_t answer;
    const char* stored;
    // clang-format off
  } const cases[] = {
      {"a1,x,A1,e,a1", 3, ",a1,A1,e,a1,"},
      {"f,b", 3, ",b,"},
      {"f,x", 2, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    e2e::Exec("delete from dxx_ts");
    EXPECT_EQ(Notify(conn, "s", c.recipients, "x", "006", "0601", 7), c.answer) << c.recipients;
    EXPECT_EQ(e2e::Value("select `收件人` from dxx_ts"), c.stored ? c.stored : "") << c.recipients;
  }
  e2e::ClearJournal();
  hostsim_set("fail_match", "` in (");
  EXPECT_EQ(Notify(conn, "s", "a1,e", "x", "006", "0601", 7), 1);
  EXPECT_EQ(Outline(), "report / multi / report");  // failed, without a message
  EXPECT_EQ(e2e::Value("select count(*) from dxx_ts"), "0");
  e2e::Exec("truncate table gxsz");
  e2e::Exec("alter table gxsz add primary key (`员工编号`)");
}

TEST_F(PostingE2e, TenThousandRecipientsAndAMegabyteAreStoredWhole) {
  std::string recipients;
  for (int i = 0; i < 10000; ++i) recipients += std::to_string(100000 + i) + ",";
  e2e::Exec("insert into gxsz select `员工编号`, '1' from (select 100000 + seq as `员工编号` from seq_0_to_9999) n");
  std::string content(1 << 20, '\0');  // 1 MB of every byte value but NUL, which would end the text
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i % 255 + 1);
  EXPECT_EQ(Notify(conn, "s", recipients.c_str(), content.c_str(), "006", "0601", 7), 3);
  EXPECT_EQ(e2e::Value("select length(`收件人`) from dxx_ts"), std::to_string(recipients.size() + 1));
  EXPECT_EQ(e2e::Value("select md5(`内容`) = md5(x'" + HexOf(content) + "') from dxx_ts"), "1");
}

}  // namespace
