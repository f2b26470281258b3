// The session question goes straight to the client library, like WriteBytesField, and not
// through the host's query routines: the host's journal and fault counters see only the
// statements they always saw. The answer is exact: the server's own @@character_set_client, not the client
// library's idea of it, which a host's SET NAMES leaves stale.
#include "db/session.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <cstdlib>

#include "db/db_statements.h"

namespace db {

namespace {

bool HasMode(const std::string& modes, const std::string& mode) {
  return ("," + modes + ",").find("," + mode + ",") != std::string::npos;
}

std::string Text(MYSQL_ROW row, const unsigned long* lengths, unsigned i) {
  return row[i] ? std::string(row[i], lengths[i]) : std::string();
}

std::string ServerError(MYSQL* mysql) { return std::string("无法读取连接的会话设置：") + mysql_error(mysql); }

}  // namespace

std::string AskSession(ConnectionHandle connection, Session& session) {
  MYSQL* mysql = reinterpret_cast<MYSQL*>(connection.raw());
  if (!mysql) return "没有数据库连接";
  if (mysql_real_query(mysql, sql::kSessionQuestion, sizeof sql::kSessionQuestion - 1) != 0)
    return ServerError(mysql);
  MYSQL_RES* res = mysql_store_result(mysql);
  if (!res) return ServerError(mysql);
  const MYSQL_ROW row = mysql_fetch_row(res);
  const unsigned long* lengths = row ? mysql_fetch_lengths(res) : nullptr;
  std::string charset, modes, packet;
  if (row && lengths && mysql_num_fields(res) == 3) {
    charset = Text(row, lengths, 0);
    modes = Text(row, lengths, 1);
    packet = Text(row, lengths, 2);
  }
  mysql_free_result(res);
  if (charset != "gbk") {
    return "连接的字符集是" + (charset.empty() ? std::string("（未知）") : charset) +
           "，不是gbk：提醒模块不在这个连接上发送语句";
  }
  session.noBackslashEscapes = HasMode(modes, "NO_BACKSLASH_ESCAPES");
  session.maxPacket = std::strtoull(packet.c_str(), nullptr, 10);
  return std::string();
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
