// The stand-in host's system needs on Linux: iconv, the environment, and a run directory of
// its own in /tmp holding the theme pictures, removed at exit. No screen: messages are
// journalled only, and a window close request goes to whatever the test registered.
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/system.h"
#include "core/theme_bitmaps.h"
#include "hostsim_native.h"

namespace hostsim {
namespace {

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

std::string& TempRunDirectory() {
  static std::string directory;
  return directory;
}

void RemoveTempRunDirectory() {
  const std::string& dir = TempRunDirectory();
  if (dir.empty()) return;
  for (int i = 0; i < kThemePictureCount; ++i) std::remove((dir + "/theme/" + ThemeFileName(i)).c_str());
  rmdir((dir + "/theme").c_str());
  rmdir(dir.c_str());
}

std::string MakeTempRunDirectory() {
  char pattern[] = "/tmp/hostsim-run-XXXXXX";
  if (!mkdtemp(pattern)) return "/tmp";
  const std::string dir = pattern;
  TempRunDirectory() = dir;
  std::atexit(RemoveTempRunDirectory);
  mkdir((dir + "/theme").c_str(), 0700);
  for (int i = 0; i < kThemePictureCount; ++i) WriteFile(dir + "/theme/" + ThemeFileName(i), ThemeBitmap(i));
  return dir;
}

struct CloseHandler {
  void (*handler)(void*) = nullptr;
  void* context = nullptr;
};

CloseHandler& OnClose() {
  static CloseHandler h;
  return h;
}

}  // namespace

std::string Utf8ToGbk(const std::string& utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* outPtr = &out[0];
  size_t outLeft = out.size();
  const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return utf8;
  out.resize(out.size() - outLeft);
  return out;
}

std::string GetEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string DefaultRunDirectory() {
  static const std::string directory = MakeTempRunDirectory();
  return directory;
}

void PauseMilliseconds(int milliseconds) { usleep(static_cast<useconds_t>(milliseconds) * 1000); }

void ShowMessage(const std::string&, const std::string&) {}

void RequestReminderWindowClose() {
  const CloseHandler h = OnClose();
  if (h.handler) h.handler(h.context);
}

// The native build has no module DLL; its tests re-enter through the close request's handler.
std::intptr_t RemindAgain(std::intptr_t, const std::string&) { return -1; }

}  // namespace hostsim

void HostsimOnCloseRequest(void (*handler)(void* context), void* context) { hostsim::OnClose() = {handler, context}; }
