// The keys the stand-in host's settings take (hostsim/README.md says what each does). One list
// for hostsim_set, the settings file and remind-host's --setting, so a misspelt key is refused
// everywhere instead of being stored without effect.
#pragma once
#include <cstring>
#include <string>

namespace hostsim {

inline bool KnownSetting(const std::string& key) {
  static const char* const kKeys[] = {
      "version_check",      "fail_at",          "fail_match",   "disconnect_at", "close_on_position",
      "remind_on_position", "interactive",      "run_dir",      "journal",       "connect.charset",
      "connect.init",       "theme.background", "theme.border", "last_error",    "remind_on_position.answer",
      "log.hold",           "prefetch_row",     "swallow_commit_error",          "null_as_wrong"};
  for (const char* k : kKeys)
    if (key == k) return true;
  for (const char* prefix : {"config.", "sibling.present."})
    if (key.size() > std::strlen(prefix) && key.rfind(prefix, 0) == 0) return true;
  return key.size() == 14 && key.rfind("theme.picture", 0) == 0 && key[13] >= '0' && key[13] <= '5';
}

}  // namespace hostsim
