// The connection and the journal's message boxes, shared by remind-host's commands.
#include "remind_host/host_session.h"

#include "contract/contract.h"
#include "hostsim_connect.h"
#include "hostsim_control.h"
#include "remind_host/console.h"
#include "remind_host/meanings.h"

HostConnection::HostConnection(const Connection& c, bool requireTables)
    : handle_(HostsimConnect(c.host.c_str(), c.port, c.user.c_str(), c.password.c_str(), c.database.c_str())) {
  if (!handle_) {
    const std::string error = HostsimConnectError();
    // The client's "Can't connect" (2002, 2003): no server there, most often the throwaway one not started.
    const bool noServer = error.find("Can't connect") != std::string::npos;
    Fail("cannot connect to " + Where(c) + ": " + error +
         (noServer ? "; scripts/db start starts the throwaway server, REMIND_DB_HOST/--host names another" : ""));
  }
  // Runs last, since the check needs the open handle.
  if (requireTables) RequireTables(c.database);
}

HostConnection::~HostConnection() { HostsimDisconnect(handle_); }

void HostConnection::RequireTables(const std::string& database) {
  MYSQL* m = mysql();
  // The server must resolve all four names to accept this, so one missing table fails it, while
  // limit 0 keeps the cross join from returning rows.
  if (mysql_query(m, "select 1 from dxx_ts, gxsz, personnel_file, zg_rc limit 0") == 0) {
    // Even an empty result has to be collected, or the next statement on this connection fails as
    // out of sync.
    mysql_free_result(mysql_store_result(m));
    return;
  }
  // Copied before the disconnect, because the error text lives in the connection.
  const std::string reason = "error " + std::to_string(mysql_errno(m)) + ": " + mysql_error(m);
  // A constructor that throws never gets its destructor run, so the handle is closed here.
  HostsimDisconnect(handle_);
  Fail("database " + database + " lacks the host's tables (" + reason +
       "); hostsim/schema.sql makes them, and scripts/demo --keep-db leaves remind_demo with sample data");
}

std::vector<std::string> ShownMessages() {
  // The tab makes the whole routine name match, not merely its beginning.
  const std::string prefix = contract::hostName::messageBox + std::string("\t");
  std::vector<std::string> shown;
  for (int i = 0; i < hostsim_journal_count(); ++i) {
    std::string line = hostsim_journal_line(i);
    if (line.rfind(prefix, 0) != 0) continue;
    // The search starts past the prefix and finds the tab that ends the connection field: name, 7,
    // 001_012_00037, extra becomes 001_012_00037, extra.
    line = line.substr(line.find('\t', prefix.size()) + 1);  // drop the connection
    const size_t tab = line.find('\t');
    // Without a tab, npos takes the whole rest as the code.
    const std::string code = line.substr(0, tab);
    const std::string extra = tab == std::string::npos ? std::string() : GbkToUtf8(line.substr(tab + 1));
    const std::string meaning = MessageMeaning(code);
    shown.push_back(code + " " + (meaning.empty() ? u8"(a code the module does not use)" : meaning) +
                    (extra.empty() ? "" : ": " + extra));
  }
  return shown;
}
