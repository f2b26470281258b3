// Why the content box is a view of the module's own: the system's read-only text controls under
// Wine, each opening a box of the content box's size with a content of each length, beside the
// same control with 1 KB, taking turns. The text is show_bench's (two-byte characters, no line
// break), then the same with a line break every 40 characters. A control whose opening passes 5 s
// is not tried with longer texts. show_bench.exe holds the module's own box to its goal (1 MB
// within 1 KB + 40 ms); this one prints the candidates' figures only.
//   content_control_bench.exe            (run from build/win32/bin: scripts/wine content_control_bench.exe)
#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr double kGiveUpMs = 5000;

double NowMs() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// A pop-up of the reminder window's size holding the box at its place, the text set, shown and painted.
double OpenMs(const wchar_t* className, const std::wstring& text) {
  const double start = NowMs();
  HWND window = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_CAPTION, 50, 50, 293, 191, nullptr,
                                nullptr, nullptr, nullptr);
  HWND box = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 6, 36,
                             268, 75, window, nullptr, nullptr, nullptr);
  SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SendMessageW(box, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);  // a RichEdit takes 32 KB otherwise
  SetWindowTextW(box, text.c_str());
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  Pump();
  const double ms = NowMs() - start;
  DestroyWindow(window);
  Pump();
  return ms;
}

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

std::wstring Content(long bytes, bool lineBreaks) {
  std::wstring text(static_cast<std::size_t>(bytes / 2), L'\u6C49');
  for (std::size_t at = 40; lineBreaks && at + 2 < text.size(); at += 42) text.replace(at, 2, L"\r\n");
  return text;
}

void Measure(const char* name, const wchar_t* className, bool lineBreaks) {
  const std::wstring floorText = Content(1024, lineBreaks);
  for (long bytes : {16384L, 65536L, 262144L, 1048576L}) {
    const std::wstring text = Content(bytes, lineBreaks);
    std::vector<double> floor, ms;
    for (int run = 0; run < kRuns && (ms.empty() || ms.back() < kGiveUpMs); ++run) {
      floor.push_back(OpenMs(className, floorText));
      ms.push_back(OpenMs(className, text));
    }
    std::printf("%-12s %-16s %8ld bytes: median %9.1f ms   floor (1 KB) %6.1f ms   over floor %+9.1f ms\n", name,
                lineBreaks ? "a break per 40" : "no line break", bytes, Median(ms), Median(floor),
                Median(ms) - Median(floor));
    std::fflush(stdout);
    if (Median(ms) >= kGiveUpMs) break;
  }
}

}  // namespace

int main() {
  if (!LoadLibraryW(L"riched20.dll") || !LoadLibraryW(L"msftedit.dll")) {
    std::printf("a RichEdit library is missing\n");
    return 1;
  }
  const struct {
    const char* name;
    const wchar_t* className;
  } controls[] = {{"EDIT", L"EDIT"}, {"RichEdit 2.0", RICHEDIT_CLASSW}, {"RichEdit 4.1", MSFTEDIT_CLASS}};
  for (bool lineBreaks : {false, true})
    for (const auto& control : controls) Measure(control.name, control.className, lineBreaks);
  return 0;
}
