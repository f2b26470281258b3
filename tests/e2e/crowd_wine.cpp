// Starts the workers, waits until every window is open (or its worker gave up), releases them
// together and collects how each ended.
#include "e2e/crowd_wine.h"

#include <windows.h>

#include <chrono>
#include <vector>

#include "e2e/e2e_support.h"

namespace crowd {

namespace {

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Named after this process, so that two runs never share a release.
std::wstring ObjectName(const wchar_t* what) {
  return std::wstring(L"remind-crowd-") + what + L"-" + std::to_wstring(GetCurrentProcessId());
}

HANDLE Start(Action action, int worker, int workers, const std::string& database) {
  std::wstring command = L"\"" + e2e::RunDirectory() + L"\\crowd_worker.exe\" " + Wide(NameOf(action)) + L" " +
                         std::to_wstring(worker) + L" " + std::to_wstring(workers) + L" " + Wide(database) + L" " +
                         std::to_wstring(GetCurrentProcessId());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

bool Ended(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

}  // namespace

Tally RunWine(Action action, int workers, const std::string& database) {
  HANDLE ready = CreateSemaphoreW(nullptr, 0, workers, ObjectName(L"ready").c_str());
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, ObjectName(L"go").c_str());
  std::vector<HANDLE> processes;
  for (int worker = 0; worker < workers; ++worker)
    if (HANDLE process = Start(action, worker, workers, database)) processes.push_back(process);
  // Each window open before anyone acts; a worker that ended early is not waited for.
  int opened = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (std::chrono::steady_clock::now() < deadline) {
    if (WaitForSingleObject(ready, 200) == WAIT_OBJECT_0) ++opened;
    int ended = 0;
    for (HANDLE process : processes) ended += Ended(process) ? 1 : 0;
    if (opened + ended >= static_cast<int>(processes.size())) break;
  }
  const auto start = std::chrono::steady_clock::now();
  SetEvent(go);
  Tally tally;
  for (HANDLE process : processes) {
    WaitForSingleObject(process, 120000);
    DWORD status = 1;
    GetExitCodeProcess(process, &status);
    tally.Add(static_cast<int>(status));
    CloseHandle(process);
  }
  tally.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  tally.other += workers - static_cast<int>(processes.size());
  CloseHandle(go);
  CloseHandle(ready);
  return tally;
}

}  // namespace crowd
