// Pipes for the three standard handles, one draining thread per output so that a child that
// fills one pipe cannot stall, and owners for every handle.
#include "e2e/child_process.h"

#include "e2e/e2e_support.h"
#include "win32/code_page.h"

namespace e2e {

namespace {

// Owns at most one handle, with null meaning none. out() lets an API write straight into the
// member without closing what is there, so it is used only while the object is still empty.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { Close(); }
  HANDLE* out() { return &h_; }
  HANDLE get() const { return h_; }
  void Close() {
    if (h_) CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

// Reads until ReadFile fails or returns nothing, which happens once every write end of the pipe is
// closed. The pair and the string behind it belong to RunProgram and must outlive the thread.
DWORD WINAPI Drain(void* arg) {
  auto* pipe = static_cast<std::pair<HANDLE, std::string*>*>(arg);
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(pipe->first, chunk, sizeof chunk, &got, nullptr) && got > 0) pipe->second->append(chunk, got);
  return 0;
}

}  // namespace

Outcome RunProgram(const std::wstring& program, const std::vector<std::string>& args, const std::string& input) {
  std::wstring commandLine = L"\"" + RunDirectory() + L"\\" + program + L"\"";
  for (const std::string& a : args) commandLine += L" \"" + hostsim::Widen(a, CP_UTF8) + L"\"";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  OwnedHandle outRead, outWrite, errRead, errWrite, inRead, inWrite;
  if (!CreatePipe(outRead.out(), outWrite.out(), &inherit, 0) ||
      !CreatePipe(errRead.out(), errWrite.out(), &inherit, 0) || !CreatePipe(inRead.out(), inWrite.out(), &inherit, 0))
    throw SqlError("CreatePipe failed");
  // CreatePipe made all six ends inheritable. Our three are taken back, because a child holding
  // the write end of its own standard input would never see that input end.
  for (HANDLE ours : {outRead.get(), errRead.get(), inWrite.get()}) SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = inRead.get();
  si.hStdOutput = outWrite.get();
  si.hStdError = errWrite.get();
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, RunDirectory().c_str(), &si, &pi))
    throw SqlError("cannot start " + Gbk(program) + ", error " + std::to_string(GetLastError()));
  OwnedHandle process, thread;
  *process.out() = pi.hProcess;
  *thread.out() = pi.hThread;
  // The child has its own copies now. While ours stayed open, the pipes would never report their
  // end and both Drain threads would go on waiting.
  outWrite.Close();
  errWrite.Close();
  inRead.Close();
  Outcome run{};
  std::pair<HANDLE, std::string*> outPipe{outRead.get(), &run.out}, errPipe{errRead.get(), &run.err};
  OwnedHandle outThread, errThread;
  *outThread.out() = CreateThread(nullptr, 0, Drain, &outPipe, 0, nullptr);
  *errThread.out() = CreateThread(nullptr, 0, Drain, &errPipe, 0, nullptr);
  DWORD written = 0;
  // Written only after both drains run: a child that prints while it reads could otherwise fill an
  // output pipe and stop taking input.
  if (!input.empty()) WriteFile(inWrite.get(), input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  inWrite.Close();
  if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) TerminateProcess(process.get(), 99);
  HANDLE drains[] = {outThread.get(), errThread.get()};
  // The threads append to run.out and run.err, so they are waited for before run is returned.
  WaitForMultipleObjects(2, drains, TRUE, 10000);
  GetExitCodeProcess(process.get(), &run.status);
  return run;
}

ScopedVariable::ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
  wchar_t old[1024];
  const DWORD n = GetEnvironmentVariableW(name, old, 1024);
  // The call returns the length without the terminator if the value fits, the size needed if not,
  // and 0 if nothing was found. So 1 to 1023 characters count as an old value to restore.
  had_ = n > 0 && n < 1024;
  if (had_) old_.assign(old, n);
  SetEnvironmentVariableW(name, value);
}

// A null value removes the variable. name_ is the caller's pointer, not a copy, so the text must
// live as long as this object.
ScopedVariable::~ScopedVariable() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }

// Without a line feed find gives npos and the whole text comes back. A carriage return stays:
// "a\r\nb" gives "a\r".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace e2e
