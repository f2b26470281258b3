// Settings, journal and fault counters of the stand-in host, and the control routines tests call.
// Settings and the journal file may also come from the environment, read once on first use.
// No locks: the host calls everything on its user-interface thread, as the module expects.
#include "core/state.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

#include "core/setting_keys.h"
#include "core/system.h"
#include "hostsim_control.h"

namespace hostsim {
namespace {

// Owns at most one open handle, so copying is deleted: two owners would close the same handle
// twice. With none open, Write does nothing and the journal lives in memory alone.
class JournalFile {
 public:
  JournalFile() = default;
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;
  ~JournalFile() { Close(); }
  // Closing first lets a new path replace the old one, and makes an empty path switch file output
  // off. Append mode keeps the lines of earlier runs.
  void Open(const std::string& path) {
    Close();
    if (!path.empty()) file_ = std::fopen(path.c_str(), "ab");
  }
  void Write(const std::string& line) {
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    // Flushed line by line, so that what was journalled before a crash of the process is still
    // handed to the system.
    std::fflush(file_);
  }

 private:
  void Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  std::FILE* file_ = nullptr;
};

struct Counter {
  long target = 0;  // 0: off
  long seen = 0;
  // Fires once: with target 3 the calls answer false, false, true, then false again as seen moves
  // past 3. While target is 0, seen stands still.
  bool Hit() { return target > 0 && ++seen == target; }
};

struct State {
  std::map<std::string, std::string> settings;
  std::deque<std::string> journal;  // lines stay put as the journal grows
  JournalFile journalFile;
  int statements = 0;
  Counter failAt, disconnectAt;
  std::string refused;  // keys refused since hostsim_take_refused, one per line
};

bool Apply(State& s, const std::string& key, const std::string& value);

// Reads key=value lines, split at the first '=' so a value may hold more of them:
// "connect.init=SET a=1" sets connect.init to "SET a=1". Spaces are kept, a repeated key takes its
// last value, and a file that can't be opened changes nothing.
void LoadSettingsFile(State& s, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  std::string content;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) content.append(buffer, n);
  std::fclose(f);
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    Apply(s, Utf8ToGbk(line.substr(0, eq)), Utf8ToGbk(line.substr(eq + 1)));
  }
}

// The journal variable is applied after the settings file, so it wins over a journal line in that
// file.
State& Get() {
  static State* state = [] {
    State* s = new State;  // never destroyed: sibling libraries may journal during unload
    const std::string settingsFile = GetEnvironment("HOSTSIM_SETTINGS");
    if (!settingsFile.empty()) LoadSettingsFile(*s, settingsFile);
    const std::string journalFile = GetEnvironment("HOSTSIM_JOURNAL");
    if (!journalFile.empty()) Apply(*s, "journal", journalFile);
    return s;
  }();
  return *state;
}

// A key nobody reads would make a test that sets it pass without testing anything: it is refused
// aloud, on standard error, and kept for hostsim_take_refused.
bool Apply(State& s, const std::string& key, const std::string& value) {
  if (!KnownSetting(key)) {
    std::fprintf(stderr, "hostsim: unknown setting key '%s' refused (hostsim/README.md lists the keys)\n", key.c_str());
    s.refused += key + "\n";
    return false;
  }
  s.settings[key] = value;
  if (key == "journal") s.journalFile.Open(value);
  if (key == "fail_at") s.failAt = Counter{std::atol(value.c_str()), 0};
  if (key == "disconnect_at") s.disconnectAt = Counter{std::atol(value.c_str()), 0};
  return true;
}

const std::string kEmpty;

}  // namespace

std::string Setting(const std::string& key) {
  State& s = Get();
  auto it = s.settings.find(key);
  return it == s.settings.end() ? std::string() : it->second;
}

bool SetSetting(const std::string& key, const std::string& value) {
  State& s = Get();
  return Apply(s, key, value);
}

std::string TakeRefused() {
  State& s = Get();
  std::string refused;
  refused.swap(s.refused);
  return refused;
}

// Leading digits are enough: "12abc" gives 12, while "abc" leaves end at the start and gives the
// fallback.
long long SettingNumber(const std::string& key, long long fallback) {
  const std::string value = Setting(key);
  if (value.empty()) return fallback;
  char* end = nullptr;
  const long long number = std::strtoll(value.c_str(), &end, 10);
  return end == value.c_str() ? fallback : number;
}

// Backslash is doubled so that a written \t can be told from an escaped TAB. The loop goes byte by
// byte, so a GBK second byte equal to a backslash is doubled too.
std::string EscapeJournalField(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string JournalArg(const char* text) { return text ? std::string(text) : std::string(); }

std::string JournalArg(std::int64_t number) { return std::to_string(number); }

void Journal(const char* routine, const std::vector<std::string>& arguments) {
  std::string line = routine;
  for (const std::string& a : arguments) line += '\t' + EscapeJournalField(a);
  State& s = Get();
  s.journal.push_back(line);
  s.journalFile.Write(line);
}

// The statement count restarts as well, but fault counters, settings and the journal file stay as
// they are. References from JournalLine end here.
void ClearJournal() {
  State& s = Get();
  s.journal.clear();
  s.statements = 0;
}

int JournalCount() {
  State& s = Get();
  return static_cast<int>(s.journal.size());
}

const std::string& JournalLine(int index) {
  State& s = Get();
  if (index < 0 || index >= static_cast<int>(s.journal.size())) return kEmpty;
  return s.journal[index];
}

void CountStatement() {
  State& s = Get();
  ++s.statements;
}

int StatementCount() {
  State& s = Get();
  return s.statements;
}

// fail_match is no counter: it fails each statement containing its text for as long as it is set.
Fault NextStatementFault(const std::string& statement, bool counted) {
  State& s = Get();
  // Both counters advance on every counted statement, so each fires once at its own count.
  const bool disconnect = counted && s.disconnectAt.Hit();
  const bool failAt = counted && s.failAt.Hit();
  // Disconnect wins when both fire on one statement; fail_at is then used up too.
  if (disconnect) return Fault::Disconnect;
  auto match = s.settings.find("fail_match");
  const bool matched =
      match != s.settings.end() && !match->second.empty() && statement.find(match->second) != std::string::npos;
  return failAt || matched ? Fault::Fail : Fault::None;
}

std::string RunDirectory() {
  const std::string configured = Setting("run_dir");
  return configured.empty() ? DefaultRunDirectory() : configured;
}

}  // namespace hostsim

extern "C" {

int hostsim_set(const char* key, const char* value) {
  return hostsim::SetSetting(key ? key : "", value ? value : "") ? 1 : 0;
}

const char* hostsim_take_refused() {
  static std::string answer;
  answer = hostsim::TakeRefused();
  return answer.c_str();
}

const char* hostsim_get(const char* key) {
  // Valid until the next call, like the host's own returned texts.
  static std::string answer;
  answer = hostsim::Setting(key ? key : "");
  return answer.c_str();
}

void hostsim_journal_clear() { hostsim::ClearJournal(); }

int hostsim_journal_count() { return hostsim::JournalCount(); }

// The pointer refers to the stored line itself, so it holds until the journal is cleared.
const char* hostsim_journal_line(int index) { return hostsim::JournalLine(index).c_str(); }

int hostsim_statement_count() { return hostsim::StatementCount(); }

}  // extern "C"
