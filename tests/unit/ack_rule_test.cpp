// What an acknowledgement makes of a row's lists: the row-life table, the counting of duplicates,
// and rows of 10,000 and 100,000 recipients, where a count that compares every pair never ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "window/ack_rule.h"

namespace {

using window::RowChange;

// nullopt: the row is deleted; otherwise 删除人员 afterwards ("" untouched).
std::optional<std::string> After(const RowChange& change, const std::string& before) {
  switch (change.kind) {
    case RowChange::kDelete: return std::nullopt;
    case RowChange::kMark: return change.acknowledged;
    case RowChange::kKeep: break;
  }
  return before;
}

TEST(AckRule, RowLife) {
  struct Case {
    const char* recipients;
    const char* before;
    const char* employee;
    std::optional<std::string> after;
    bool counted;
    // clang-format off
  } const cases[] = {
      {",a,", "", "a", std::nullopt, false},
      {",a,b,", "", "b", ",b,", false},
      {",a,b,", ",b,", "a", std::nullopt, true},
      {",a,b,c,", ",a,", "b", ",a,b,", true},
      {",a,b,c,", ",a,b,", "c", std::nullopt, true},
      {",a,b,", ",a,a,", "b", ",a,a,b,", true},  // a matches twice: three against two
      {",a,a,", "", "a", ",a,", false},          // three items: a is not the only recipient
      {",a,a,", ",a,", "a", ",a,", false},       // listed already: never twice
      {"a,b", "", "b", ",b,", false},
      {"a,b", ",b,", "a", std::nullopt, true},
      {",a,b,c,", "a", "b", "a,b,", true},  // a closing comma is added first
      {",a,b,", ",x,", "a", ",x,a,", true},  // a stranger's entry counts for nobody
      {",a,,b,", ",a,", "b", std::nullopt, true},  // empty items count neither side
      {",a", "", "a", std::nullopt, false},         // the sole recipient without the closing comma
      {",a,b,", "", "a,b", ",a,b,", false},         // a number with a comma is no sole recipient
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.recipients) + " with " + c.before + " acknowledged by " + c.employee);
    const RowChange change = window::DecideRowChange(c.recipients, c.before, c.employee);
    EXPECT_EQ(After(change, c.before), c.after);
    EXPECT_EQ(change.counted, c.counted);
  }
}

TEST(AckRule, DuplicatesCountOncePerEqualPair) {
  struct Case {
    const char* recipients;
    const char* acknowledged;
    std::int64_t matches;
    // clang-format off
  } const cases[] = {
      {",a,a,", ",a,a,a,", 6}, {"a,b,,c", "c,,b,x", 2}, {",a,", "", 0}, {",A,", ",a,", 0},  // bytes, not a collation
      {",a,", ",a", 1},        {",ab,", ",a,b,", 0},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(window::CountMatches(c.recipients, c.acknowledged), c.matches) << c.recipients << " / " << c.acknowledged;
}

// ,e0,e1,...,e<n-1>, with the first `acknowledged` of them listed in 删除人员.
struct BigRow {
  std::string recipients = ",";
  std::string acknowledged;
  BigRow(int n, int listed) {
    if (listed > 0) acknowledged = ",";
    for (int i = 0; i < n; ++i) {
      recipients += "e" + std::to_string(i) + ",";
      if (i < listed) acknowledged += "e" + std::to_string(i) + ",";
    }
  }
};

TEST(AckRule, BigRowsAreDeletedByTheLastAndOnlyByTheLast) {
  for (const int n : {10000, 100000}) {
    SCOPED_TRACE(n);
    const BigRow almost(n, n - 1);
    const std::string last = "e" + std::to_string(n - 1);
    EXPECT_EQ(window::DecideRowChange(almost.recipients, almost.acknowledged, last).kind, RowChange::kDelete);

    // Two still missing: the one acknowledging is listed, the row stays.
    const BigRow twoShort(n, n - 2);
    const RowChange change = window::DecideRowChange(twoShort.recipients, twoShort.acknowledged, last);
    ASSERT_EQ(change.kind, RowChange::kMark);
    EXPECT_EQ(change.acknowledged, twoShort.acknowledged + last + ",");

    // One employee listed twice makes up for one who never acknowledged.
    BigRow doubled(n, n - 2);
    doubled.acknowledged += "e0,";
    EXPECT_EQ(window::DecideRowChange(doubled.recipients, doubled.acknowledged, last).kind, RowChange::kDelete);
  }
}

}  // namespace
