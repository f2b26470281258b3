// The post benchmark under Wine: the real mod_remind.dll called through its export, as the host
// calls it, with the stand-in host's libraries; the cost of Wine and the DLL boundary shows.
#include <cstdio>

#include "e2e/e2e_support.h"
#include "support/post_runs.h"

int main() {
  bench::PostTarget target;
  target.reset = [] { e2e::Reset(); };
  target.exec = [](const std::string& sql) { e2e::Exec(sql); };
  target.post = [](const std::string& recipients) {
    return e2e::Dll().notify(e2e::HostConnection(), "e0", recipients.c_str(), "", "benchmark content", "006", "0601",
                             1);
  };
  target.hostConnection = [] { return reinterpret_cast<st_mysql*>(e2e::HostConnection()); };
  try {
    return bench::RunPostBench(target);
  } catch (const e2e::SqlError& error) {
    std::printf("%s\n", error.what());
    return 1;
  }
}
