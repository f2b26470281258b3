// Windows programs of the build run as child processes, the way a person or a host runs them:
// their status and both outputs, read while they run.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

struct Outcome {
  DWORD status;
  std::string out, err;  // the bytes as written (remind-host writes UTF-8)
};

// Runs <run directory>\<program> with the arguments (UTF-8, each quoted) in the run directory,
// writing input to its standard input; a run past a minute is ended with status 99.
Outcome RunProgram(const std::wstring& program, const std::vector<std::string>& args,
                   const std::string& input = std::string());

// Sets an environment variable for the children started while it lives.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value);
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable();

 private:
  const wchar_t* name_;
  std::wstring old_;
  bool had_ = false;
};

std::string FirstLine(const std::string& text);

}  // namespace e2e
