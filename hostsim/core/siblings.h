// The eight sibling modules the reminder window hands records to. Each entry point only
// journals its arguments (and shows them when the setting interactive is 1).
#pragma once
#include <cstdint>

#include "platform/platform.h"

extern "C" {
std::int32_t RM_STDCALL SiblingMail(Handle connection, const char* employee, const char* third, std::int32_t id);
std::int32_t RM_STDCALL SiblingTask(Handle connection, const char* employee, const char* third, std::int32_t id);
std::int32_t RM_STDCALL SiblingSchedule(Handle connection, const char* employee, const char* third,
                                        const char* date);
std::int32_t RM_STDCALL SiblingNotice(Handle connection, const char* employee, const char* third, std::int32_t id);
std::int32_t RM_STDCALL SiblingNews(Handle connection, const char* employee, const char* third, std::int32_t id);
std::int32_t RM_STDCALL SiblingMessage(Handle connection, const char* employee, const char* third,
                                       std::int32_t id);
std::int32_t RM_STDCALL SiblingFundPlan(Handle connection, const char* employee, const char* third,
                                        std::int32_t id);
std::int32_t RM_STDCALL SiblingFundEntry(Handle connection, const char* employee, const char* third,
                                         std::int32_t id);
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
