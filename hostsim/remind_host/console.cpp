// Conversions between UTF-16, GBK (code page 936) and UTF-8 for remind-host, and output written
// with WriteFile so that Wine hands UTF-8 bytes to a Unix terminal untouched.
#include "remind_host/console.h"

#include <windows.h>
#include <shellapi.h>

#include "win32/code_page.h"

namespace {

using hostsim::Narrow;
using hostsim::Widen;

void Write(DWORD which, const std::string& bytes) {
  const HANDLE out = GetStdHandle(which);
  DWORD written = 0;
  if (out && out != INVALID_HANDLE_VALUE && !bytes.empty())
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

std::vector<std::wstring> CommandLineArguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; argv && i < count; ++i) arguments.emplace_back(argv[i]);
  LocalFree(argv);
  return arguments;
}

std::string ToGbk(const std::wstring& text) { return Narrow(text, 936); }

std::string ToAnsi(const std::wstring& text) { return Narrow(text, CP_ACP); }

std::string GbkToUtf8(const std::string& gbk) { return Narrow(Widen(gbk, 936), CP_UTF8); }

void Print(const std::string& utf8) { Write(STD_OUTPUT_HANDLE, utf8); }

void PrintError(const std::string& utf8) { Write(STD_ERROR_HANDLE, utf8); }
