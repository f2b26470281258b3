// Two dozen employees, each in a Wine process of their own with their own connection and the real
// window, acknowledging the same reminders at one moment through the real DLL: nothing lost, the
// rows everybody acknowledged gone, the others kept, and nobody shown a message.
#include <string>

#include "e2e/crowd_wine.h"
#include "e2e/e2e_support.h"

namespace {

using crowd::Action;

constexpr int kWorkers = 24;

class AckCrowdE2e : public e2e::E2eTest {};

TEST_F(AckCrowdE2e, TwoDozenAtOnceLoseNothing) {
  for (const Action action : {Action::kAck, Action::kAckAll, Action::kContent}) {
    SCOPED_TRACE(crowd::NameOf(action));
    e2e::Exec("delete from dxx_ts");
    for (const std::string& statement : crowd::SeedStatements(action, kWorkers)) e2e::Exec(statement);
    const crowd::Tally tally = crowd::RunWine(action, kWorkers, e2e::DatabaseName());
    EXPECT_EQ(tally.closed, kWorkers) << tally.Summary();
    EXPECT_EQ(crowd::Verify(action, kWorkers, e2e::Rows("select `目标id`,`删除人员` from dxx_ts order by `id`")), "");
  }
}

}  // namespace
