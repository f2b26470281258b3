// Who of a recipient list accepts reminders, asked of gxsz in a few set-based queries instead of
// one query per item, with exactly the answers the one-per-item query gives: posting runs on the
// host's window thread, and thousands of round trips froze it.
#pragma once
#include <cstddef>
#include <limits>
#include <string>

#include "db/session.h"
#include "host/host_api.h"

namespace posting {

// The longest statement of the filter when the session's packet limit is not known (servers
// often allow 1 MB), but for one holding a single item longer than that.
inline constexpr std::size_t kMaxStatementBytes = 512 * 1024;

// Where the filter reads gxsz: the rows of the items' numbers, in runs of `in (...)` lists, or the
// whole table, for everybody, whose list of every employee costs the server several times the
// table itself (parsing and looking up each literal).
enum class RowsFrom { Items, WholeTable };

// ",a,b" for the non-empty items of a comma list whose first row of
//   select `短消息方式` from gxsz where `员工编号`=E(item)
// holds "1", in order and with duplicates. False when a lookup failed: the connection's error
// says why and kept is undefined. Items are quoted for the session; no statement is longer than
// the session's packet limit allows, nor than maxStatementBytes.
bool AcceptingRecipients(const host::Host& host, ConnectionHandle connection, const db::Session& session,
                         const std::string& list, std::string& kept, RowsFrom from = RowsFrom::Items,
                         std::size_t maxStatementBytes = std::numeric_limits<std::size_t>::max());

}  // namespace posting
