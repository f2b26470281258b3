// What "全知道了" holds while its transaction is open: only the employee's own unread rows, found
// by a read that locks nothing and then locked by id. Employee a's click is held inside its
// transaction by the stand-in host's log routine (log.hold) while other processes act; the
// checks are on the order of commits, never on timings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/crowd_native.h"
#include "support/db_fixture.h"
#include "support/reminder_rows.h"

namespace {

using crowd::Action;
using crowd::Worker;

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A file that tells the held click to go on; removed with whatever the hold wrote.
class HoldFile {
 public:
  HoldFile() : path_("/tmp/remind-hold-" + std::to_string(getpid())) { Remove(); }
  ~HoldFile() { Remove(); }
  const std::string& path() const { return path_; }
  // True once the click is inside its log routine, its rows locked.
  bool Held() const {
    for (int waited = 0; waited < 30000 && !Exists(path_ + ".held"); waited += 10) usleep(10000);
    return Exists(path_ + ".held");
  }
  void Let() const {
    if (std::FILE* go = std::fopen(path_.c_str(), "wb")) std::fclose(go);
  }

 private:
  void Remove() const {
    std::remove(path_.c_str());
    std::remove((path_ + ".held").c_str());
  }
  std::string path_;
};

int Insert(const testrows::Reminder& row) {
  testdb::Exec(testrows::InsertReminder(row));
  return std::stoi(testdb::Value("select LAST_INSERT_ID()"));
}

// Whether another session finds the row locked, without waiting for it.
bool Locked(int id) {
  try {
    testdb::Exec("select `id` from dxx_ts where `id`=" + std::to_string(id) + " for update nowait");
    return false;
  } catch (const testdb::SqlError&) {
    return true;
  }
}

std::string Acknowledged(int id) {
  const auto rows = testdb::Rows("select `删除人员` from dxx_ts where `id`=" + std::to_string(id));
  return rows.empty() ? "(gone)" : rows[0][0];
}

TEST(AckLocking, AnOpenAcknowledgeAllHoldsUpNobodyElse) {
  for (const char* isolation : {"READ COMMITTED", "REPEATABLE READ", "SERIALIZABLE"}) {
    SCOPED_TRACE(isolation);
    testdb::Reset();
    for (const char* employee : {"a", "b", "c", "x", "s"}) {
      testdb::Exec(std::string("insert into gxsz values ('") + employee + "','1')");
      testdb::Exec(std::string("insert into personnel_file values ('") + employee + "','')");
    }
    // a's rows among the others', so that a lock taken by scanning would cover theirs.
    const int aAlone = Insert(testrows::To(",a,"));
    const int bRow = Insert(testrows::To(",b,x,"));
    const int cAlone = Insert(testrows::To(",c,"));
    const int aShared = Insert(testrows::To(",a,x,"));
    const int cShared = Insert(testrows::To(",c,x,"));
    const int xRow = Insert(testrows::To(",x,"));

    HoldFile hold;
    crowd::Group a({Worker{Action::kAckAll, "a", {{"log.hold", hold.path()}}}}, isolation);
    a.Release();
    ASSERT_TRUE(hold.Held());

    // While a's transaction is open: its rows are held, nobody else's, and an insert goes in.
    EXPECT_TRUE(Locked(aAlone));
    EXPECT_TRUE(Locked(aShared));
    for (const int other : {bRow, cAlone, cShared, xRow}) EXPECT_FALSE(Locked(other)) << other;
    testdb::Exec("SET STATEMENT innodb_lock_wait_timeout=1 FOR " + testrows::InsertReminder(testrows::To(",x,")));

    // b acknowledges a row that is not a's, s posts to everybody, c acknowledges all of theirs:
    // each of them commits, and tells nobody anything, before a's transaction ends.
    crowd::Group others({Worker{Action::kAck, "b", {}}, Worker{Action::kPostAll, "s", {{"config.进销存是否提醒", "1"}}},
                         Worker{Action::kAckAll, "c", {}}},
                        isolation);
    others.Release();
    EXPECT_EQ(others.Wait(), (std::vector<int>{crowd::kClosed, crowd::kClosed, crowd::kClosed}));
    EXPECT_EQ(Acknowledged(bRow), ",b,");
    EXPECT_EQ(Acknowledged(cAlone), "(gone)");
    EXPECT_EQ(Acknowledged(cShared), ",c,");
    EXPECT_EQ(testdb::Value("select count(*) from dxx_ts where `内容`='to everybody'"), "1");
    EXPECT_EQ(Acknowledged(aAlone), "");  // a has not committed yet
    EXPECT_EQ(Acknowledged(aShared), "");

    hold.Let();
    EXPECT_EQ(a.Wait(), std::vector<int>{crowd::kClosed});
    EXPECT_EQ(Acknowledged(aAlone), "(gone)");
    EXPECT_EQ(Acknowledged(aShared), ",a,");
    EXPECT_EQ(Acknowledged(bRow), ",b,");  // a's commit left the others' rows as they were
    EXPECT_EQ(Acknowledged(cShared), ",c,");
  }
}

}  // namespace
