// Parsing and checking remind-host's arguments. Each refusal names the option and the value,
// so a typo is found without reading the whole usage text.
#include "remind_host/arguments.h"

#include <cerrno>
#include <cstdlib>

#include "core/setting_keys.h"
#include "remind_host/console.h"

// Goes with a Refusal whose usage flag is set. It is written by hand, so a command added to
// kCommands has to be added here and in kUsage too.
const char kShortUsage[] =
    u8"usage: remind-host [options] info | post ... | show --employee E | list --employee E | doctor | "
    u8"index create|fill|check|drop  "
    u8"(remind-host --help for the details)\n";

const char kUsage[] =
    u8"usage: remind-host [options] info\n"
    u8"       remind-host [options] post --sender S (--to LIST | --to-file PATH|-) --subject T\n"
    u8"                                  (--content C | --content-file PATH|-)\n"
    u8"                                  --program P --menu M --id N\n"
    u8"       remind-host [options] show --employee E [--taskbar bottom]\n"
    u8"       remind-host [options] list --employee E\n"
    u8"       remind-host [options] doctor [--employee E] [--run-dir DIR]\n"
    u8"       remind-host [options] index create | fill [--batch N] | check [--batch N] | drop\n"
    u8"                                  (the unread index dxx_ts_unread; docs/integrator.md, The unread index)\n"
    u8"options: --host H --port N --user U --database D (defaults: REMIND_DB_HOST, _PORT, _USER, _NAME or\n"
    u8"         127.0.0.1 33061 remind remind); the password comes from REMIND_DB_PASSWORD (unset: remind,\n"
    u8"         set and empty: the empty password); --setting key=value (repeatable), --journal FILE.\n"
    u8"         Options go anywhere, as --name value or --name=value; -h or --help prints this.\n";

