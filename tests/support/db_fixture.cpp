// The native side of the test database: the host's connection opened by the in-process stand-in
// host, and each test's own ModuleState bound to that host and the headless ui.
#include "support/db_fixture.h"

#include <mysql.h>

#include "headless_ui.h"
#include "hostsim_control.h"
#include "hostsim_native.h"
#include "support/drop_watch.h"
#include "window/reminder_window.h"

namespace testdb {

namespace {

// The shared database and, opened the host's way, the connection the host hands the module.
class NativeDatabase {
 public:
  NativeDatabase() : db_("", {REMIND_SCHEMA_SQL}) {
    WatchDatabase(db_.settings(), db_.name());
    Connect();
  }

  const TestDatabase& db() const { return db_; }
  Handle host() const { return host_; }

  // Closing ends the session: an open transaction is rolled back and its locks go with it.
  void Reconnect() {
    HostsimDisconnect(host_);
    host_ = 0;
    Connect();
  }

  // At exit the stand-in host may be gone already: the client library closes its connection.
  void Drop() {
    db_.Drop();
    EndWatch();
    mysql_close(reinterpret_cast<MYSQL*>(host_));
  }

 private:
  void Connect() {
    const Settings& s = db_.settings();
    host_ = HostsimConnect(s.host.c_str(), s.port, s.user.c_str(), s.password.c_str(), db_.name().c_str());
    if (host_ == 0) throw SqlError("the host's connection to " + db_.name() + " could not be opened");
  }

  TestDatabase db_;
  Handle host_ = 0;
};

NativeDatabase& Native() { return MadeOnce<NativeDatabase>(); }
const TestDatabase& Db() { return Native().db(); }

}  // namespace

Handle HostConnection() { return Native().host(); }
void HostExec(const std::string& sql) { ExecOn(reinterpret_cast<MYSQL*>(Native().host()), sql); }
const std::string& DatabaseName() { return Db().name(); }

void Exec(const std::string& sql) { Db().Exec(sql); }
std::string Value(const std::string& sql) { return Db().Value(sql); }
std::string Hex(const std::string& sql) { return Db().Hex(sql); }
std::vector<std::vector<std::string>> Rows(const std::string& sql) { return Db().Rows(sql); }
std::vector<std::string> Row(const std::string& sql) { return Db().Row(sql); }
std::vector<std::string> Ids() { return Db().Ids(); }

void Reset() {
  Native().Reconnect();
  Db().EmptyTables();
  for (const char* key : {"fail_at", "fail_match", "disconnect_at", "version_check", "close_on_position",
                          "config.进销存是否提醒", "config.提醒窗口位置"})
    hostsim_set(key, "");
  hostsim_journal_clear();
}

const host::Host& Routines() {
  static const host::Host resolved = [] {
    host::Host h;
    host::Resolve(h, HostsimDynLib());
    return h;
  }();
  return resolved;
}

const Platform& TestPlatform() {
  static const Platform platform = [] {
    Platform p = SystemPlatform();
    p.files = &HostsimFiles();
    p.dynlib = &HostsimDynLib();
    return p;
  }();
  return platform;
}

FreshState::FreshState(const Platform& platform) : inPlace_(state_) {
  state_.platform = &platform;
  host::Resolve(state_.host, *platform.dynlib);
}

FreshState::~FreshState() { window::Destroy(state_); }

std::vector<std::string> Journal() {
  std::vector<std::string> lines;
  const int count = hostsim_journal_count();
  for (int i = 0; i < count; ++i) lines.emplace_back(hostsim_journal_line(i));
  return lines;
}

}  // namespace testdb
