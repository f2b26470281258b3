// The host's way of opening its connection: the client library's default options, then the
// gbk character set through mysql_set_character_set so escaping follows gbk.
#include <mysql.h>

#include <string>

#include "hostsim_connect.h"

namespace {
std::string last_connect_error;
}

extern "C" {

Handle HostsimConnect(const char* host, unsigned port, const char* user, const char* password,
                      const char* database) {
  MYSQL* mysql = mysql_init(nullptr);
  last_connect_error = "mysql_init: out of memory";
  if (!mysql) return 0;
  if (!mysql_real_connect(mysql, host, user, password, database, port, nullptr, 0) ||
      mysql_set_character_set(mysql, "gbk") != 0) {
    last_connect_error = "error " + std::to_string(mysql_errno(mysql)) + ": " + mysql_error(mysql);
    mysql_close(mysql);
    return 0;
  }
  return reinterpret_cast<Handle>(mysql);
}

const char* HostsimConnectError() { return last_connect_error.c_str(); }

void HostsimDisconnect(Handle connection) {
  if (connection) mysql_close(reinterpret_cast<MYSQL*>(connection));
}

}  // extern "C"
