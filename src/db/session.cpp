// The session question goes straight to the client library, like WriteBytesField, and not
// through the host's query routines: the host's journal and fault counters see only the
// statements they always saw. The answer is exact: the server's own @@character_set_client, the
// set its parser reads statements in, not the client library's idea of it, which a host's
// SET NAMES leaves stale.
#include "db/session.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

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
  if (row && lengths && mysql_num_fields(res) == 4 && row[0]) {
    session.asked = true;
    session.charset = CharsetNamed(Text(row, lengths, 0));
    session.noBackslashEscapes = HasMode(Text(row, lengths, 1), "NO_BACKSLASH_ESCAPES");
    session.maxPacket = std::strtoull(Text(row, lengths, 2).c_str(), nullptr, 10);
    session.unreadIndex = row[3] && Text(row, lengths, 3) == kUnreadIndexComplete;
  }
  mysql_free_result(res);
  return session;
}

unsigned LastServerError(ConnectionHandle connection) {
  MYSQL* mysql = reinterpret_cast<MYSQL*>(connection.raw());
  return mysql ? mysql_errno(mysql) : CR_UNKNOWN_ERROR;
}

bool IsTransient(unsigned serverError) {
  return serverError == ER_LOCK_DEADLOCK || serverError == ER_LOCK_WAIT_TIMEOUT;
}

bool IsLockWaitTimeout(unsigned serverError) { return serverError == ER_LOCK_WAIT_TIMEOUT; }

bool FitsInPacket(const Session& session, std::size_t statementLength) {
  return session.maxPacket == 0 || statementLength + 1 <= session.maxPacket;
}

}  // namespace db
