// The host's services on a real MariaDB connection (a MYSQL* passed as Handle): every call is
// journalled, statements really run, and injected faults make the server itself answer an error.
#include "core/services.h"

#include <mysql.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/state.h"
#include "core/system.h"
#include "core/theme_bitmaps.h"

namespace hostsim {
namespace {

const char kWrong[] = "{wrong}";
// Names a column that exists nowhere, so the server answers a genuine error.
const char kInjectedFailure[] = "SELECT hostsim_injected_failure";

MYSQL* Connection(Handle connection) { return reinterpret_cast<MYSQL*>(connection); }

void DiscardResults(MYSQL* mysql) {
  if (MYSQL_RES* result = mysql_store_result(mysql)) mysql_free_result(result);
}

// A failure is kept in the setting last_error, so a host can name it after the module's answer,
// whatever the module sent after it.
bool Query(MYSQL* mysql, const std::string& statement) {
  CountStatement();
  if (mysql_real_query(mysql, statement.data(), static_cast<unsigned long>(statement.size())) == 0) return true;
  SetSetting("last_error", "error " + std::to_string(mysql_errno(mysql)) + ": " + mysql_error(mysql));
  return false;
}

// The one funnel for every statement hostsim sends. False: the server answered an error.
bool Send(Handle connection, const std::string& statement, bool counted) {
  MYSQL* mysql = Connection(connection);
  if (!mysql) return false;
  switch (NextStatementFault(statement, counted)) {
    case Fault::Fail:
      if (Query(mysql, kInjectedFailure)) DiscardResults(mysql);
      return false;
    case Fault::Disconnect:
      // The server drops the connection; the statement then meets a connection that is gone.
      // A cluster node commits what a session that kills itself had open, where one server rolls
      // it back; rolling back first makes the loss the same everywhere. Not counted: it stands in
      // for what the server does on its own.
      mysql_real_query(mysql, "ROLLBACK", 8);
      if (Query(mysql, "KILL CONNECTION " + std::to_string(mysql_thread_id(mysql)))) DiscardResults(mysql);
      break;
    case Fault::None: break;
  }
  return Query(mysql, statement);
}

int FindColumn(MYSQL_RES* result, const char* column) {
  const unsigned count = mysql_num_fields(result);
  for (unsigned i = 0; i < count; ++i) {
    const MYSQL_FIELD* field = mysql_fetch_field_direct(result, i);
    if (field && field->name && std::strcmp(field->name, column) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The first row's named column; "" without a row or column, {wrong} when the statement failed.
std::string FirstValue(Handle connection, const std::string& statement, const char* column, bool counted) {
  if (!Send(connection, statement, counted)) return kWrong;
  MYSQL* mysql = Connection(connection);
  MYSQL_RES* result = mysql_store_result(mysql);
  if (!result) return mysql_field_count(mysql) == 0 ? "" : kWrong;
  std::string value;
  MYSQL_ROW row = mysql_fetch_row(result);
  const int index = row ? FindColumn(result, column) : -1;
  if (index >= 0 && row[index]) value.assign(row[index], mysql_fetch_lengths(result)[index]);
  // A host that reads NULL as a failure.
  if (index >= 0 && !row[index] && Setting("null_as_wrong") == "1") value = kWrong;
  mysql_free_result(result);
  return value;
}

void Transaction(Handle connection, const char* statement) {
  if (Send(connection, statement, false)) DiscardResults(Connection(connection));
}

bool Exists(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file) std::fclose(file);
  return file != nullptr;
}

// Setting log.hold: the first log call writes <path>.held and waits until <path> exists, so that
// a test can act while the caller's transaction is open. A minute at most, so no run hangs.
void HoldInLog() {
  const std::string path = Setting("log.hold");
  if (path.empty()) return;
  SetSetting("log.hold", "");
  if (std::FILE* held = std::fopen((path + ".held").c_str(), "wb")) std::fclose(held);
  for (int waited = 0; waited < 60000 && !Exists(path); waited += 10) PauseMilliseconds(10);
}

std::string ThemePicture(int index) {
  const std::string configured = Setting("theme.picture" + std::to_string(index));
  if (!configured.empty()) return configured;
  return RunDirectory() + "\\theme\\" + ThemeFileName(index);
}

}  // namespace
}  // namespace hostsim

using hostsim::Journal;
using hostsim::JournalArg;

extern "C" {

void RM_STDCALL HostErrorReport(const char* location, const char* employee, const char* version) {
  Journal(contract::hostName::errorReport, {JournalArg(location), JournalArg(employee), JournalArg(version)});
}

void RM_STDCALL HostBeginTransaction(Handle connection, const char* table) {
  Journal(contract::hostName::beginTransaction, {JournalArg(connection), JournalArg(table)});
  hostsim::Transaction(connection, "START TRANSACTION");
}

void RM_STDCALL HostRollbackTransaction(Handle connection, const char* table) {
  Journal(contract::hostName::rollbackTransaction, {JournalArg(connection), JournalArg(table)});
  hostsim::Transaction(connection, "ROLLBACK");
}

void RM_STDCALL HostCommitTransaction(Handle connection, const char* table) {
  Journal(contract::hostName::commitTransaction, {JournalArg(connection), JournalArg(table)});
  hostsim::Transaction(connection, "COMMIT");
  // A host that tidies up after its commit wipes the commit's error off the connection.
  if (hostsim::Setting("swallow_commit_error") == "1") hostsim::Transaction(connection, "DO 0");
}

void RM_STDCALL HostLogReport(Handle connection, const char* employee, const char* system, const char* message,
                              const char* text) {
  Journal(contract::hostName::logReport,
          {JournalArg(connection), JournalArg(employee), JournalArg(system), JournalArg(message), JournalArg(text)});
  hostsim::HoldInLog();
}

void RM_STDCALL HostMessageBox(Handle connection, const char* code, const char* extra) {
  Journal(contract::hostName::messageBox, {JournalArg(connection), JournalArg(code), JournalArg(extra)});
  if (hostsim::Setting("interactive") == "1")
    hostsim::ShowMessage("信息框", JournalArg(code) + "\n" + JournalArg(extra));
}

const char* RM_STDCALL HostSingleQuery(Handle connection, const char* statement, const char* column) {
  Journal(contract::hostName::singleQuery, {JournalArg(connection), JournalArg(statement), JournalArg(column)});
  static std::string answer;
  answer = hostsim::FirstValue(connection, JournalArg(statement), column ? column : "", true);
  return answer.c_str();
}

const char* RM_STDCALL HostServerTime(Handle connection) {
  Journal(contract::hostName::serverTime, {JournalArg(connection)});
  static std::string answer;
  answer = hostsim::FirstValue(connection, "SELECT NOW() AS now", "now", false);
  if (answer.empty()) answer = hostsim::kWrong;
  return answer.c_str();
}

std::int32_t RM_STDCALL HostExecute(Handle connection, const char* statement) {
  Journal(contract::hostName::execute, {JournalArg(connection), JournalArg(statement)});
  if (!hostsim::Send(connection, JournalArg(statement), true)) return 0;
  hostsim::DiscardResults(hostsim::Connection(connection));
  return 1;
}

const char* RM_STDCALL HostMysqlError(Handle connection) {
  Journal(contract::hostName::mysqlError, {JournalArg(connection)});
  static std::string answer;
  MYSQL* mysql = hostsim::Connection(connection);
  answer = mysql ? mysql_error(mysql) : "";
  return answer.c_str();
}

Handle RM_STDCALL HostMultiQuery(Handle connection, const char* statement) {
  Journal(contract::hostName::multiQuery, {JournalArg(connection), JournalArg(statement)});
  if (!hostsim::Send(connection, JournalArg(statement), true)) return 0;
  // A freshly stored result's cursor stands on its first row; a host that peeks at the first
  // row before handing the result over leaves it on the second.
  MYSQL_RES* result = mysql_store_result(hostsim::Connection(connection));
  if (result && hostsim::Setting("prefetch_row") == "1") mysql_fetch_row(result);
  return reinterpret_cast<Handle>(result);
}

std::int32_t RM_STDCALL HostVersionCheck(Handle connection, const char* requirements) {
  Journal(contract::hostName::versionCheck, {JournalArg(connection), JournalArg(requirements)});
  return static_cast<std::int32_t>(hostsim::SettingNumber("version_check", 1));
}

const char* RM_STDCALL HostGetConfig(Handle connection, const char* key, const char* text) {
  Journal(contract::hostName::getConfig, {JournalArg(connection), JournalArg(key), JournalArg(text)});
  const std::string name = JournalArg(key);
  if (name == contract::configKey::kWindowPosition && hostsim::Setting("close_on_position") == "1")
    hostsim::RequestReminderWindowClose();
  const std::string again = hostsim::Setting("remind_on_position");
  if (name == contract::configKey::kWindowPosition && !again.empty()) {
    hostsim::SetSetting("remind_on_position", "");  // once: a nested start-up reads the position too
    hostsim::SetSetting("remind_on_position.answer", std::to_string(hostsim::RemindAgain(connection, again)));
  }
  static std::string answer;
  answer = hostsim::Setting("config." + name);
  return answer.c_str();
}

std::uint32_t RM_STDCALL HostThemeBackground() {
  Journal(contract::hostName::themeBackground, {});
  return static_cast<std::uint32_t>(hostsim::SettingNumber("theme.background", hostsim::kDefaultBackground));
}

std::uint32_t RM_STDCALL HostThemeBorder() {
  Journal(contract::hostName::themeBorder, {});
  return static_cast<std::uint32_t>(hostsim::SettingNumber("theme.border", hostsim::kDefaultBorder));
}

#define HOSTSIM_PICTURE_ROUTINE(Name, export_name, index) \
  const char* RM_STDCALL Name() {                         \
    Journal(export_name, {});                             \
    static std::string answer;                            \
    answer = hostsim::ThemePicture(index);                \
    return answer.c_str();                                \
  }
HOSTSIM_PICTURE_ROUTINE(HostThemeRemindNormal, contract::hostName::themeRemindNormal, 0)
HOSTSIM_PICTURE_ROUTINE(HostThemeRemindHot, contract::hostName::themeRemindHot, 1)
HOSTSIM_PICTURE_ROUTINE(HostThemeRemindDisabled, contract::hostName::themeRemindDisabled, 2)
HOSTSIM_PICTURE_ROUTINE(HostThemeSmallNormal, contract::hostName::themeSmallNormal, 3)
HOSTSIM_PICTURE_ROUTINE(HostThemeSmallHot, contract::hostName::themeSmallHot, 4)
HOSTSIM_PICTURE_ROUTINE(HostThemeSmallDisabled, contract::hostName::themeSmallDisabled, 5)
#undef HOSTSIM_PICTURE_ROUTINE

}  // extern "C"

namespace hostsim {

#define HOSTSIM_EXPORT(library, name, member, symbol, result, parameters) \
  {library, name, reinterpret_cast<void*>(&symbol)},
const Export kHostExports[] = {REMIND_HOST_ROUTINES(HOSTSIM_EXPORT)};
#undef HOSTSIM_EXPORT
const int kHostExportCount = sizeof kHostExports / sizeof kHostExports[0];

}  // namespace hostsim
