// The session question goes straight to the client library, like WriteBytesField, and not
// through the host's query routines: the host's journal and fault counters see only the
// statements they always saw. The answer is exact: the server's own @@character_set_client, the
// set its parser reads statements in, not the client library's idea of it, which a host's
// SET NAMES leaves stale.
#include "db/session.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <cstdint>
#include <cstdlib>

#include "db/db_statements.h"
#include "db/schema.h"

namespace db {

namespace {

bool HasMode(const std::string& modes, const std::string& mode) {
  return ("," + modes + ",").find("," + mode + ",") != std::string::npos;
}

std::string Text(MYSQL_ROW row, const unsigned long* lengths, unsigned i) {
  return row[i] ? std::string(row[i], lengths[i]) : std::string();
}

}  // namespace

Charset CharsetNamed(const std::string& name) {
  if (name == "gbk" || name == "gb18030") return Charset::Gbk;
  if (name == "big5") return Charset::Big5;
  if (name == "sjis" || name == "cp932") return Charset::Sjis;
  return Charset::Bytes;
}

Session AskSession(ConnectionHandle connection) {
  Session session;
  MYSQL* mysql = reinterpret_cast<MYSQL*>(connection.raw());
  if (!mysql || mysql_real_query(mysql, sql::kSessionQuestion, sizeof sql::kSessionQuestion - 1) != 0) return session;
  MYSQL_RES* res = mysql_store_result(mysql);
  if (!res) return session;
  const MYSQL_ROW row = mysql_fetch_row(res);
  const unsigned long* lengths = row ? mysql_fetch_lengths(res) : nullptr;
  if (row && lengths && mysql_num_fields(res) == 5 && row[0]) {
    session.asked = true;
    session.charset = CharsetNamed(Text(row, lengths, 0));
    session.noBackslashEscapes = HasMode(Text(row, lengths, 1), "NO_BACKSLASH_ESCAPES");
    session.maxPacket = std::strtoull(Text(row, lengths, 2).c_str(), nullptr, 10);
    session.lockWait = LockWaitOf(Text(row, lengths, 3));
    session.unreadIndex = row[4] && Text(row, lengths, 4) == kUnreadIndexComplete;
  }
  mysql_free_result(res);
  return session;
}

unsigned LastServerError(ConnectionHandle connection) {
  MYSQL* mysql = reinterpret_cast<MYSQL*>(connection.raw());
  return mysql ? mysql_errno(mysql) : CR_UNKNOWN_ERROR;
}

std::string LastServerErrorText(ConnectionHandle connection) {
  MYSQL* mysql = reinterpret_cast<MYSQL*>(connection.raw());
  return mysql ? std::string(mysql_error(mysql)) : std::string();
}

bool IsTransient(unsigned serverError) {
  constexpr unsigned kMysqlLockNowait = 3572;  // ER_LOCK_NOWAIT, which MariaDB's headers lack
  return serverError == ER_LOCK_DEADLOCK || serverError == ER_LOCK_WAIT_TIMEOUT || serverError == kMysqlLockNowait;
}

LockWait LockWaitOf(const std::string& version) {
  char* rest = nullptr;
  const long major = std::strtol(version.c_str(), &rest, 10);
  const long minor = *rest == '.' ? std::strtol(rest + 1, nullptr, 10) : 0;
  const bool taken =
      version.find("MariaDB") != std::string::npos ? major > 10 || (major == 10 && minor >= 3) : major >= 8;
  return taken ? LockWait::kNoWait : LockWait::kSessionTimeout;
}

std::string LockWaitClause(const Session& session) {
  return session.lockWait == LockWait::kNoWait ? sql::kLockNoWait : std::string();
}

std::size_t LongestStatement(const Session& session) {
  constexpr std::size_t kCommandByte = 1;
  if (session.maxPacket == 0) return SIZE_MAX;
  if (session.maxPacket <= kCommandByte + 1) return 0;
  const std::uint64_t longest = session.maxPacket - kCommandByte - 1;
  return longest > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(longest);
}

bool FitsInPacket(const Session& session, std::size_t statementLength) {
  return statementLength <= LongestStatement(session);
}

}  // namespace db
