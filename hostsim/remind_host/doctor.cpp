// The doctor walks the road a call takes: the host's libraries and routines, the module, the
// version check, each routine's contract, the session, the four tables and their indexes, then a
// post and an opening that are rolled back. Each failure says what the module will do because of
// it and how to mend it, since a host that is wrong mostly makes the module quiet rather than loud.
#include "remind_host/doctor.h"

#include <string>
#include <vector>

#include "db/schema.h"
#include "index/unread_index.h"
#include "remind_host/console.h"
#include "remind_host/doctor_checks.h"

namespace doctor {

// Each check reports through Pass or Fail, which also count, so the totals in Finish need no list
// of checks. Texts must already be UTF-8, because Print writes the bytes unchanged.
void Checks::Pass(const std::string& what) {
  ++count_;
  Print(u8"✔ " + what + "\n");
}

// A failure is counted and printed, not thrown, so later checks still run and one run shows
// everything that is wrong.
void Checks::Fail(const std::string& what, const std::string& reason, const std::string& fix) {
  ++count_;
  ++failed_;
  Print(u8"✘ " + what + ": " + reason + u8". Fix: " + fix + "\n");
}

// The result becomes the exit status: 0 when every check passed, 1 when at least one failed.
int Checks::Finish() const {
  Print(failed_ ? "doctor: " + std::to_string(failed_) + " of " + std::to_string(count_) + " checks failed\n"
                : "doctor: all " + std::to_string(count_) + " checks passed\n");
  return failed_ ? 1 : 0;
}

// Names and values from the database or the contract are GBK and must pass through here before
// they are printed.
std::string U(const std::string& gbk) { return GbkToUtf8(gbk); }

// An empty result means either that the query failed or that it found no row; only a failed query
// fills error, so a caller that must tell them apart passes it.
std::vector<std::string> FirstRow(MYSQL* mysql, const std::string& sql, std::string* error) {
  std::vector<std::string> cells;
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0) {
    if (error) *error = mysql_error(mysql);
    return cells;
  }
  // The whole result is stored and then freed even though one row is used, because unread rows
  // would block the next query on this connection.
  MYSQL_RES* res = mysql_store_result(mysql);
  MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
  // SQL NULL becomes empty text, so a row that was found always has as many cells as the query has
  // columns.
  for (unsigned i = 0; row && i < mysql_num_fields(res); ++i) cells.emplace_back(row[i] ? row[i] : "");
  if (res) mysql_free_result(res);
  return cells;
}

// Call it straight after the failing call: the next call on the connection replaces the error
// number and text.
std::string ServerError(MYSQL* mysql) {
  return "error " + std::to_string(mysql_errno(mysql)) + ": " + U(mysql_error(mysql));
}

