// Who of a recipient list accepts reminders, asked of gxsz in a few set-based queries instead of
// one query per item, with exactly the answers the one-per-item query gives: posting runs on the
// host's window thread, and thousands of round trips froze it.
#pragma once
#include <cstddef>
#include <string>

#include "db/session.h"
#include "host/host_api.h"

namespace posting {

// Servers often allow 1 MB packets; no statement of the filter is longer than this (but for one
// holding a single item longer than that).
inline constexpr std::size_t kMaxStatementBytes = 512 * 1024;

// ",a,b" for the non-empty items of a comma list whose first row of
//   select `短消息方式` from gxsz where `员工编号`=E(item)
// holds "1", in order and with duplicates. False when a lookup failed: the connection's error
// says why and kept is undefined. Items are quoted for the session.
bool AcceptingRecipients(const host::Host& host, ConnectionHandle connection, const db::Session& session,
                         const std::string& list, std::string& kept,
                         std::size_t maxStatementBytes = kMaxStatementBytes);

}  // namespace posting
