// How long 外部接口_提醒 takes under Wine, in the real DLL and the real window, to open one reminder
// whose content has no line break: laying out the content box is what grows with the length, so
// each size is printed beside its floor, the same window with 1 KB of content measured in the same
// run. The goal: 1 MB within the floor + 40 ms. Then the long backlogs (wine/backlog_cases.cpp;
// they seed about 6 GB).
//   show_bench.exe [bytes ...]      (default: 1 KB, 64 KB, 1 MB, then the backlogs; run from build/win32/bin)
//   show_bench.exe backlog          (the backlogs alone)
//   show_bench.exe index            (openings with the unread index, beside the window alone)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/goals.h"
#include "support/reminder_rows.h"
#include "wine/backlog_cases.h"

namespace {

constexpr int kRuns = 15;
constexpr long kFloorBytes = 1024;

// One unread reminder for employee of about bytes GBK bytes (two-byte characters, no line break).
void OneReminder(const char* employee, long bytes) {
  e2e::Exec(testrows::InsertSelect(std::string("VALUES ('s1',',") + employee +
                                   ",','006','2024-05-06 07:08:09','1','M1','',REPEAT('汉'," +
                                   std::to_string(bytes / 2) + "))"));
}

double OpenMs(const char* employee) {
  LARGE_INTEGER frequency, start, shown;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const Handle window = e2e::Dll().remind(e2e::HostConnection(), employee);
  e2e::PumpMessages();
  QueryPerformanceCounter(&shown);
  if (window == 0) {
    std::printf("the window did not open for %s\n", employee);
    std::exit(1);
  }
  e2e::Dll().destroy();
  e2e::PumpMessages();
  return 1000.0 * static_cast<double>(shown.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// The floor and the size take turns, so that both see the same machine.
void Measure(long bytes) {
  e2e::Reset();
  OneReminder("floor", kFloorBytes);
  OneReminder("long", bytes);
  std::vector<double> floor, ms;
  for (int run = 0; run < kRuns; ++run) {
    floor.push_back(OpenMs("floor"));
    ms.push_back(OpenMs("long"));
  }
  std::printf("open, content %8ld bytes: median %7.1f ms   floor (1 KB) %7.1f ms   over floor %+7.1f ms (goal <= +40: %s)\n",
              bytes, Median(ms), Median(floor), Median(ms) - Median(floor), bench::Goal(Median(ms) - Median(floor) <= 40));
}

// The lengths the content box is held to, from a short notice to the longest one.
std::vector<long> ContentLengths() { return {1024, 65536, 1048576}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "index") {
    try {
      e2e::Dll();
      return IndexCases();
    } catch (const std::exception& e) {
      std::printf("%s\n", e.what());
      return 1;
    }
  }
  const bool backlogOnly = argc == 2 && std::string(argv[1]) == "backlog";
  std::vector<long> sizes;
  for (int i = 1; i < argc && !backlogOnly; ++i) sizes.push_back(std::atol(argv[i]));
  const bool backlog = backlogOnly || sizes.empty();
  if (sizes.empty() && !backlogOnly) sizes = ContentLengths();
  try {
    e2e::Dll();
    for (long bytes : sizes) Measure(bytes);
    return bench::ExitCode(backlog && BacklogCases() != 0 ? 1 : 0);
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
}
