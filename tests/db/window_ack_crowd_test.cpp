// Many employees acknowledging the same reminders at one moment, each in a process of its own with
// its own connection: none of the acknowledgements is lost, the rows everybody acknowledged are
// gone, and nobody is shown a message, under each isolation level a host may run its session in.
#include <gtest/gtest.h>

#include <string>

#include "support/crowd_native.h"
#include "support/db_fixture.h"

namespace {

using crowd::Action;

void Seed(Action action, int workers) {
  testdb::Reset();
  for (const std::string& statement : crowd::SeedStatements(action, workers)) testdb::Exec(statement);
}

void ExpectNothingLost(Action action, int workers, const std::string& isolation = std::string()) {
  Seed(action, workers);
  const crowd::Tally tally = crowd::RunNative(action, workers, isolation);
  EXPECT_EQ(tally.closed, workers) << tally.Summary();
  EXPECT_EQ(crowd::Verify(action, workers, testdb::Rows("select `目标id`,`删除人员` from dxx_ts order by `id`")), "");
}

TEST(AckCrowd, AHundredAtOnceLoseNothing) {
  for (const Action action : {Action::kAck, Action::kAckAll, Action::kContent}) {
    SCOPED_TRACE(crowd::NameOf(action));
    ExpectNothingLost(action, 100);
  }
}

// On a cluster the nodes meet only at commit, where the losers are told of a deadlock and go
// again within the click's budget: two hundred spread over the nodes, the whole crowd on one row
// (three rows for 全知道了), and nobody is shown a message.
TEST(AckCrowd, TwoHundredOverTheClustersNodesLoseNothing) {
  if (testdb::ClusterNodes().empty()) GTEST_SKIP() << "one server: its queue on one row outlasts the bound";
  constexpr int kWorkers = 200;
  for (const Action action : {Action::kAck, Action::kAckAll, Action::kContent}) {
    SCOPED_TRACE(crowd::NameOf(action));
    const Action rows = action == Action::kAckAll ? Action::kAckAll : Action::kDirect;
    Seed(rows, kWorkers);
    const crowd::Tally tally = crowd::RunNative(action, kWorkers);
    EXPECT_EQ(tally.closed, kWorkers) << tally.Summary();
    EXPECT_EQ(crowd::Verify(rows, kWorkers, testdb::Rows("select `目标id`,`删除人员` from dxx_ts order by `id`")), "");
  }
}

// Under SERIALIZABLE every plain read inside a transaction takes shared locks, so deadlocks do
// happen there; they are retried, never shown.
TEST(AckCrowd, EveryIsolationLevelHolds) {
  for (const char* isolation : {"READ COMMITTED", "REPEATABLE READ", "SERIALIZABLE"}) {
    for (const Action action : {Action::kAck, Action::kAckAll, Action::kContent}) {
      SCOPED_TRACE(std::string(isolation) + " " + crowd::NameOf(action));
      ExpectNothingLost(action, 30, isolation);
    }
  }
}

}  // namespace
