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

struct Session {
  // False when the question failed: literals then take the form that is safe on gbk under
  // either sql_mode, and no packet limit is known.
  bool asked = false;
  Charset charset = Charset::Gbk;
  bool noBackslashEscapes = false;  // NO_BACKSLASH_ESCAPES: a backslash is an ordinary character
  std::uint64_t maxPacket = 0;  // @@max_allowed_packet; 0 when not known
  bool unreadIndex = false;  // dxx_ts_unread is there and marked complete
};

// Asks the session on the connection itself, in one round trip, so that the host's trail of
// calls stays as it is. Never refuses: a failed question (a dropped connection, a pending
// result) answers the session that was not asked, and the host's routines then meet the
// connection as they would have.
Session AskSession(ConnectionHandle connection);

// The set's class by the server's name for it.
Charset CharsetNamed(const std::string& name);

// The error number of the last statement on the connection (mysql_errno), 0 after a success:
// the host's routines answer only "failed", and a deadlock must be told from a lost connection.
unsigned LastServerError(ConnectionHandle connection);
// A deadlock (1213) or a lock wait that timed out (1205): the transaction is worth running again.
bool IsTransient(unsigned serverError);
// Only the lock wait (1205): a try that already cost the server's whole innodb_lock_wait_timeout.
bool IsLockWaitTimeout(unsigned serverError);

// Whether the server takes a statement of this length in one packet (the command byte counted).
bool FitsInPacket(const Session& session, std::size_t statementLength);

}  // namespace db
