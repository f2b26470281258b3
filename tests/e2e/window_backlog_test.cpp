// The real window on a backlog of long reminders: it opens, pages to the last and back, and
// leaves the host's connection answering. show_bench.exe walks the same steps on 2 GB.
#include "e2e/backlog.h"
#include "support/reminder_rows.h"

namespace {

class WindowBacklogE2e : public e2e::E2eTest {};

TEST_F(WindowBacklogE2e, OpensPagesToTheLastAndBackAndTheConnectionAnswers) {
  constexpr int kRows = 300;
  e2e::backlog::Seed("e1", kRows, 65536);
  testrows::Reminder other = testrows::To(",e2,");
  other.sender = "s1";
  other.time = "2024-05-06 07:08:09";
  other.target = "1";
  other.content = "not e1's";
  e2e::Exec(testrows::InsertReminder(other));
  const e2e::backlog::Walk walk = e2e::backlog::WalkToTheLastAndBack(conn, "e1", kRows);
  EXPECT_EQ(walk.failure, "");
}

}  // namespace
