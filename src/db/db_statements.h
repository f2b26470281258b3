// The statement texts of db/ itself, one template each (db::Fill): the pieces the window's
// statements take in, and the two statements sent on the connection directly.
#pragma once
#include "db/statement.h"

namespace db::sql {

// The host's journal and the server's log: bytes, spacing and how often each is sent are their
// contract; a tidy-up would break it.

// E(,employee,) is a member of the column's list.
inline constexpr Template<2> kMemberOf{"LOCATE(?, CONCAT(',', `?`, ','))"};

// The session question, straight to the client library. Its last column is the unread index's
// comment (NULL without the index): one table's row of information_schema, which costs next to
// nothing, and is asked anew at each call, so an index made while the host runs is seen.
inline constexpr char kSessionQuestion[] =
    "select @@character_set_client, @@sql_mode, @@max_allowed_packet, @@version, (select TABLE_COMMENT from "
    "information_schema.TABLES where TABLE_SCHEMA=database() and TABLE_NAME='dxx_ts_unread')";

// Appended after "for update": the locking read does not wait for a row another session holds.
inline constexpr char kLockNoWait[] = " nowait";

// WriteBytesField: table, column, the hex literal, the condition.
inline constexpr Template<4> kWriteBytes{"UPDATE `?` SET `?`=? WHERE ?"};

}  // namespace db::sql
