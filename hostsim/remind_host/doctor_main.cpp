// remind-doctor.exe, shipped in the release bundle: the doctor run on an integrator's own host.
// Copied beside the host's program, it loads the host's four libraries, the client library and
// mod_remind.dll from there (or from --run-dir), opens a gbk connection as the host should, and
// checks every routine against what the module relies on. Nothing of the stand-in host is in it.
#include <mysql.h>

#include <string>

#include "remind_host/arguments.h"
#include "remind_host/console.h"
#include "remind_host/doctor.h"

namespace {

const char kDoctorUsage[] =
    u8"usage: remind-doctor [--host H] [--port N] [--user U] [--database D] [--run-dir DIR] [--employee E]\n"
    u8"       (defaults: REMIND_DB_HOST, _PORT, _USER, _NAME or 127.0.0.1 33061 remind remind; the password\n"
    u8"       only from REMIND_DB_PASSWORD, unset: remind; the run directory: this program's folder)\n";

// The session the module should be handed: gbk, set through the client library.
MYSQL* Connect(const Connection& c, std::string& error) {
  MYSQL* mysql = mysql_init(nullptr);
  if (mysql &&
      mysql_real_connect(mysql, c.host.c_str(), c.user.c_str(), c.password.c_str(), c.database.c_str(), c.port, nullptr,
                         0) &&
      mysql_set_character_set(mysql, "gbk") == 0)
    return mysql;
  error = mysql ? "error " + std::to_string(mysql_errno(mysql)) + ": " + mysql_error(mysql) : "out of memory";
  if (mysql) mysql_close(mysql);
  return nullptr;
}

void Disconnect(MYSQL* mysql) {
  if (mysql) mysql_close(mysql);
}

const DoctorHost kOwnHost = {Connect, Disconnect, nullptr, nullptr};

}  // namespace

int main() {
  try {
    std::vector<std::wstring> args = CommandLineArguments();
    args.insert(args.begin(), L"doctor");
    const Options o = ParseArguments(args);
    if (o.command == "help") {
      Print(kDoctorUsage);
      return 0;
    }
    if (o.has("journal") || !o.settings.empty())
      RefuseArgument("--setting and --journal belong to remind-host's stand-in host");
    return RunDoctor(o, kOwnHost);
  } catch (const Refusal& r) {
    PrintError(std::string("remind-doctor: ") + r.what() + "\n" + (r.usage ? kDoctorUsage : ""));
    return r.status;
  }
}