namespace {

// The call fills path and returns its length, which bounds the string; a failed call returns 0 and
// gives empty text.
std::string ModulePathOf(HMODULE module) {
  wchar_t path[MAX_PATH];
  return ToUtf8(std::wstring(path, GetModuleFileNameW(module, path, MAX_PATH)));
}

// The host's own copy when it has one loaded, else the run directory's, as the module takes them.
Libraries CheckLibraries(Checks& checks, const std::wstring& runDir) {
  // A library that was not found gets no entry, and CheckRoutines relies on that to pass over it.
  Libraries found;
  for (const char* name : contract::kHostLibraries) {
    HMODULE library = GetModuleHandleA(name);
    const char* how = "already loaded, from ";
    if (!library) {
      // Loaded by full path, so the copy in the run directory is the one taken. It is not freed
      // here, since the routine pointers fetched later lie inside it.
      library = LoadLibraryW((runDir + L"\\" + Widen(name)).c_str());
      how = "loaded from ";
    }
    if (library) {
      found[name] = library;
      checks.Pass(std::string(name) + ": " + how + ModulePathOf(library));
    } else {
      checks.Fail(name, "not found in " + ToUtf8(runDir) + " (Windows error " + std::to_string(GetLastError()) + ")",
                  "put the host's " + std::string(name) + " in the host program's folder");
    }
  }
  // Handles cross between the host's libraries and the module: one client library for all.
  if (HMODULE client = GetModuleHandleA(REMIND_CLIENT_DLL)) checks.Pass(REMIND_CLIENT_DLL ": " + ModulePathOf(client));
  return found;
}

// Fetches each host routine into c.routines for the checks that call them, and reports the gaps
// once per library instead of once per routine.
void CheckRoutines(Context& c) {
  std::map<std::string, std::vector<std::string>> missing;
  std::map<std::string, int> total;
#define DOCTOR_ROUTINE(library, name, member, symbol, result, parameters)        \
  ++total[library];                                                              \
  if (c.libraries.count(library)) {                                              \
    c.routines.member = reinterpret_cast<decltype(c.routines.member)>(           \
        reinterpret_cast<void*>(GetProcAddress(c.libraries.at(library), name))); \
    if (!c.routines.member) missing[library].push_back(name);                    \
  }
  // The contract's list expands to one lookup per routine. The total counts routines of absent
  // libraries too, but the lookup runs only where the library was found.
  REMIND_HOST_ROUTINES(DOCTOR_ROUTINE)
#undef DOCTOR_ROUTINE
  for (const auto& [library, count] : total) {
    // CheckLibraries has already reported this library as a failure; listing all its routines as
    // missing would repeat it.
    if (!c.libraries.count(library)) continue;
    auto gap = missing.find(library);
    if (gap == missing.end()) {
      c.checks.Pass(library + ": all " + std::to_string(count) + " routines the module calls");
      continue;
    }
    std::string names;
    for (const std::string& n : gap->second) names += (names.empty() ? "" : ", ") + U(n);
    c.checks.Fail(library, "lacks " + names + u8"; the module skips a missing routine or takes its failure answer",
                  "export every routine of integrator.md's host table from " + library +
                      " under its GBK name, undecorated, stdcall");
  }
}

// Returns null when the module cannot be loaded or lacks an export; DryRun then makes no calls,
// and the checks of the host and the tables still run.
HMODULE CheckModule(Checks& checks, const std::wstring& runDir) {
  HMODULE module = LoadLibraryW((runDir + L"\\mod_remind.dll").c_str());
  if (!module) {
    checks.Fail("mod_remind.dll",
                "cannot load it from " + ToUtf8(runDir) + " (Windows error " + std::to_string(GetLastError()) + ")",
                "put mod_remind.dll and " REMIND_CLIENT_DLL " in the host program's folder");
    return nullptr;
  }
  int exports = 0;
#define DOCTOR_EXPORT(name, member, symbol, ordinal, result, parameters) \
  exports += GetProcAddress(module, name) != nullptr;
  // Expands to one lookup per export, each adding 1 when it is found. The 5 below must follow the
  // contract's list when that changes.
  REMIND_MODULE_EXPORTS(DOCTOR_EXPORT)
#undef DOCTOR_EXPORT
  if (exports != 5) {
    checks.Fail("mod_remind.dll", "only " + std::to_string(exports) + " of its 5 exports found",
                "ship the release's DLL");
    return nullptr;
  }
  checks.Pass("mod_remind.dll: loaded from " + ModulePathOf(module));
  return module;
}

void CheckVersion(Context& c) {
  if (!c.routines.versionCheck) {
    c.checks.Fail(u8"version check", u8"外部接口_版本需求检查 is missing, so every 外部接口_提醒 answers 0",
                  "export it from hostcommon.dll");
    return;
  }
  // Called with the requirement text from the contract, so the answer is the one the module would
  // get. Whatever is not zero passes, negative numbers included.
  const std::int32_t answer = c.routines.versionCheck(c.connection(), contract::kRequirementText);
  if (answer == 0)
    c.checks.Fail(u8"version check",
                  u8"外部接口_版本需求检查 answered 0 to the module's requirement text, so every "
                  u8"外部接口_提醒 answers 0 without a word",
                  "make it answer non-zero when hostcommon.dll, hosttheme.dll and hostutil.dll are 2.0.00.06.1121 or "
                  "newer and " REMIND_CLIENT_DLL " is loaded (integrator.md, The requirement text)");
  else
    c.checks.Pass(u8"version check: 外部接口_版本需求检查 answered " + std::to_string(answer));
}

// Every post stamps its row with this text and finds the row again by it; "{wrong}" fails the
// post without a message.
void CheckServerTime(Context& c) {
  if (!c.routines.serverTime) {
    c.checks.Fail("server time", u8"外部接口_取服务器时间 is missing, so every post answers 1 without a message",
                  "export it from hostcommon.dll");
    return;
  }
  // A null answer is treated as empty text, which fails the shape test below and is shown as ''.
  const char* answer = c.routines.serverTime(c.connection());
  const std::string text = answer ? answer : "";
  // Only the shape is tested: 19 characters as in YYYY-MM-DD HH:MM:SS, with dashes at 4 and 7, a
  // blank at 10 and colons at 13 and 16. The digits themselves are not looked at.
  const bool dateTime =
      text.size() == 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ' && text[13] == ':' && text[16] == ':';
  if (!dateTime)
    c.checks.Fail("server time",
                  u8"外部接口_取服务器时间 answered '" + U(text) + "', so every post answers 1 without a message",
                  "answer the server's SELECT NOW() as text, YYYY-MM-DD HH:MM:SS");
  else
    c.checks.Pass(u8"server time: 外部接口_取服务器时间 answered " + text);
}

void CheckSession(Context& c) {
  std::string error;
  // Asked on the host connection, not the checker, whose character set RunDoctor forces to gbk and
  // which would therefore pass every time.
  const auto row = FirstRow(c.host, "select @@character_set_client, @@sql_mode, @@max_allowed_packet", &error);
  if (row.size() != 3) {
    c.checks.Fail("session", "cannot ask it: " + error, "hand the module an open connection");
  } else if (row[0] != "gbk") {
    c.checks.Fail("session",
                  "character_set_client is " + row[0] +
                      ": the module's texts and column names are GBK, so on tables made through gbk "
                      "its statements name unknown columns and fail",
                  "call mysql_set_character_set(conn, \"gbk\") (or SET NAMES gbk) right after connecting");
  } else {
    c.checks.Pass("session: character set gbk, sql_mode '" + row[1] + "', max_allowed_packet " + row[2]);
  }
}

// Accepts the family of types that serves a column, not one exact type, so a bigint where
// schema.sql has int is no fault. The names are compared in lower case as written here.
bool OfKind(db::ColumnKind kind, const std::string& type) {
  auto any = [&type](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (type == n) return true;
    return false;
  };
  switch (kind) {
    case db::ColumnKind::Integer: return any({"int", "bigint", "mediumint", "smallint", "tinyint"});
    case db::ColumnKind::Text:
    case db::ColumnKind::List: return any({"varchar", "char", "text", "tinytext", "mediumtext", "longtext"});
    case db::ColumnKind::DateTime: return any({"datetime", "timestamp"});
    case db::ColumnKind::Bytes: return any({"blob", "mediumblob", "longblob"});
  }
  return false;
}

// Nothing is escaped, so it is fit only for the fixed table and column names of the schema, not
// for values from outside.
std::string Quoted(const char* gbk) { return "'" + std::string(gbk) + "'"; }

// Gathers all faults of one table into a single failure, with an ALTER TABLE for each, so that the
// table can be mended in one go.
void CheckTable(Checks& checks, MYSQL* checker, const char* table) {
  const std::string where = "table_schema=database() and table_name=" + Quoted(table);
  // No row means there is no such table in the connection's current database; the column checks
  // would then only repeat that.
  const auto engine = FirstRow(checker, "select engine from information_schema.tables where " + where);
  if (engine.empty()) {
    checks.Fail(table, "the table is missing", "create it as the bundle's schema.sql does");
    return;
  }
  std::vector<std::string> faults, fixes;
  for (const db::ColumnNeed& need : db::kColumnNeeds) {
    if (std::string(need.table) != table) continue;
    // The column name goes into the query as GBK bytes, which works because the checker's session
    // is gbk; only the copy for printing is converted.
    const auto type = FirstRow(checker, "select data_type from information_schema.columns where " + where +
                                            " and column_name=" + Quoted(need.column));
    const std::string column = U(need.column);
    if (type.empty()) {
      faults.push_back("lacks `" + column + "`");
      fixes.push_back("ALTER TABLE " + std::string(table) + " ADD `" + column + "` " + need.type);
    } else if (!OfKind(need.kind, type[0])) {
      faults.push_back("`" + column + "` is " + type[0]);
      fixes.push_back("ALTER TABLE " + std::string(table) + " MODIFY `" + column + "` " + need.type);
    }
  }
  // Only the reminder table must be InnoDB, since ROLLBACK has no effect on a table whose engine
  // has no transactions; for the others the engine is just shown.
  if (std::string(table) == db::kReminderTable && engine[0] != "InnoDB") {
    faults.push_back("its engine is " + engine[0] + ", so acknowledgements cannot roll back");
    fixes.push_back("ALTER TABLE dxx_ts ENGINE=InnoDB");
  }
  if (faults.empty()) return checks.Pass(std::string(table) + ": every column the module uses (" + engine[0] + ")");
  auto join = [](const std::vector<std::string>& parts, const char* glue) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : glue) + p;
    return out;
  };
  checks.Fail(table, join(faults, ", "), join(fixes, "; "));
}

