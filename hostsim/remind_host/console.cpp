// Conversions between UTF-16, GBK (code page 936) and UTF-8 for remind-host, input read from a
// file or standard input, and output written with WriteFile so that Wine hands UTF-8 bytes to a
// Unix terminal untouched.
#include "remind_host/console.h"

#include <windows.h>
#include <shellapi.h>

#include "win32/code_page.h"

namespace {

using hostsim::Narrow;
using hostsim::Widen;

// Carries text between remind-host and Windows: arguments come in as UTF-16, input as bytes, and
// output leaves as UTF-8 through this one helper. It skips a missing handle or empty text and
// ignores a failed write. The conversions go through Narrow and Widen; FindNonGbk runs ahead of
// ToGbk so that a character without a GBK form is reported rather than converted.
void Write(DWORD which, const std::string& bytes) {
  const HANDLE out = GetStdHandle(which);
  DWORD written = 0;
  if (out && out != INVALID_HANDLE_VALUE && !bytes.empty())
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Closes a file handle on every path out; standard input is not ours to close.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE h, bool owned) : h_(h), owned_(owned) {}
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() {
    if (owned_ && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
  bool owned_;
};

std::string SystemError(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER Windows allocates the text and stores its address in the variable, hence
  // the cast. IGNORE_INSERTS leaves placeholders such as %1 alone, as no arguments are supplied
  // for them.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  std::string reason = text ? ToUtf8(text) : std::string();
  // Accepts the null pointer left when no message was found.
  LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
  return "Windows error " + std::to_string(code) + (reason.empty() ? "" : ": " + reason);
}

}  // namespace

std::vector<std::wstring> CommandLineArguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  // Index 0 is the program name. A failed split leaves argv null and gives an empty list.
  for (int i = 1; argv && i < count; ++i) arguments.emplace_back(argv[i]);
  LocalFree(argv);
  return arguments;
}

std::string ToGbk(const std::wstring& text) { return Narrow(text, 936); }

std::string ToAnsi(const std::wstring& text) { return Narrow(text, CP_ACP); }

// Goes by way of UTF-16, since Windows converts code pages to and from that form.
std::string GbkToUtf8(const std::string& gbk) { return Narrow(Widen(gbk, 936), CP_UTF8); }

std::string ToUtf8(const std::wstring& text) { return Narrow(text, CP_UTF8); }

bool FindNonGbk(const std::wstring& text, size_t& position, unsigned& codePoint) {
  position = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Counts characters, not UTF-16 units: after "a" and a surrogate pair, the next character is
    // number 3.
    ++position;
    const bool pair = i + 1 < text.size() && IS_HIGH_SURROGATE(text[i]) && IS_LOW_SURROGATE(text[i + 1]);
    const int units = pair ? 2 : 1;
    BOOL lost = FALSE;
    char bytes[8];
    // Without best-fit mapping, a character that has no exact form sets lost instead of turning
    // into a similar one.
    const int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &text[i], units, bytes, sizeof bytes, nullptr, &lost);
    // Windows' code page 936 has one-byte extras (0x80 for the euro sign) that the server's gbk,
    // and so the database, does not: only ASCII stands alone.
    const bool loneHighByte = n == 1 && static_cast<unsigned char>(bytes[0]) >= 0x80;
    if (n == 0 || lost || loneHighByte) {
      // Joins the pair's two halves: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
      codePoint = pair ? 0x10000u + ((text[i] - 0xD800u) << 10) + (text[i + 1] - 0xDC00u) : text[i];
      return true;
    }
    // Steps over the low half of a pair, which would otherwise be tested alone.
    i += units - 1;
  }
  return false;
}

bool ReadInput(const std::wstring& path, std::string& bytes, std::string& error) {
  const bool stdinput = path == L"-";
  OwnedHandle in(stdinput ? GetStdHandle(STD_INPUT_HANDLE)
                          : CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr),
                 !stdinput);
  // CreateFileW fails with INVALID_HANDLE_VALUE, while GetStdHandle answers null when the process
  // has no standard input.
  if (in.get() == INVALID_HANDLE_VALUE || in.get() == nullptr) {
    error = SystemError(GetLastError());
    return false;
  }
  char chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in.get(), chunk, sizeof chunk, &got, nullptr)) {
      const DWORD code = GetLastError();
      if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return true;  // the writer is done
      error = SystemError(code);
      return false;
    }
    if (got == 0) return true;
    // Appends to what the caller passed in; after a later read error the earlier chunks remain
    // there.
    bytes.append(chunk, got);
  }
}

bool Utf8ToWide(const std::string& utf8, std::wstring& wide) {
  const std::string body = utf8.rfind("\xEF\xBB\xBF", 0) == 0 ? utf8.substr(3) : utf8;
  wide.clear();
  // MultiByteToWideChar refuses a length of 0, so empty text, which is valid, is settled first.
  if (body.empty()) return true;
  // Measures the result; with MB_ERR_INVALID_CHARS a malformed sequence gives 0 instead of a
  // replacement character.
  const int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, body.data(), static_cast<int>(body.size()), nullptr, 0);
  if (n == 0) return false;
  wide.assign(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, body.data(), static_cast<int>(body.size()), &wide[0], n);
  return true;
}

void Print(const std::string& utf8) { Write(STD_OUTPUT_HANDLE, utf8); }

void PrintError(const std::string& utf8) { Write(STD_ERROR_HANDLE, utf8); }
