// What the module must know of the host's session to compose statements that parse as meant:
// its sql_mode decides how a quote is escaped, its packet limit how long a statement may be.
// Asked once per export call and handed inward to everything that composes literals.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/types.h"

namespace db {

struct Session {
  bool noBackslashEscapes = false;  // NO_BACKSLASH_ESCAPES: a backslash is an ordinary character
  std::uint64_t maxPacket = 0;  // @@max_allowed_packet; 0 when not asked
};

// Asks the session on the connection itself, in one round trip, so that the host's trail of
// calls stays as it is. Answers the empty text when the module can serve the session, else why
// not: a character set other than gbk, whose literals the module cannot escape exactly, or the
// question failing. Nothing else is sent.
std::string AskSession(ConnectionHandle connection, Session& session);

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