void CheckTables(Context& c) {
  for (const char* table : db::kTables) CheckTable(c.checks, c.checker, table);
}

void CheckIndexes(Context& c) {
  for (const db::IndexNeed& need : db::kIndexNeeds) {
    const std::string name = std::string(need.table) + "(" + U(need.column) + ")";
    // seq_in_index=1 asks for an index that begins with the column: one on (a, b) serves a search
    // by a but not one by b alone. Which index it is does not matter, so the first row is enough.
    const auto index =
        FirstRow(c.checker,
                 "select index_name from information_schema.statistics where "
                 "table_schema=database() and table_name=" +
                     Quoted(need.table) + " and column_name=" + Quoted(need.column) + " and seq_in_index=1");
    if (index.empty())
      c.checks.Fail("index " + name, std::string("none starts with the column, so ") + need.without,
                    "ALTER TABLE " + std::string(need.table) + " ADD INDEX (`" + U(need.column) + "`)");
    else
      c.checks.Pass("index " + name + ": " + index[0]);
  }
}

// Lets an employee number go into a statement as X'...', where neither quotes nor the session's
// character set can change its bytes.
std::string HexOf(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  // unsigned char keeps the shift within 0 to 15; a signed byte of 0x80 or more would give a
  // negative index. "A" is 0x41 and becomes "41".
  for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
  return hex;
}

