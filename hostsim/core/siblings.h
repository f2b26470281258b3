// The eight sibling modules the reminder window hands records to. Each entry point only
// journals its arguments (and shows them when the setting interactive is 1).
#pragma once
#include <cstdint>

#include "contract/contract.h"

extern "C" {
#define HOSTSIM_DECLARE_SIBLING(type, file, name, symbol, fourth, fixedThird, reportsAfter) \
  void RM_STDCALL symbol REMIND_SIBLING_PARAMETERS_##fourth;
REMIND_SIBLING_ROUTINES(HOSTSIM_DECLARE_SIBLING)
#undef HOSTSIM_DECLARE_SIBLING
}

namespace hostsim {

struct SiblingModule {
  const char* file;  // e.g. "mod_mail.dll"
  const char* entry;  // GBK export name
  void* routine;
};
extern const SiblingModule kSiblingModules[];
extern const int kSiblingModuleCount;

// The module of that file name (compared exactly), or nullptr.
const SiblingModule* FindSiblingModule(const char* file);

}  // namespace hostsim
