// The doctor's checks of the host's query, statement, transaction and configuration routines
// against the answers the module relies on: each is called as the module calls it, on the
// connection the module is handed, and its answer is read with the client library's own calls.
#include <cstdlib>
#include <string>
#include <vector>

#include "contract/contract.h"
#include "remind_host/console.h"
#include "remind_host/doctor_checks.h"

namespace doctor {

namespace {

// A routine's name from the contract, for the terminal.
std::string Named(const char* gbkName) { return GbkToUtf8(gbkName); }

// Plain literals are GBK in this build, as the module's statements are; printed texts are u8.
const char kAliasGbk[] = "人";
const char kValueGbk[] = "张三";
const char kNoSuchColumn[] = "select remind_doctor_no_such_column";
const char kWrong[] = "{wrong}";

// A missing routine is the routine table's line already; its contract cannot be checked.
bool Present(const void* routine) { return routine != nullptr; }

std::string Shown(const char* answer) { return answer ? "'" + U(answer) + "'" : "a null pointer"; }

// Which row a result's cursor stands on, counted from 1; rows + 1 past the end.
unsigned long long CursorRow(MYSQL_RES* res) {
  const MYSQL_ROW_OFFSET here = mysql_row_tell(res);
  mysql_data_seek(res, 0);
  unsigned long long row = 1;
  while (mysql_row_tell(res) != here && mysql_fetch_row(res)) ++row;
  return row;
}

}  // namespace

// The module walks every result from its cursor, and takes the handle 0 for a failed statement.
void CheckMultiQuery(Context& c) {
  const auto multi = c.routines.multiQuery;
  if (!Present(reinterpret_cast<void*>(multi))) return;
  const std::string what = Named(contract::hostName::multiQuery);
  const std::string fix =
      "run the statement with mysql_real_query, answer mysql_store_result's result as it is "
      "(no mysql_fetch_row), and 0 when the statement fails";
  MYSQL_RES* res =
      reinterpret_cast<MYSQL_RES*>(multi(c.connection(), "select 1 as n union all select 2 union all select 3"));
  if (!res) return c.checks.Fail(what, "answered 0 to a statement of three rows", fix);
  const unsigned long long rows = mysql_num_rows(res), at = CursorRow(res);
  mysql_free_result(res);
  if (rows != 3)
    return c.checks.Fail(what,
                         "mysql_num_rows of its result is " + std::to_string(rows) +
                             " for three rows: not a stored result, which the module pages through",
                         fix);
  if (at != 1)
    return c.checks.Fail(what,
                         "handed back its result with the cursor on row " + std::to_string(at) + " of 3 (" +
                             std::to_string(at - 1) +
                             u8" already fetched); the module puts it back and reports 001_012提醒_2009_002, "
                             u8"but any other caller skips those rows",
                         fix);
  const Handle failed = multi(c.connection(), kNoSuchColumn);
  if (failed) {
    mysql_free_result(reinterpret_cast<MYSQL_RES*>(failed));
    return c.checks.Fail(what, "answered a result for a statement the server refused", fix);
  }
  c.checks.Pass(std::string(what) + ": a stored result on its first row; 0 for a refused statement");
}

// Each case is a way the module asks: by the name the statement gives the column (its alias), of
// the first row, a NULL value, no row, a refused statement.
void CheckSingleQuery(Context& c) {
  const auto single = c.routines.singleQuery;
  if (!Present(reinterpret_cast<void*>(single))) return;
  struct Case {
    const char* what;
    std::string statement;
    const char* column;
    std::string expected;
    const char* harm;  // what the module does with the wrong answer
  };
  const std::string alias = std::string("select 'x' as `a`, '") + kValueGbk + "' as `" + kAliasGbk + "`";
  // clang-format off
  const std::vector<Case> cases = {
      {"a column by its alias", alias, kAliasGbk, kValueGbk, "a post cannot find its new row and answers 1"},
      {"the first of several rows", "select 'first' as `v` union all select 'second'", "v", "first",
       "a post may confirm another row than its own"},
      {"a NULL value", "select null as `v`", "v", "", u8"a sender without a name makes the row unreadable "
       u8"(001_012_00037), an employee without 短消息方式 fails the post"},
      {"no row", "select 'x' as `v` from dual where 0", "v", "", "an unknown sender makes the row unreadable"},
      {"a refused statement", kNoSuchColumn, "v", kWrong, "a failure passes for an empty answer"},
  };
  // clang-format on
  std::vector<std::string> wrong;
  std::string harm;
  for (const Case& k : cases) {
    const char* answer = single(c.connection(), k.statement.c_str(), k.column);
    if ((answer ? std::string(answer) : std::string()) == k.expected && (answer || k.expected.empty())) continue;
    wrong.push_back(std::string(k.what) + " answered " + Shown(answer) + " for '" + U(k.expected) + "'");
    if (harm.empty()) harm = k.harm;
  }
  if (wrong.empty())
    return c.checks.Pass(
        u8"外部接口_单项查询: the named column of the first row, '' for NULL and no row, "
        u8"{wrong} for a refused statement");
  std::string reasons;
  for (const std::string& w : wrong) reasons += (reasons.empty() ? "" : "; ") + w;
  c.checks.Fail(Named(contract::hostName::singleQuery), reasons + " (" + harm + ")",
                "answer the column whose mysql_fetch_field_direct name is the one asked for, of the first row; "
                "the empty text for NULL or no row; {wrong} only when the statement fails");
}

// The module tells a failed statement only by the answer 0.
void CheckExecute(Context& c) {
  const auto execute = c.routines.execute;
  if (!Present(reinterpret_cast<void*>(execute))) return;
  const std::int32_t refused = execute(c.connection(), kNoSuchColumn);
  const std::int32_t ran = execute(c.connection(), "do 0");
  if (refused == 0 && ran != 0)
    return c.checks.Pass(u8"外部接口_执行语句: 0 for a refused statement, " + std::to_string(ran) +
                         " for one that ran");
  c.checks.Fail(Named(contract::hostName::execute),
                "answered " + std::to_string(refused) + " for a refused statement and " + std::to_string(ran) +
                    " for one that ran, so a failed acknowledgement or post passes for done (or the reverse)",
                "answer 0 when mysql_real_query fails, 1 otherwise, and read and free any result");
}

namespace {

const std::string kProbeRecipients = ",remind-doctor,";

std::string InsertProbe() {
  return "insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) values "
         "('remind-doctor','" +
         kProbeRecipients + "','012',now(),'0','doctor','','')";
}

std::string ProbeCount(MYSQL* mysql) {
  const auto row = FirstRow(mysql, "select count(*) from dxx_ts where `收件人`='" + kProbeRecipients + "'");
  return row.empty() ? "?" : row[0];
}

// The statements the module relies on each routine to run, checked by what the server then holds.
struct TransactionCheck {
  const char* what;
  std::string (*run)(Context& c);  // "" when the routine did its part, else the reason
  const char* fix;
};

std::string InTransaction(MYSQL* mysql) {
  const auto row = FirstRow(mysql, "select @@in_transaction");
  return row.empty() ? "?" : row[0];
}

std::string BeginOpens(Context& c) {
  c.routines.beginTransaction(c.connection(), "dxx_ts");
  const std::string open = InTransaction(c.host);
  mysql_query(c.host, "ROLLBACK");
  return open == "1" ? "" : "no transaction was open after it (@@in_transaction " + open + ")";
}

std::string RollbackUndoes(Context& c) {
  c.routines.beginTransaction(c.connection(), "dxx_ts");
  if (mysql_query(c.host, InsertProbe().c_str()) != 0)
    return "the probe row could not be inserted: " + ServerError(c.host);
  c.routines.rollbackTransaction(c.connection(), "dxx_ts");
  const std::string left = ProbeCount(c.checker), open = InTransaction(c.host);
  mysql_query(c.host, "ROLLBACK");
  mysql_query(c.host, ("delete from dxx_ts where `收件人`='" + kProbeRecipients + "'").c_str());
  return left == "0" && open == "0"
             ? ""
             : u8"a row inserted after 外部接口_开始事务 stayed; a transaction still open: " + open;
}

std::string CommitKeeps(Context& c) {
  c.routines.beginTransaction(c.connection(), "dxx_ts");
  if (mysql_query(c.host, InsertProbe().c_str()) != 0)
    return "the probe row could not be inserted: " + ServerError(c.host);
  c.routines.commitTransaction(c.connection(), "dxx_ts");
  const std::string seen = ProbeCount(c.checker);
  mysql_query(c.host, "ROLLBACK");
  mysql_query(c.host, ("delete from dxx_ts where `收件人`='" + kProbeRecipients + "'").c_str());
  return seen == "1" ? "" : "another connection does not see the row it should have committed";
}

long long Questions(MYSQL* mysql) {
  const auto row = FirstRow(mysql, "show session status like 'Questions'");
  return row.size() == 2 ? std::atoll(row[1].c_str()) : -1;
}

// A Galera cluster takes no XA, so no COMMIT can be refused on purpose there: the routine must then
// send its COMMIT alone, which leaves the outcome on the connection whatever it is. Each status
// question counts itself.
std::string CommitAlone(Context& c) {
  c.routines.beginTransaction(c.connection(), "dxx_ts");
  const long long before = Questions(c.host);
  c.routines.commitTransaction(c.connection(), "dxx_ts");
  const long long sent = Questions(c.host) - before - 1;
  mysql_query(c.host, "ROLLBACK");
  if (sent == 1) return "";
  return "it sent " + std::to_string(sent) +
         " statements; this server takes no XA (a Galera node), so no COMMIT can be refused on purpose and "
         "the check asks for the COMMIT alone";
}

// An XA transaction left active makes the server refuse COMMIT (1399), as a cluster refuses a
// conflicting acknowledgement's (1213): the module reads the refusal with mysql_errno and retries.
std::string RefusedCommitStays(Context& c) {
  const unsigned kNoXa = 1235;  // ER_NOT_SUPPORTED_YET: XA with Galera replication
  if (mysql_query(c.host, "XA START 'remind-doctor'") != 0)
    return mysql_errno(c.host) == kNoXa ? CommitAlone(c) : "cannot start the probe: " + ServerError(c.host);
  c.routines.commitTransaction(c.connection(), "dxx_ts");
  const unsigned error = mysql_errno(c.host);
  mysql_query(c.host, "XA END 'remind-doctor'");
  mysql_query(c.host, "XA ROLLBACK 'remind-doctor'");
  return error != 0 ? ""
                    : "the server refused its COMMIT (error 1399), but mysql_errno of the connection then answered 0";
}

}  // namespace

void CheckTransactions(Context& c) {
  const contract::HostRoutines& r = c.routines;
  if (!r.beginTransaction || !r.rollbackTransaction || !r.commitTransaction) return;
  // The probe row names GBK columns, which another session's statements cannot spell.
  const auto charset = FirstRow(c.host, "select @@character_set_client");
  if (charset.empty() || charset[0] != "gbk")
    return c.checks.Fail(u8"transactions", "not probed: the session's character set is not gbk",
                         "mend the session first (its line below)");
  // clang-format off
  const TransactionCheck checks[] = {
      {u8"外部接口_开始事务 opens a transaction", BeginOpens, "send START TRANSACTION on the connection it is given"},
      {u8"外部接口_回滚事务 undoes it", RollbackUndoes, "send ROLLBACK on the connection it is given"},
      {u8"外部接口_保存事务 commits", CommitKeeps, "send COMMIT on the connection it is given"},
      {u8"外部接口_保存事务 leaves a refused commit's error on the connection", RefusedCommitStays,
       "send COMMIT last and nothing after it, so that mysql_errno tells the module; otherwise an acknowledgement "
       "the server refused passes for done and is never retried"},
  };
  // clang-format on
  for (const TransactionCheck& t : checks) {
    const std::string reason = t.run(c);
    if (reason.empty())
      c.checks.Pass(t.what);
    else
      c.checks.Fail(t.what, reason, t.fix);
  }
}

// The module takes the answers as they come; the doctor says what they will do.
void CheckConfig(Context& c) {
  const auto config = c.routines.getConfig;
  if (!Present(reinterpret_cast<void*>(config))) return;
  const char* everybody = config(c.connection(), contract::configKey::kEverybodyReminded, "*");
  const std::string all = everybody ? everybody : "";
  const char* place =
      config(c.connection(), contract::configKey::kWindowPosition, contract::configKey::kWindowPosition);
  const std::string position = place ? place : "";
  const bool braces = position.empty() ||
                      (position.front() == '{' && position.back() == '}' && position.find(',') != std::string::npos);
  const std::string said = u8"进销存是否提醒 '" + U(all) +
                           (all == "1" ? "' (posts to * go out)" : "' (posts to * answer 2)") + u8", 提醒窗口位置 '" +
                           U(position) + "'";
  if (!braces)
    return c.checks.Fail(Named(contract::hostName::getConfig),
                         said + ": the position is not {X,Y}, so the window stays where it was laid out",
                         u8"answer 提醒窗口位置 as two percentages in braces, e.g. {100,100}, or the empty text");
  c.checks.Pass(u8"外部接口_取配置: " + said);
}

}  // namespace doctor