// Joins the first column of all rows, with a comma after each value, so ids 3 and 8 give "3,8,".
// Two such texts are equal only when the same ids come in the same order, which is why the queries
// compared below sort by id.
std::string Column(MYSQL* mysql, const std::string& sql) {
  std::string values;
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0) return "failed";
  MYSQL_RES* res = mysql_store_result(mysql);
  while (MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr) values += std::string(row[0] ? row[0] : "") + ",";
  if (res) mysql_free_result(res);
  return values;
}

// Optional, so its absence passes; once there it must be complete, followed by every writer's
// trigger, and agree with the scan: for a few employees and for the newest thousand rows.
void CheckUnreadIndex(Context& context) {
  Checks& checks = context.checks;
  MYSQL* checker = context.checker;
  const std::string what = "unread index";
  try {
    // The states are tested from the outside in: no table, missing triggers, not filled, and only
    // then the contents, since a comparison says nothing about a table still being filled.
    const unread_index::Status s = unread_index::Inspect(checker);
    if (!s.table)
      return checks.Pass(what + ": none, so every opening scans dxx_ts (docs/integrator.md, The unread index)");
    // Tested before completeness because filling rebuilds rows and does not bring back a trigger,
    // so the advice has to be drop and create.
    if (s.triggers != unread_index::kTriggers)
      return checks.Fail(what,
                         std::to_string(s.triggers) + " of its 3 triggers on dxx_ts, so writes without them leave it "
                                                      "stale and the window can miss reminders",
                         "remind-host index drop, then index create and index fill");
    if (!s.complete)
      return checks.Fail(what, "not filled yet, so the module scans dxx_ts", "remind-host index fill");
    const auto sample = FirstRow(checker, "select coalesce(max(`id`), 0) from dxx_ts");
    const std::int32_t last = sample.empty() ? 0 : std::stoi(sample[0]);
    // With 5000 as the highest id this compares 4001 to 5000, a single batch. The condition keeps
    // last - 999 from passing below the smallest 32-bit number.
    const auto differences = unread_index::Check(checker, 1000, last > INT32_MIN + 999 ? last - 999 : INT32_MIN, last);
    std::vector<std::string> employees;
    for (std::string rest = Column(checker, "select `员工编号` from gxsz order by 1 limit 5"); !rest.empty();) {
      employees.push_back(rest.substr(0, rest.find(',')));
      rest.erase(0, rest.find(',') + 1);
    }
    std::string unlike;
    for (const std::string& e : employees) {
      // The commas on both sides make the match a whole list entry: ",E1," is not found in
      // ",E12,E3,", while the bare "E1" would be.
      const std::string item = "X'" + HexOf("," + e + ",") + "'";
      // The scan's own rule: the employee is among the recipients and not among those who have
      // deleted the reminder. The list columns get a comma at each end too, so that the first and
      // last entries match.
      const std::string scan = Column(checker, "select `id` from dxx_ts where LOCATE(" + item +
                                                   ", CONCAT(',', `收件人`, ','))>0 and LOCATE(" + item +
                                                   ", CONCAT(',', `删除人员`, ','))=0 order by `id`");
      const std::string indexed =
          Column(checker, "select `id` from dxx_ts_unread where `员工编号`=X'" + HexOf(e) + "' order by `id`");
      if (scan != indexed) unlike += (unlike.empty() ? "" : ", ") + U(e);
    }
    if (!differences.empty() || !unlike.empty())
      return checks.Fail(what,
                         std::to_string(differences.size()) + " differences in the newest 1,000 rows" +
                             (unlike.empty() ? "" : "; other reminders than the scan's for " + unlike),
                         "remind-host index check names them; remind-host index fill mends them");
    checks.Pass(what + ": complete, its 3 triggers on dxx_ts, and like the scan for the newest 1,000 rows and " +
                std::to_string(employees.size()) + " employees");
  } catch (const unread_index::Failure& f) {
    // A statement the server refused ends this check only; the dry run after it still takes place.
    checks.Fail(what, f.what(), "remind-host index drop, then index create and index fill");
  }
}

