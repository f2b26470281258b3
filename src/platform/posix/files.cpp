// Files for the native build. The core writes Windows paths (run directory, a backslash, a
// file name); they are read here with '/' so the same core code finds the same files.
#include "posix_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace posix {

std::string NativePath(const std::string& path) {
  std::string native = path;
  for (char& ch : native)
    if (ch == '\\') ch = '/';
  return native;
}

namespace {

std::string RunDirectory() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return std::string();  // unknown: "." would be the current directory
  const std::string exe(buffer, static_cast<std::size_t>(length));
  const std::size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

bool Exists(const std::string& path) {
  struct stat info {};
  // Only a regular file: reading a FIFO or a device would wait or never end.
  return stat(NativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ReadAll(const std::string& path) {
  if (!Exists(path)) return std::string();
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return std::string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

const Files& PosixFiles() {
  static const Files files = [] {
    Files t{};
    t.runDirectory = RunDirectory;
    t.exists = Exists;
    t.readAll = ReadAll;
    return t;
  }();
  return files;
}

}  // namespace posix
