// Whether a locking read says it will not wait, by the server's @@version: a server that takes it
// left without would queue a crowd and outlast the click's budget, an old server given a form it
// lacks would refuse every acknowledgement.
#include <gtest/gtest.h>

#include "db/session.h"

namespace {

TEST(LockWait, TheServersVersionChoosesTheForm) {
  using db::LockWait;
  struct Case {
    const char* version;
    LockWait form;
    // clang-format off
  } cases[] = {
      {"10.11.19-MariaDB-0+deb12u1", LockWait::kNoWait}, {"10.3.0-MariaDB", LockWait::kNoWait},
      {"11.4.2-MariaDB-log", LockWait::kNoWait},         {"10.2.44-MariaDB", LockWait::kSessionTimeout},
      {"8.0.36", LockWait::kNoWait},                      {"8.4.0-commercial", LockWait::kNoWait},
      {"5.7.44-log", LockWait::kSessionTimeout},          {"", LockWait::kSessionTimeout},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(db::LockWaitOf(c.version), c.form) << c.version;
}

TEST(LockWait, TheClauseIsTheFormTaken) {
  db::Session session;
  session.lockWait = db::LockWait::kNoWait;
  EXPECT_EQ(db::LockWaitClause(session), " nowait");
  session.lockWait = db::LockWait::kSessionTimeout;
  EXPECT_EQ(db::LockWaitClause(session), "");
}

}  // namespace