// Describes what the module said during the last call, as a tail for a failure's reason. Without a
// messages hook the host has shown its own box and there is nothing to quote.
std::string Messages(const Context& c) {
  if (!c.how.messages) return u8"; the host's own 信息框 showed any message";
  std::string text;
  for (const std::string& m : c.how.messages()) text += (text.empty() ? "; message " : ", message ") + m;
  return text.empty() ? "; no message" : text;
}

// Called before each dry call, so that Messages quotes only what that call produced.
void ClearMessages(const Context& c) {
  if (c.how.clearMessages) c.how.clearMessages();
}

// An empty table gives "0" and a failed query "?", so the text can always be printed and compared.
std::string LastId(MYSQL* host) {
  const auto row = FirstRow(host, "select coalesce(max(`id`), 0) from dxx_ts");
  return row.empty() ? "?" : row[0];
}

// Tries a one-pixel window without WS_VISIBLE, so nothing appears on the screen, and destroys it
// at once.
bool DisplayUsable() {
  HWND probe = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (probe) DestroyWindow(probe);
  return probe != nullptr;
}

// Whom to post to: the one named, else the first employee who takes reminders.
std::string DryEmployee(const Options& o, MYSQL* checker) {
  // The value is handed to the module and the queries as GBK; a character without a GBK form is
  // refused rather than replaced.
  if (o.has("employee")) return GbkOf("--employee", o.value("employee"));
  // Sorting by the number makes the choice repeatable. Empty when nobody takes reminders, which
  // DryRun reports.
  const auto row = FirstRow(checker, std::string("select `") + db::col::kEmployeeNo + "` from " + db::kSettingsTable +
                                         " where `" + db::col::kMessageMode + "`='1' order by 1 limit 1");
  return row.empty() ? std::string() : row[0];
}

// Calls the module's own export as a host program would, inside the transaction that DryRun has
// opened.
void DryPost(Context& c) {
  const auto notify = Export<decltype(contract::ModuleExports::notify)>(c.module, contract::exportName::notify);
  const std::string who = U(c.employee);
  ClearMessages(c);
  const std::int32_t answer =
      notify(c.connection(), c.employee.c_str(), c.employee.c_str(), "doctor", "remind-doctor", "012", "doctor", 1);
  // 3 is the one answer that passes. 2 gets its own advice, as it concerns the employee's setting;
  // the other answers point back to the earlier checks. The row's id is read on the host
  // connection, which alone sees the row before a commit.
  if (answer == 3)
    c.checks.Pass("dry post: answer 3, reached " + who + ", row " + LastId(c.host) + " (rolled back)");
  else
    c.checks.Fail("dry post", u8"外部接口_通知 to " + who + " answered " + std::to_string(answer) + Messages(c),
                  answer == 2 ? "give " + who + u8" `短消息方式` = 1 in gxsz" : u8"mend the checks marked ✘ above");
}