namespace {

// One row of the command table: the word typed and the options it takes beyond the common ones.
// Parsing, the unknown-option test and the "does not take it" message all read these rows, so a
// new option needs only its name here to be accepted.
struct Command {
  const char* name;
  std::vector<const char*> options;
};

// Every command accepts these. "password" is left out on purpose: ParseArguments refuses it by
// name, so ConnectionSettings gets the password from the environment or the default.
const std::vector<const char*> kCommonOptions = {"host", "port", "user", "database", "journal", "setting"};

// clang-format off
const Command kCommands[] = {
    {"info", {}},
    {"post", {"sender", "to", "to-file", "subject", "content", "content-file", "program", "menu", "id"}},
    {"show", {"employee", "taskbar"}},
    {"list", {"employee"}},
    {"doctor", {"employee", "run-dir"}},
    {"index", {"batch"}},
    {"help", {}},
};
// clang-format on

const Command* FindCommand(const std::string& name) {
  // The result points into the static table and stays valid; null means no such command.
  for (const Command& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// The std::string on the left makes this a comparison of text; two const char* would compare
// addresses.
bool Takes(const std::vector<const char*>& options, const std::string& name) {
  for (const char* option : options)
    if (name == option) return true;
  return false;
}

// True when at least one command takes the option; whether the chosen command does is left to
// CheckOption.
bool Known(const std::string& name) {
  if (Takes(kCommonOptions, name)) return true;
  for (const Command& c : kCommands)
    if (Takes(c.options, name)) return true;
  return false;
}

// Options are checked once the command is known, so "--employee" before "post" is named too.
void CheckOption(const Command& command, const std::string& name) {
  if (Takes(kCommonOptions, name) || Takes(command.options, name)) return;
  // The first row in table order that takes the option is named: "--employee" with info answers
  // "info does not take it (show does)". ParseArguments lets only known options this far, so some
  // row matches and the loop ends in a refusal.
  for (const Command& other : kCommands)
    if (Takes(other.options, name))
      RefuseArgument("--" + name + ": " + command.name + " does not take it (" + other.name + " does)");
}

// Only the key is checked. The split is at the first "=", so a value may be empty or hold further
// "=" signs.
void CheckSetting(const std::wstring& setting) {
  const std::string text = ToUtf8(setting);
  const size_t eq = text.find('=');
  if (eq == std::string::npos) RefuseArgument("--setting: not key=value: " + text);
  if (!hostsim::KnownSetting(text.substr(0, eq)))
    RefuseArgument("--setting: unknown key " + text.substr(0, eq) + " (hostsim/README.md lists the keys)");
}

}  // namespace

void RefuseArgument(const std::string& reason) { throw Refusal(2, reason, true); }

// An option not given and one given as empty text both read as empty here; has() tells them apart.
std::wstring Options::value(const char* name) const {
  auto it = values.find(name);
  return it == values.end() ? std::wstring() : it->second;
}

// One pass collects words and options in whatever order they come; what depends on the command
// waits until the pass is over. Mistakes are refused in the order they are met, so one that stands
// before --help is reported instead of the help.
Options ParseArguments(const std::vector<std::wstring>& args) {
  Options o;
  std::vector<std::string> named;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string arg = ToUtf8(args[i]);
    if (arg == "-h" || arg == "--help") {
      o.command = "help";
      return o;
    }
    // Whatever does not start with two dashes is a command word, so "-x" is refused as an unknown
    // command. A lone "-" after --to-file never gets here, having been taken as that option's
    // value.
    if (arg.rfind("--", 0) != 0) {
      // Only index takes a second word, and options may stand between the two: "index --batch 50
      // fill".
      if (o.command == "index" && o.action.empty()) {
        if (arg != "create" && arg != "fill" && arg != "check" && arg != "drop")
          RefuseArgument("index " + arg + ": unknown (create, fill, check or drop)");
        o.action = arg;
        continue;
      }
      if (!o.command.empty()) RefuseArgument(arg + ": a second command (the first was " + o.command + ")");
      if (!FindCommand(arg)) RefuseArgument(arg + ": unknown command");
      o.command = arg;
      continue;
    }
    // --name=value, or --name followed by its value; an unknown name is refused before it can
    // swallow the next argument.
    const size_t eq = arg.find('=');
    // In "--batch=50" the sign is at 7, so five characters from 2 give "batch"; without a sign the
    // name runs to the end.
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    if (name == "password")
      RefuseArgument(
          u8"--password: not taken, because a command line can be read by other users; "
          u8"set REMIND_DB_PASSWORD instead");
    if (!Known(name)) RefuseArgument("--" + name + ": unknown option");
    std::wstring value;
    if (eq != std::string::npos) {
      // Cut from the argument as typed, not from its UTF-8 copy, at the first "=": "--setting=a=b"
      // keeps "a=b".
      value = args[i].substr(args[i].find(L'=') + 1);
    } else {
      if (i + 1 >= args.size()) RefuseArgument(arg + ": needs a value");
      // The next argument is taken whatever it looks like, so a value may begin with dashes; after
      // an option even "--help" is a value.
      value = args[++i];
    }
    named.push_back(name);
    if (name == "setting") {
      CheckSetting(value);
      o.settings.push_back(value);
    } else if (!o.values.emplace(name, value).second) {
      // emplace leaves an existing entry alone and reports false, so a repeated option is refused
      // and neither value silently wins.
      RefuseArgument("--" + name + ": given twice");
    }
  }
  if (o.command.empty()) RefuseArgument("no command");
  if (o.command == "index" && o.action.empty()) RefuseArgument("index: create, fill, check or drop?");
  // FindCommand cannot return null here, because o.command was looked up before it was stored.
  for (const std::string& name : named) CheckOption(*FindCommand(o.command), name);
  return o;
}

long long WholeNumber(const std::string& what, const std::wstring& text, long long low, long long high) {
  const std::string digits = ToUtf8(text);
  // Checked by hand because strtoll would accept leading blanks, a plus sign and trailing text.
  // One leading minus is allowed; empty text and a lone "-" are not.
  const bool signedDigits =
      !digits.empty() && digits.find_first_not_of("0123456789", digits[0] == '-') == std::string::npos && digits != "-";
  if (!signedDigits) RefuseArgument(what + ": not a whole number: " + digits);
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  const long long value = std::strtoll(digits.c_str(), nullptr, 10);
  // On overflow strtoll returns the nearest limit, which could lie inside [low, high]; hence the
  // separate ERANGE test. For a port from 1 to 65535, "70000" is refused here and "007" gives 7.
  if (errno == ERANGE || value < low || value > high)
    RefuseArgument(what + ": out of range (" + std::to_string(low) + " to " + std::to_string(high) + "): " + digits);
  return value;
}

// The text is searched before it is converted, so the refusal can name the character; ToGbk then
// sees only text that GBK can hold.
std::string GbkOf(const std::string& what, const std::wstring& text) {
  size_t position = 0;
  unsigned codePoint = 0;
  if (FindNonGbk(text, position, codePoint)) {
    char hex[16];
    snprintf(hex, sizeof hex, "U+%04X", codePoint);
    RefuseArgument(what + ": character " + std::to_string(position) + " (" + hex + ") has no GBK form");
  }
  return ToGbk(text);
}

// An option given with empty text passes and comes back empty; only a missing one is refused.
std::wstring Required(const Options& o, const char* name) {
  RequireAll(o, {name});
  return o.value(name);
}

void RequireAll(const Options& o, const std::vector<const char*>& names) {
  std::vector<std::string> missing;
  for (const char* name : names) {
    const std::string n = name;
    // "to|to-file" has its bar at 2 and splits into "to" and "to-file". Giving both also passes
    // here, so a caller that wants exactly one must test for that itself.
    const size_t bar = n.find('|');  // "a|b": one of the two
    const bool given =
        bar == std::string::npos ? o.has(name) : o.has(n.substr(0, bar).c_str()) || o.has(n.substr(bar + 1).c_str());
    if (!given)
      missing.push_back(bar == std::string::npos ? "--" + n : "--" + n.substr(0, bar) + " or --" + n.substr(bar + 1));
  }
  if (missing.empty()) return;
  std::string list;
  // Two gaps read "--a and --b", three read "--a, --b and --c".
  for (size_t i = 0; i < missing.size(); ++i)
    list += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
  RefuseArgument(o.command + ": " + list + (missing.size() == 1 ? " is" : " are") + " required");
}
