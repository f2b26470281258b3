// The real window on a backlog of long reminders: it opens, pages to the last and back, and
// leaves the host's connection answering. show_bench.exe walks the same steps on 2 GB.
#include "e2e/backlog.h"

namespace {

class WindowBacklogE2e : public e2e::E2eTest {};

TEST_F(WindowBacklogE2e, OpensPagesToTheLastAndBackAndTheConnectionAnswers) {
  constexpr int kRows = 300;
  e2e::backlog::Seed("e1", kRows, 65536);
  e2e::Exec(
      "INSERT INTO dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) "
      "VALUES ('s1', ',e2,', '006', '2024-05-06 07:08:09', 1, 'M1', '', 'not e1''s')");
  const e2e::backlog::Walk walk = e2e::backlog::WalkToTheLastAndBack(conn, "e1", kRows);
  EXPECT_EQ(walk.failure, "");
}

}  // namespace