void DryOpening(Context& c) {
  const auto remind = Export<decltype(contract::ModuleExports::remind)>(c.module, contract::exportName::remind);
  const auto destroy = Export<decltype(contract::ModuleExports::destroy)>(c.module, contract::exportName::destroy);
  const std::string who = U(c.employee);
  ClearMessages(c);
  // Tested before the call, since without a display the module's answer of 0 would be blamed on
  // the checks above.
  if (!DisplayUsable())
    return c.checks.Fail("dry opening", "no usable display",
                         "run it on the host's desktop (or with DISPLAY set under Wine)");
  const Handle window = remind(c.connection(), c.employee.c_str());
  if (!window)
    return c.checks.Fail("dry opening", u8"外部接口_提醒 for " + who + " answered 0" + Messages(c),
                         u8"mend the checks marked ✘ above");
  // The handle is kept past this call only to ask Windows whether the window is really gone.
  destroy();
  if (IsWindow(reinterpret_cast<HWND>(window)))
    c.checks.Fail("dry opening", u8"外部接口_销毁 left the window open",
                  u8"call 外部接口_销毁 on the thread that opened it");
  else
    c.checks.Pass("dry opening: the window opened for " + who + u8" and 外部接口_销毁 closed it");
}

// The post's row is what the opening shows; neither outlives the rollback.
void DryRun(Context& c) {
  // Reported as a failure of its own: with no employee to post to, the dry calls would prove
  // nothing about the module.
  if (c.employee.empty())
    return c.checks.Fail("dry post", u8"nobody in gxsz has `短消息方式` = 1, so every post answers 2",
                         u8"set `短消息方式` to 1 for the employees who take reminders (or name one with --employee)");
  // CheckModule has already reported why there is no module.
  if (!c.module) return;
  const std::string before = LastId(c.host);
  // Opened on the host connection because a rollback undoes only what its own connection wrote.
  // The post has to come before the opening, which needs an unread reminder to show.
  mysql_query(c.host, "START TRANSACTION");
  DryPost(c);
  DryOpening(c);
  mysql_query(c.host, "ROLLBACK");
  // The highest id must be back where it was before the post; "ROLLBACK" reports success even for
  // a table that cannot undo its rows.
  if (LastId(c.host) != before)
    c.checks.Fail("dry run", "its row stayed after the rollback", "make dxx_ts an InnoDB table");
}

// In the order a call meets them; a check of another concern is one more row.
// clang-format off
const Check kConnectedChecks[] = {
    CheckVersion, CheckServerTime, CheckMultiQuery, CheckSingleQuery, CheckExecute, CheckTransactions, CheckConfig,
    CheckSession, CheckTables, CheckIndexes, CheckUnreadIndex, DryRun,
};
// clang-format on

// Closes a connection the doctor opened, however the checks end.
class Opened {
 public:
  // Fail throws, so an Opened that exists always holds a connection. The destructor does not run
  // for a constructor that threw, and disconnect is therefore not called with null from here.
  Opened(const DoctorHost& how, const Connection& settings) : how_(how) {
    std::string error;
    mysql_ = how.connect(settings, error);
    if (!mysql_) Fail("cannot connect to " + Where(settings) + ": " + error);
  }
  // A copy would close the same connection a second time.
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  ~Opened() { how_.disconnect(mysql_); }
  MYSQL* get() const { return mysql_; }

 private:
  // Held by reference, so the DoctorHost must outlive this object; RunDoctor's caller owns it.
  const DoctorHost& how_;
  MYSQL* mysql_;
};

}  // namespace
}  // namespace doctor

// Libraries, routines and module come first and need no database, so they are reported even when
// the connection fails. Their results stay in the context, where the connected checks pick them
// up.
int RunDoctor(const Options& o, const DoctorHost& how) {
  using namespace doctor;
  Checks checks;
  Context c(checks, how);
  const std::wstring runDir = o.has("run-dir") ? o.value("run-dir") : ProgramDirectory();
  c.libraries = CheckLibraries(checks, runDir);
  CheckRoutines(c);
  c.module = CheckModule(checks, runDir);
  try {
    // Two connections: host is the one the checks of the session and the dry run work on, checker
    // carries the doctor's own look-ups. They close in reverse order when the block is left, also
    // by a Refusal.
    const Opened host(how, ConnectionSettings(o));
    const Opened checker(how, ConnectionSettings(o));
    // Set on the checker alone; doing the same to the host connection would hide the fault that
    // CheckSession looks for.
    mysql_set_character_set(checker.get(), "gbk");  // the checker reads the names in GBK whatever the host's session
    c.host = host.get();
    c.checker = checker.get();
    c.employee = DryEmployee(o, c.checker);
    for (const Check check : kConnectedChecks) check(c);
  } catch (const Refusal& r) {
    // A refused setting such as a port out of range lands here as well as a failed connect. It
    // counts as one failed check, so the summary and the exit status still follow.
    checks.Fail("connection", r.what(), "check --host, --port, --user, --database and REMIND_DB_PASSWORD");
  }
  return checks.Finish();
}
