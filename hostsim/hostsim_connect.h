// Opening a connection the way the host does (gbk, so the client library escapes for gbk).
// Native tests link it from hostsim_native; on win32 hostsim.dll exports it.
#pragma once
#include "base/types.h"

extern "C" {
// 0 when the server refuses; the handle is a MYSQL*. The settings connect.charset and
// connect.init open another host's kind of session instead (hostsim/README.md).
Handle HostsimConnect(const char* host, unsigned port, const char* user, const char* password, const char* database);
// Why the last HostsimConnect of this process answered 0: "error <number>: <client library text>".
const char* HostsimConnectError();
void HostsimDisconnect(Handle connection);
}
