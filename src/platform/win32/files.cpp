// The host's run directory and whole-file reads. Paths are GBK, the host's own ANSI paths.
#include <string>

#include "win32_platform.h"

namespace win32 {
namespace {

// A theme file larger than this is no picture; refusing it keeps a 32-bit process from
// exhausting its address space on a wrong path.
constexpr LONGLONG kLargestFile = 64ll * 1024 * 1024;

std::string RunDirectory() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return ".";
  std::string directory(path, length);
  const std::size_t slash = directory.find_last_of("\\/");
  return slash == std::string::npos ? "." : directory.substr(0, slash);
}

bool Exists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE h) : h_(h) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_); }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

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
    if (!ReadFile(file.get(), &bytes[done], static_cast<DWORD>(bytes.size() - done), &got, nullptr)) return std::string();
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

const Files& WinFiles() {
  static const Files files = {RunDirectory, Exists, ReadAll};
  return files;
}

}  // namespace win32
