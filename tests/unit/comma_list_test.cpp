// The employee lists: membership by comma-wrapped text, the splitting outcomes the filter and
// the acknowledgement rely on, and the SQL form of the membership test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/comma_list.h"

namespace {

// The commas around both list and number keep 12 from being found inside 112 or 123, and a list
// without outer commas must still match at its ends. Case and inner spaces count.
TEST(CommaList, Membership) {
  struct Case {
    const char* list;
    const char* employee;
    bool member;
    // clang-format off
  } const cases[] = {
      {",12,", "12", true},  {",7,12,", "12", true}, {",12,7,", "12", true}, {",112,", "12", false},
      {",123,", "12", false}, {"a,b", "a", true},    {"a,b", "b", true},     {"12", "12", true},
      {"", "a", false},       {",A,", "a", false},   {",a b,", "a", false},  {",a,a,", "a", true},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(db::IsMember(c.list, c.employee), c.member) << c.list << " / " << c.employee;
}

// A leading comma yields an empty first item, but nothing follows a closing one: ",a," gives two
// items, "," one and "" none. Code that counts items must allow for the empty ones.
TEST(CommaList, Splitting) {
  using Items = std::vector<std::string>;
  struct Case {
    const char* list;
    Items items;
    // clang-format off
  } const cases[] = {
      {",a,", {"", "a"}},
      {",a,b,", {"", "a", "b"}},
      {"a,b,", {"a", "b"}},
      {"a,b", {"a", "b"}},
      {"a", {"a"}},
      {",", {""}},
      {"", {}},
      {",a,,b,", {"", "a", "", "b"}},
      {",a,a,", {"", "a", "a"}},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(db::SplitCommaList(c.list), c.items) << c.list;
}

TEST(CommaList, MemberConditionEscapesTheEmployeeForTheSession) {
  // The third field says whether a backslash is an ordinary character in the session's literals.
  const db::Session backslashes{true, db::Charset::Gbk, false, 0}, plain{true, db::Charset::Gbk, true, 0};
  EXPECT_EQ(db::MemberCondition(backslashes, "收件人", "12"), "LOCATE(',12,', CONCAT(',', `收件人`, ','))");
  EXPECT_EQ(db::MemberCondition(backslashes, "删除人员", "a'b\\"),
            "LOCATE(',a\\'b\\\\,', CONCAT(',', `删除人员`, ','))");
  // 0x5C is the second byte of one gbk character here; doubling it would leave a stray backslash
  // that escapes the next byte.
  EXPECT_EQ(db::MemberCondition(backslashes, "收件人", "\xD5\x5C"), "LOCATE(',\xD5\x5C,', CONCAT(',', `收件人`, ','))");
  EXPECT_EQ(db::MemberCondition(plain, "删除人员", "a'b\\"), "LOCATE(',a''b\\,', CONCAT(',', `删除人员`, ','))");
}

}  // namespace
