// The stand-in host's one shared state: settings, the journal of every call, the statement
// count and the fault-injection counters. Every service routine and sibling module goes through it,
// so one process has one journal whichever library made the call.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

// Reads a setting; "" when unset.
std::string Setting(const std::string& key);
// false, and nothing stored, for a key the stand-in host does not know.
bool SetSetting(const std::string& key, const std::string& value);
// The keys refused since the last call, one per line; forgets them.
std::string TakeRefused();
// Setting parsed as a decimal integer; fallback when unset or empty.
long long SettingNumber(const std::string& key, long long fallback);

// One journal line: the routine's export name and its arguments, escaped and TAB-joined.
void Journal(const char* routine, const std::vector<std::string>& arguments);
std::string JournalArg(const char* text);  // a null pointer journals as the empty text
std::string JournalArg(std::int64_t number);
std::string EscapeJournalField(const std::string& text);

void ClearJournal();
int JournalCount();
const std::string& JournalLine(int index);  // empty for an index out of range

// Every statement sent to the server passes here.
void CountStatement();
int StatementCount();

// What to do with a statement about to be sent. Counted statements (those of the query and
// statement services) advance fail_at and disconnect_at; fail_match applies to every statement.
enum class Fault { None, Fail, Disconnect };
Fault NextStatementFault(const std::string& statement, bool counted);

// The directory the host runs from: setting run_dir, else the system's default.
std::string RunDirectory();

}  // namespace hostsim
