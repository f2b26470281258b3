// Which bound on its own lock wait a locking read carries, by the server's @@version: a MariaDB
// taken for a MySQL 8.0 would lose its seconds, an old server given a form it lacks would refuse
// every acknowledgement.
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
      {"10.11.19-MariaDB-0+deb12u1", LockWait::kSeconds}, {"10.3.0-MariaDB", LockWait::kSeconds},
      {"11.4.2-MariaDB-log", LockWait::kSeconds},         {"10.2.44-MariaDB", LockWait::kSessionTimeout},
      {"8.0.36", LockWait::kNoWait},                      {"8.4.0-commercial", LockWait::kNoWait},
      {"5.7.44-log", LockWait::kSessionTimeout},          {"", LockWait::kSessionTimeout},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(db::LockWaitOf(c.version), c.form) << c.version;
}

TEST(LockWait, TheClauseBoundsTheWaitInTheFormTaken) {
  db::Session session;
  session.lockWait = db::LockWait::kSeconds;
  EXPECT_EQ(db::LockWaitClause(session, 4), " wait 4");
  EXPECT_EQ(db::LockWaitClause(session, 0), " nowait");
  session.lockWait = db::LockWait::kNoWait;
  EXPECT_EQ(db::LockWaitClause(session, 4), " nowait");
  session.lockWait = db::LockWait::kSessionTimeout;
  EXPECT_EQ(db::LockWaitClause(session, 4), "");
}

}  // namespace
