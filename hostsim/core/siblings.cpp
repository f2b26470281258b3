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

std::int32_t Called(const char* file, const char* entry, const std::vector<std::string>& arguments) {
  Journal(entry, arguments);
  if (Setting("interactive") == "1") {
    std::string text = entry;
    for (const std::string& a : arguments) text += "\n" + a;
    ShowMessage(file, text);
  }
  return 1;
}

std::int32_t CalledWithId(const char* file, const char* entry, Handle connection, const char* employee,
                          const char* third, std::int32_t id) {
  return Called(file, entry, {JournalArg(connection), JournalArg(employee), JournalArg(third), JournalArg(id)});
}

}  // namespace
}  // namespace hostsim

extern "C" {

std::int32_t RM_STDCALL SiblingMail(Handle connection, const char* employee, const char* third, std::int32_t id) {
  return hostsim::CalledWithId("mod_mail.dll", "外部接口_最新_邮件", connection, employee, third, id);
}

std::int32_t RM_STDCALL SiblingTask(Handle connection, const char* employee, const char* third, std::int32_t id) {
  return hostsim::CalledWithId("mod_task.dll", "外部接口_显示并选中", connection, employee, third, id);
}

std::int32_t RM_STDCALL SiblingSchedule(Handle connection, const char* employee, const char* third,
                                        const char* date) {
  using hostsim::JournalArg;
  return hostsim::Called("mod_schedule.dll", "外部接口_最新日程提醒",
                         {JournalArg(connection), JournalArg(employee), JournalArg(third), JournalArg(date)});
}

std::int32_t RM_STDCALL SiblingNotice(Handle connection, const char* employee, const char* third, std::int32_t id) {
  return hostsim::CalledWithId("mod_notice.dll", "外部接口_最新公告", connection, employee, third, id);
}

std::int32_t RM_STDCALL SiblingNews(Handle connection, const char* employee, const char* third, std::int32_t id) {
  return hostsim::CalledWithId("mod_news.dll", "外部接口_最新新闻", connection, employee, third, id);
}

std::int32_t RM_STDCALL SiblingMessage(Handle connection, const char* employee, const char* third,
                                       std::int32_t id) {
  return hostsim::CalledWithId("mod_message.dll", "外部接口_最新短消息", connection, employee, third, id);
}

std::int32_t RM_STDCALL SiblingFundPlan(Handle connection, const char* employee, const char* third,
                                        std::int32_t id) {
  return hostsim::CalledWithId("mod_fundplan.dll", "外部接口_资金计划最新", connection, employee, third, id);
}

std::int32_t RM_STDCALL SiblingFundEntry(Handle connection, const char* employee, const char* third,
                                         std::int32_t id) {
  return hostsim::CalledWithId("mod_fundentry.dll", "外部接口_资金入帐最新", connection, employee, third, id);
}

}  // extern "C"

namespace hostsim {

const SiblingModule kSiblingModules[] = {
    {"mod_mail.dll", "外部接口_最新_邮件", reinterpret_cast<void*>(&SiblingMail)},
    {"mod_task.dll", "外部接口_显示并选中", reinterpret_cast<void*>(&SiblingTask)},
    {"mod_schedule.dll", "外部接口_最新日程提醒", reinterpret_cast<void*>(&SiblingSchedule)},
    {"mod_notice.dll", "外部接口_最新公告", reinterpret_cast<void*>(&SiblingNotice)},
    {"mod_news.dll", "外部接口_最新新闻", reinterpret_cast<void*>(&SiblingNews)},
    {"mod_message.dll", "外部接口_最新短消息", reinterpret_cast<void*>(&SiblingMessage)},
    {"mod_fundplan.dll", "外部接口_资金计划最新", reinterpret_cast<void*>(&SiblingFundPlan)},
    {"mod_fundentry.dll", "外部接口_资金入帐最新", reinterpret_cast<void*>(&SiblingFundEntry)},
};
const int kSiblingModuleCount = sizeof kSiblingModules / sizeof kSiblingModules[0];

const SiblingModule* FindSiblingModule(const char* file) {
  for (const SiblingModule& m : kSiblingModules)
    if (file && std::strcmp(m.file, file) == 0) return &m;
  return nullptr;
}

}  // namespace hostsim
