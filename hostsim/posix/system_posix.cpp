// The stand-in host's system needs on Linux: iconv, the environment, and a run directory of
// its own in $TMPDIR (else /tmp) holding the theme pictures, removed when the process that made it
// ends, by exit or by a stopping signal. No screen: messages are journalled only, and a window
// close request goes to whatever the test registered.
#include <iconv.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// What removing the run directory needs, composed beforehand: a signal handler may only unlink.
struct TempRun {
  pid_t owner = 0;  // a forked child inherits the directory but leaves it to its maker
  std::string files[kThemePictureCount + 2];  // the pictures, theme/, the directory itself
};

TempRun& Made() {
  static TempRun run;
  return run;
}

void RemoveTempRunDirectory() {
  const TempRun& run = Made();
  if (run.owner != getpid()) return;
  for (int i = 0; i < kThemePictureCount; ++i) unlink(run.files[i].c_str());
  rmdir(run.files[kThemePictureCount].c_str());
  rmdir(run.files[kThemePictureCount + 1].c_str());
}

void RemoveAndStop(int sig) {
  RemoveTempRunDirectory();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Only signals nobody else handles: a program with its own handler keeps it.
void RemoveOnStoppingSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT}) {
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
    struct sigaction remove {};
    remove.sa_handler = RemoveAndStop;
    sigaction(sig, &remove, nullptr);
  }
}

std::string MakeTempRunDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hostsim-run-XXXXXX";
  if (!mkdtemp(&pattern[0])) return "/tmp";
  const std::string& dir = pattern;
  TempRun& run = Made();
  for (int i = 0; i < kThemePictureCount; ++i) run.files[i] = dir + "/theme/" + ThemeFileName(i);
  run.files[kThemePictureCount] = dir + "/theme";
  run.files[kThemePictureCount + 1] = dir;
  run.owner = getpid();
  std::atexit(RemoveTempRunDirectory);
  RemoveOnStoppingSignals();
  mkdir((dir + "/theme").c_str(), 0700);
  for (int i = 0; i < kThemePictureCount; ++i) WriteFile(run.files[i], ThemeBitmap(i));
  return dir;
}

void MakeRunDirectoryBeforeFork();
// A child forked before the directory was made would make one of its own, and a child that ends
// with _exit never removes it: the directory is made before any fork, and children share it.
const int kBeforeFork = pthread_atfork(MakeRunDirectoryBeforeFork, nullptr, nullptr);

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
namespace {
void MakeRunDirectoryBeforeFork() { DefaultRunDirectory(); }
}  // namespace

void ShowMessage(const std::string&, const std::string&) {}

void RequestReminderWindowClose() {
  const CloseHandler h = OnClose();
  if (h.handler) h.handler(h.context);
}

// The native build has no module DLL; its tests re-enter through the close request's handler.
std::intptr_t RemindAgain(std::intptr_t, const std::string&) { return -1; }

}  // namespace hostsim

void HostsimOnCloseRequest(void (*handler)(void* context), void* context) { hostsim::OnClose() = {handler, context}; }
