// Statement templates: every hole takes its piece in order, a piece is never searched again (a
// value holding ? must not shift the others), and a template whose holes and pieces disagree
// in number is refused instead of sent half filled.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "db/statement.h"

namespace {

TEST(Statement, FillsHolesInOrder) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> pieces;
    const char* statement;
    // clang-format off
  } const cases[] = {
      {"delete from  dxx_ts  where `id`='?' ", {"7"}, "delete from  dxx_ts  where `id`='7' "},
      {"select `?` from t where `?`=?", {"a", "b", "'x'"}, "select `a` from t where `b`='x'"},
      {"? in (?)", {"'?'", "'a?','?b'"}, "'?' in ('a?','?b')"},
      {"x=?", {""}, "x="},
      {"no holes", {}, "no holes"},
      {"??", {"1", "2"}, "12"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(db::Fill(c.pattern, c.pieces), c.statement) << c.pattern;
}

TEST(Statement, RefusesAMismatchedTemplate) {
  EXPECT_THROW(db::Fill("`id`=? and ?", {"1"}), std::logic_error);
  EXPECT_THROW(db::Fill("`id`=?", {"1", "2"}), std::logic_error);
  EXPECT_THROW(db::Fill("`id`=1", {"1"}), std::logic_error);
}

}  // namespace
