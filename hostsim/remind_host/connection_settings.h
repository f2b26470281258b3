// What remind-host and the integrator's doctor share before any host library is loaded: the
// connection settings and the program's own folder.
#pragma once
#include <windows.h>

#include <string>

#include "remind_host/arguments.h"

[[noreturn]] void Fail(const std::string& reason);

struct Connection {
  std::string host, user, password, database;
  unsigned port;
};
Connection ConnectionSettings(const Options& o);
std::string Where(const Connection& c);  // user@host:port/database

std::wstring ProgramDirectory();
std::wstring Widen(const char* ascii);

template <typename Fn>
Fn Export(HMODULE module, const char* gbkName) {
  void* routine = reinterpret_cast<void*>(GetProcAddress(module, gbkName));
  return reinterpret_cast<Fn>(routine);
}
