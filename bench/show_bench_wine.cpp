// How long 外部接口_提醒 takes under Wine, in the real DLL and the real window, to open one reminder
// whose content has no line break: the edit box's wrapping is what grows with the length, so each
// size is printed beside its floor, the same window with 1 KB of content measured in the same run.
//   show_bench_wine.exe [bytes ...]      (default: 1048576)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

constexpr int kRuns = 5;
constexpr long kFloorBytes = 1024;

// One unread reminder of about bytes GBK bytes (two-byte characters, no line break).
void OneReminder(long bytes) {
  e2e::Reset();
  e2e::Exec("INSERT INTO dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`) VALUES "
            "('s1',',e1,','006','2024-05-06 07:08:09','1','M1','',REPEAT('汉',"  + std::to_string(bytes / 2) + "))");
}

double MedianOpenMs(long bytes) {
  OneReminder(bytes);
  std::vector<double> ms;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  for (int run = 0; run < kRuns; ++run) {
    LARGE_INTEGER start, shown;
    QueryPerformanceCounter(&start);
    const Handle window = e2e::Dll().remind(e2e::HostConnection(), "e1");
    e2e::PumpMessages();
    QueryPerformanceCounter(&shown);
    if (window == 0) {
      std::printf("the window did not open for %ld bytes\n", bytes);
      std::exit(1);
    }
    ms.push_back(1000.0 * static_cast<double>(shown.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
    e2e::Dll().destroy();
    e2e::PumpMessages();
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes.push_back(1048576);
  try {
    e2e::Dll();
    const double floor = MedianOpenMs(kFloorBytes);
    for (long bytes : sizes) {
      const double ms = MedianOpenMs(bytes);
      std::printf("外部接口_提醒, content %8ld bytes: median %9.1f ms   floor (1 KB) %7.1f ms   over floor %+9.1f ms\n",
                  bytes, ms, floor, ms - floor);
    }
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  return 0;
}
