// Sibling modules that stand in for mail, tasks, schedule and the rest: enough to prove which
// entry point the reminder window called and with what.
#include "core/siblings.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/state.h"
#include "core/system.h"

namespace hostsim {
namespace {

void Called(const char* file, const char* entry, const std::vector<std::string>& arguments) {
  Journal(entry, arguments);
  if (Setting("interactive") == "1") {
    std::string text = entry;
    for (const std::string& a : arguments) text += "\n" + a;
    ShowMessage(file, text);
  }
}

}  // namespace
}  // namespace hostsim

// The fourth argument's name in each kind of entry point.
#define HOSTSIM_FOURTH_Id id
#define HOSTSIM_FOURTH_Date date

extern "C" {

#define HOSTSIM_DEFINE_SIBLING(type, file, name, symbol, fourth, fixedThird, reportsAfter)                       \
  void RM_STDCALL symbol REMIND_SIBLING_PARAMETERS_##fourth {                                                    \
    using hostsim::JournalArg;                                                                                   \
    hostsim::Called(                                                                                             \
        file, name,                                                                                              \
        {JournalArg(connection), JournalArg(employee), JournalArg(third), JournalArg(HOSTSIM_FOURTH_##fourth)}); \
  }
REMIND_SIBLING_ROUTINES(HOSTSIM_DEFINE_SIBLING)
#undef HOSTSIM_DEFINE_SIBLING

}  // extern "C"

namespace hostsim {

#define HOSTSIM_SIBLING_MODULE(type, file, name, symbol, fourth, fixedThird, reportsAfter) \
  {file, name, reinterpret_cast<void*>(&symbol)},
const SiblingModule kSiblingModules[] = {REMIND_SIBLING_ROUTINES(HOSTSIM_SIBLING_MODULE)};
#undef HOSTSIM_SIBLING_MODULE
const int kSiblingModuleCount = sizeof kSiblingModules / sizeof kSiblingModules[0];

const SiblingModule* FindSiblingModule(const char* file) {
  for (const SiblingModule& m : kSiblingModules)
    if (file && std::strcmp(m.file, file) == 0) return &m;
  return nullptr;
}

}  // namespace hostsim
