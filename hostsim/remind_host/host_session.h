// What every command of remind-host that talks to the module shares: the connection settings,
// the connection opened the host's way, the run directory and the module's exports.
#pragma once
#include <windows.h>
#include <mysql.h>

#include <string>
#include <vector>

#include "base/types.h"
#include "remind_host/connection_settings.h"

// The connection the module is handed, closed when the command is done. requireTables: refuse a
// database without the host's tables, whose answers (2, 0) would look like normal ones.
class HostConnection {
 public:
  HostConnection(const Connection& c, bool requireTables = true);
  HostConnection(const HostConnection&) = delete;
  HostConnection& operator=(const HostConnection&) = delete;
  ~HostConnection();
  Handle get() const { return handle_; }
  MYSQL* mysql() const { return reinterpret_cast<MYSQL*>(handle_); }

 private:
  void RequireTables(const std::string& database);
  Handle handle_;
};

// The message boxes the module asked the host for since the journal was last cleared, each as
// "<code> <meaning>[: extra]" in UTF-8.
std::vector<std::string> ShownMessages();
