// remind-host's command line: which options each command takes, and the checks that name the
// wrong argument in one line before anything is loaded, connected or posted.
#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Every failure of remind-host ends in one of these; main prints it and exits with status.
struct Refusal : std::runtime_error {
  Refusal(int exitStatus, const std::string& reason, bool showUsage = false)
      : std::runtime_error(reason), status(exitStatus), usage(showUsage) {}
  int status;
  bool usage;  // an argument mistake: the short usage line follows the reason
};

// Argument mistakes exit with status 2, everything else with 1.
[[noreturn]] void RefuseArgument(const std::string& reason);

extern const char kShortUsage[];
extern const char kUsage[];

struct Options {
  std::string command;  // info, post, show, list, doctor, index or help
  std::string action;  // index's: create, fill, check or drop
  std::map<std::string, std::wstring> values;  // option name without "--" -> value as typed
  std::vector<std::wstring> settings;  // --setting key=value, in order

  bool has(const char* name) const { return values.count(name) != 0; }
  std::wstring value(const char* name) const;
};

Options ParseArguments(const std::vector<std::wstring>& args);

// A decimal whole number within [low, high]; what names the value in a refusal.
long long WholeNumber(const std::string& what, const std::wstring& text, long long low, long long high);
// The text as GBK; refused with its position when a character has no GBK form.
std::string GbkOf(const std::string& what, const std::wstring& text);
// The value of a required option, refused when it was not given.
std::wstring Required(const Options& o, const char* name);
// Refuses, naming every one at once, when options are missing; "a|b" asks for one of the two.
void RequireAll(const Options& o, const std::vector<const char*>& names);
