// Opening a connection the way the host does (gbk, so the client library escapes for gbk).
// Two settings make it open the session another host might hand over instead: connect.charset
// names the character set given to mysql_set_character_set ("none" leaves the client library's
// default), and connect.init is a statement sent right after, e.g. SET NAMES gbk or an sql_mode.
#include <mysql.h>

#include <string>

#include "core/state.h"
#include "hostsim_connect.h"

namespace {

std::string last_connect_error;

bool SetUpSession(MYSQL* mysql) {
  const std::string configured = hostsim::Setting("connect.charset");
  const std::string charset = configured.empty() ? "gbk" : configured;
  if (charset != "none" && mysql_set_character_set(mysql, charset.c_str()) != 0) return false;
  const std::string init = hostsim::Setting("connect.init");
  if (init.empty()) return true;
  if (mysql_real_query(mysql, init.data(), static_cast<unsigned long>(init.size())) != 0) return false;
  if (MYSQL_RES* result = mysql_store_result(mysql)) mysql_free_result(result);
  return true;
}

}  // namespace

extern "C" {

Handle HostsimConnect(const char* host, unsigned port, const char* user, const char* password, const char* database) {
  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql) {
    last_connect_error = "mysql_init: out of memory";
    return 0;
  }
  if (!mysql_real_connect(mysql, host, user, password, database, port, nullptr, 0) || !SetUpSession(mysql)) {
    last_connect_error = "error " + std::to_string(mysql_errno(mysql)) + ": " + mysql_error(mysql);
    mysql_close(mysql);
    return 0;
  }
  last_connect_error.clear();
  return reinterpret_cast<Handle>(mysql);
}

const char* HostsimConnectError() { return last_connect_error.c_str(); }

void HostsimDisconnect(Handle connection) {
  if (connection) mysql_close(reinterpret_cast<MYSQL*>(connection));
}

}  // extern "C"
