// What the module must know of the host's session to compose statements that parse as meant:
// the character set the server parses with decides which bytes may hide inside a character, its
// sql_mode how a quote is escaped, its packet limit how long a statement may be.
// Asked once per export call and before each click's statements, and handed inward to
// everything that composes literals.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/types.h"

namespace db {

// How a character set's characters may hold a quote or backslash byte.
enum class Charset {
  Gbk,  // gbk, gb18030: a trail byte may be 0x5C
  Big5,  // likewise, with its own lead and trail ranges
  Sjis,  // sjis, cp932: likewise
  Bytes  // single-byte sets, UTF-8 and the EUC sets: every byte below 0x80 is a character of its own
};

// How a locking read can bound its own lock wait without touching the session: MariaDB 10.3 and
// later and MySQL 8.0 take FOR UPDATE NOWAIT; older servers wait the session's
// innodb_lock_wait_timeout.
enum class LockWait { kNoWait, kSessionTimeout };

struct Session {
  // False when the question failed: text values then go as GBK hex literals, which read the same
  // under any sql_mode, and no packet limit is known.
  bool asked = false;
  Charset charset = Charset::Gbk;
  bool noBackslashEscapes = false;  // NO_BACKSLASH_ESCAPES: a backslash is an ordinary character
  std::uint64_t maxPacket = 0;  // @@max_allowed_packet; 0 when not known
  LockWait lockWait = LockWait::kSessionTimeout;  // from @@version
  bool unreadIndex = false;  // dxx_ts_unread is there and marked complete
};

// Asks the session on the connection itself, in one round trip, so that the host's trail of
// calls stays as it is. Never refuses: a failed question (a dropped connection, a pending
// result) answers the session that was not asked, and the host's routines then meet the
// connection as they would have.
Session AskSession(ConnectionHandle connection);

// The lock-wait form a server of this @@version takes.
LockWait LockWaitOf(const std::string& version);
// What follows "for update" so that it does not wait, in the form the server takes; empty where it
// takes none.
std::string LockWaitClause(const Session& session);

// The set's class by the server's name for it.
Charset CharsetNamed(const std::string& name);

// The error number of the last statement on the connection (mysql_errno), 0 after a success:
// the host's routines answer only "failed", and a deadlock must be told from a lost connection.
unsigned LastServerError(ConnectionHandle connection);
// The client's text for that error, "" after a success.
std::string LastServerErrorText(ConnectionHandle connection);
// A deadlock (1213), a lock wait that timed out (1205) or a NOWAIT read that found the row held
// (1205 on MariaDB, 3572 on MySQL): the transaction is worth running again.
bool IsTransient(unsigned serverError);

// The longest statement the server takes: it refuses a command (one byte, then the statement) of
// max_allowed_packet bytes or more with 1153 and drops the connection, at every limit, however
// the protocol splits the command into packets. SIZE_MAX when the limit is not known.
std::size_t LongestStatement(const Session& session);
// Every length check of a statement goes through here, so none can be off by one from another.
bool FitsInPacket(const Session& session, std::size_t statementLength);

}  // namespace db
