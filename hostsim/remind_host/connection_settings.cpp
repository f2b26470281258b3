// The settings every program of remind-host's family connects with (options, else the
// environment, else the defaults) and the little they share about their own folder; no part of
// the stand-in host, so the integrator's doctor links it too.
#include "remind_host/connection_settings.h"

#include <cstdlib>
#include <cstring>

#include "remind_host/console.h"

void Fail(const std::string& reason) { throw Refusal(1, reason); }

namespace {

// An option, else its environment variable, else the built-in default. A variable that is set
// but empty counts as unset, except for the password, where it means the empty password.
std::wstring Setting(const Options& o, const char* flag, const char* variable, const wchar_t* fallback,
                     bool emptyCounts = false) {
  if (o.has(flag)) return o.value(flag);
  const wchar_t* env = _wgetenv(Widen(variable).c_str());
  return env && (*env || emptyCounts) ? env : fallback;
}

}  // namespace

std::wstring Widen(const char* ascii) { return std::wstring(ascii, ascii + std::strlen(ascii)); }

Connection ConnectionSettings(const Options& o) {
  const bool portOption = o.has("port");
  const std::wstring port = Setting(o, "port", "REMIND_DB_PORT", L"33061");
  return {ToAnsi(Setting(o, "host", "REMIND_DB_HOST", L"127.0.0.1")),
          ToAnsi(Setting(o, "user", "REMIND_DB_USER", L"remind")),
          ToAnsi(Setting(o, "password", "REMIND_DB_PASSWORD", L"remind", true)),
          ToAnsi(Setting(o, "database", "REMIND_DB_NAME", L"remind")),
          static_cast<unsigned>(WholeNumber(portOption ? "--port" : "REMIND_DB_PORT", port, 1, 65535))};
}

std::string Where(const Connection& c) {
  return c.user + "@" + c.host + ":" + std::to_string(c.port) + "/" + c.database;
}

std::wstring ProgramDirectory() {
  wchar_t path[MAX_PATH];
  std::wstring dir(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  return dir.substr(0, dir.find_last_of(L"\\/"));
}
