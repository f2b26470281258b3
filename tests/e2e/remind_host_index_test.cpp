// remind-host index create | fill | check | drop and the doctor's line for the index, run as the
// integrator runs them: the real remind-host.exe on the test database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/e2e_support.h"

namespace {

e2e::Outcome Index(const std::string& action, const std::vector<std::string>& more = {}) {
  std::vector<std::string> args = {"--database", e2e::DatabaseName(), "index", action};
  args.insert(args.end(), more.begin(), more.end());
  return e2e::RunProgram(L"remind-host.exe", args);
}

std::string UnreadLine() {
  const e2e::Outcome doctor = e2e::RunProgram(L"remind-host.exe", {"--database", e2e::DatabaseName(), "doctor"});
  const std::size_t at = doctor.out.find("unread index");
  return at == std::string::npos ? "" : doctor.out.substr(at, doctor.out.find('\n', at) - at);
}

class RemindHostIndexTest : public e2e::E2eTest {};

// The integrator's steps in order, each saying what it did; a stale index is named row by row.
TEST_F(RemindHostIndexTest, CreateFillCheckDropAsTheIntegratorRunsThem) {
  e2e::Exec("INSERT INTO dxx_ts (`收件人`,`删除人员`) VALUES (',a,b,',''),(',b,c,',',c,'),(',a,',',a,'),(',c,','')");
  EXPECT_NE(UnreadLine().find("none, so every opening scans dxx_ts"), std::string::npos) << UnreadLine();

  const e2e::Outcome created = Index("create");
  EXPECT_EQ(created.status, 0u) << created.err;
  EXPECT_NE(created.out.find("created dxx_ts_unread and its three triggers"), std::string::npos) << created.out;
  EXPECT_EQ(Index("create").status, 1u) << "a second create";
  EXPECT_NE(UnreadLine().find("not filled yet"), std::string::npos) << UnreadLine();

  const e2e::Outcome filled = Index("fill", {"--batch", "2"});
  EXPECT_EQ(filled.status, 0u) << filled.err;
  EXPECT_NE(filled.out.find("filled 4 of 4 rows (100 %)"), std::string::npos) << filled.out;
  EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM dxx_ts_unread"), "4");  // a and b, b, c
  const e2e::Outcome clean = Index("check");
  EXPECT_EQ(clean.status, 0u) << clean.out;
  EXPECT_NE(clean.out.find("the index matches the scan"), std::string::npos) << clean.out;
  EXPECT_NE(UnreadLine().find("complete, its 3 triggers"), std::string::npos) << UnreadLine();

  // A writer behind the index's back: its triggers gone, two rows changed.
  e2e::Exec("DROP TRIGGER dxx_ts_unread_upd");
  const std::string first = e2e::Value("SELECT MIN(`id`) FROM dxx_ts");
  e2e::Exec("UPDATE dxx_ts SET `删除人员`=',a,' WHERE `id`=" + first);
  e2e::Exec("UPDATE dxx_ts SET `删除人员`='' WHERE `收件人`=',a,'");
  const e2e::Outcome stale = Index("check");
  EXPECT_EQ(stale.status, 1u);
  EXPECT_NE(stale.out.find("extra: a row " + first + " is in the index"), std::string::npos) << stale.out;
  EXPECT_NE(stale.out.find("missing: a row "), std::string::npos) << stale.out;
  EXPECT_NE(stale.out.find("2 of the 3 triggers"), std::string::npos) << stale.out;
  EXPECT_NE(UnreadLine().find("2 of its 3 triggers"), std::string::npos) << UnreadLine();
  EXPECT_EQ(Index("fill").status, 1u) << "refused without its triggers";

  const e2e::Outcome dropped = Index("drop");
  EXPECT_EQ(dropped.status, 0u) << dropped.err;
  EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=database() AND "
                       "TABLE_NAME='dxx_ts_unread'"),
            "0");
  EXPECT_EQ(e2e::Value("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA=database()"), "0");
  EXPECT_EQ(e2e::RunProgram(L"remind-host.exe", {"index", "rebuild"}).status, 2u);
  EXPECT_EQ(e2e::RunProgram(L"remind-host.exe", {"index"}).status, 2u);
}

}  // namespace
