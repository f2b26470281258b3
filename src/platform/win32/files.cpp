// The host's run directory and whole-file reads. Paths are GBK, the host's own ANSI paths.
#include <string>

#include "owners.h"
#include "win32_platform.h"

namespace win32 {
namespace {

// A theme file larger than this is no picture; refusing it keeps a 32-bit process from
// exhausting its address space on a wrong path.
constexpr LONGLONG kLargestFile = 64ll * 1024 * 1024;

// The longest path the system has; the ANSI call would cut a Chinese path at MAX_PATH bytes.
constexpr DWORD kLongestPath = 32768;

// Code page 936 like every text of the module; a name GBK cannot spell gives no path at all
// rather than a wrong one.
std::string GbkFromWide(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  BOOL lossy = FALSE;
  const int length = WideCharToMultiByte(936, 0, wide.data(), size, nullptr, 0, nullptr, &lossy);
  if (length <= 0 || lossy) return std::string();
  std::string gbk(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(936, 0, wide.data(), size, &gbk[0], length, nullptr, nullptr);
  return gbk;
}

// Empty when the program's full path cannot be had: a guess such as "." would make paths
// resolve against the current directory.
std::string RunDirectory() {
  std::wstring path(kLongestPath, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, &path[0], kLongestPath);
  if (length == 0 || length >= kLongestPath) return std::string();
  path.resize(length);
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return std::string();
  return GbkFromWide(path.substr(0, slash));
}

bool Exists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadAll(const std::string& path) {
  if (path.empty()) return std::string();
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (file.get() == INVALID_HANDLE_VALUE || !GetFileSizeEx(file.get(), &size)) return std::string();
  if (size.QuadPart <= 0 || size.QuadPart > kLargestFile) return std::string();
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), &bytes[done], static_cast<DWORD>(bytes.size() - done), &got, nullptr))
      return std::string();
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

const Files& WinFiles() {
  static const Files files = [] {
    Files t{};
    t.runDirectory = RunDirectory;
    t.exists = Exists;
    t.readAll = ReadAll;
    return t;
  }();
  return files;
}

}  // namespace win32
