// Every routine that crosses a DLL boundary, listed once with its library, GBK export name and
// signature: the host's services, the sibling modules' entry points and this module's exports.
// Each side expands the lists it needs and the .def files are written from them (write_def.cpp),
// so the module, the stand-in host, remind-host and the tests cannot disagree on a signature.
// All are stdcall; every argument is 4 bytes in the host ABI.
#pragma once
#include <cstdint>

#include "base/types.h"

// X(library, name, member, symbol, result, parameters): member is the module's name for the
// routine (host::Routines), symbol the stand-in host's definition.
// clang-format off
#define REMIND_HOST_ROUTINES(X)                                                                        \
  X("hostbase.dll", "外部接口_错误报告", errorReport, HostErrorReport, void,                           \
    (const char* location, const char* employee, const char* version))                                 \
  X("hostbase.dll", "外部接口_开始事务", beginTransaction, HostBeginTransaction, void,                 \
    (Handle connection, const char* table))                                                            \
  X("hostbase.dll", "外部接口_回滚事务", rollbackTransaction, HostRollbackTransaction, void,            \
    (Handle connection, const char* table))                                                            \
  X("hostbase.dll", "外部接口_保存事务", commitTransaction, HostCommitTransaction, void,                \
    (Handle connection, const char* table))                                                            \
  X("hostbase.dll", "外部接口_日志报告", logReport, HostLogReport, void,                               \
    (Handle connection, const char* employee, const char* system, const char* message, const char* text)) \
  X("hostcommon.dll", "外部接口_信息框", messageBox, HostMessageBox, void,                              \
    (Handle connection, const char* code, const char* extra))                                          \
  X("hostcommon.dll", "外部接口_单项查询", singleQuery, HostSingleQuery, const char*,                  \
    (Handle connection, const char* statement, const char* column))                                    \
  X("hostcommon.dll", "外部接口_取服务器时间", serverTime, HostServerTime, const char*, (Handle connection)) \
  X("hostcommon.dll", "外部接口_执行语句", execute, HostExecute, std::int32_t,                         \
    (Handle connection, const char* statement))                                                        \
  X("hostcommon.dll", "外部接口_取mysql错误", mysqlError, HostMysqlError, const char*, (Handle connection)) \
  X("hostcommon.dll", "外部接口_多项查询", multiQuery, HostMultiQuery, Handle,                         \
    (Handle connection, const char* statement))                                                        \
  X("hostcommon.dll", "外部接口_版本需求检查", versionCheck, HostVersionCheck, std::int32_t,           \
    (Handle connection, const char* requirements))                                                     \
  X("hostutil.dll", "外部接口_取配置", getConfig, HostGetConfig, const char*,                          \
    (Handle connection, const char* key, const char* text))                                            \
  X("hosttheme.dll", "外部接口_界面色_取背景颜色", themeBackground, HostThemeBackground, std::uint32_t, ()) \
  X("hosttheme.dll", "外部接口_界面色_取边框颜色", themeBorder, HostThemeBorder, std::uint32_t, ())      \
  X("hosttheme.dll", "外部接口_界面色_取提醒正常按钮图片", themeRemindNormal, HostThemeRemindNormal,     \
    const char*, ())                                                                                   \
  X("hosttheme.dll", "外部接口_界面色_取提醒点燃按钮图片", themeRemindHot, HostThemeRemindHot,           \
    const char*, ())                                                                                   \
  X("hosttheme.dll", "外部接口_界面色_取提醒禁止按钮图片", themeRemindDisabled, HostThemeRemindDisabled, \
    const char*, ())                                                                                   \
  X("hosttheme.dll", "外部接口_界面色_取主程序正常小按钮图片", themeSmallNormal, HostThemeSmallNormal,   \
    const char*, ())                                                                                   \
  X("hosttheme.dll", "外部接口_界面色_取主程序点燃小按钮图片", themeSmallHot, HostThemeSmallHot,         \
    const char*, ())                                                                                   \
  X("hosttheme.dll", "外部接口_界面色_取主程序禁止小按钮图片", themeSmallDisabled, HostThemeSmallDisabled, \
    const char*, ())


// The sibling modules' entry points take four arguments; the fourth is the record id for all but
// the schedule, which takes the date text. Their answer is ignored, so it is typed void here.
#define REMIND_SIBLING_PARAMETERS_Id (Handle connection, const char* employee, const char* third, std::int32_t id)
#define REMIND_SIBLING_PARAMETERS_Date \
  (Handle connection, const char* employee, const char* third, const char* date)

// X(type, file, name, symbol, fourth, third, reportsAfter): the reminder type whose record the
// module owns, its library file and entry point, the kind of fourth argument (Id or Date), the
// fixed text passed third (nullptr: the reminder's menu number), and how many dispatch locations
// the host's trail has after the call returns (0 or 1). The module and the stand-in host (one
// library per row) take everything from the row.
#define REMIND_SIBLING_ROUTINES(X)                                                               \
  X("006", "mod_mail.dll", "外部接口_最新_邮件", SiblingMail, Id, nullptr, 0)                    \
  X("007", "mod_task.dll", "外部接口_显示并选中", SiblingTask, Id, "1076", 1)                    \
  X("008", "mod_schedule.dll", "外部接口_最新日程提醒", SiblingSchedule, Date, nullptr, 1)       \
  X("009", "mod_notice.dll", "外部接口_最新公告", SiblingNotice, Id, nullptr, 1)                 \
  X("010", "mod_news.dll", "外部接口_最新新闻", SiblingNews, Id, nullptr, 1)                     \
  X("012", "mod_message.dll", "外部接口_最新短消息", SiblingMessage, Id, nullptr, 1)             \
  X("021", "mod_fundplan.dll", "外部接口_资金计划最新", SiblingFundPlan, Id, nullptr, 0)         \
  X("082", "mod_fundentry.dll", "外部接口_资金入帐最新", SiblingFundEntry, Id, nullptr, 0)

// X(name, member, symbol, ordinal, result, parameters): what mod_remind.dll exports. Ordinals
// are the list's order, 1 to 5.
#define REMIND_MODULE_EXPORTS(X)                                                                         \
  X("外部接口_提醒", remind, ExportRemind, 1, Handle, (Handle connection, const char* employeeNo))      \
  X("外部接口_通知", notify, ExportNotify, 2, std::int32_t,                                              \
    (Handle connection, const char* sender, const char* recipients, const char* subject,                 \
     const char* content, const char* programNumber, const char* menuNumber, std::int32_t recordId))     \
  X("外部接口_销毁", destroy, ExportDestroy, 3, void, ())                                                \
  X("系统接口_取版本信息", versionInfo, ExportVersionInfo, 4, const char*, ())                           \
  X("系统接口_取接口信息", interfaceInfo, ExportInterfaceInfo, 5, const char*, ())
// clang-format on

namespace contract {

// The host's libraries, in the order the module opens them (a host loads them before any module).
inline constexpr const char* kHostLibraries[] = {"hostbase.dll", "hostcommon.dll", "hostutil.dll", "hosttheme.dll"};
inline constexpr int kHostLibraryCount = sizeof kHostLibraries / sizeof kHostLibraries[0];

constexpr bool SameText(const char* a, const char* b) { return *a == *b && (*a == '\0' || SameText(a + 1, b + 1)); }
constexpr bool IsHostLibrary(const char* file) {
  for (const char* library : kHostLibraries)
    if (SameText(library, file)) return true;
  return false;
}
// A routine of a library the module never opens would never be found, nor published by the stand-in host.
#define REMIND_CHECK_LIBRARY(library, name, member, symbol, result, parameters) \
  static_assert(IsHostLibrary(library), "the library of host routine " #member " is not in kHostLibraries");
REMIND_HOST_ROUTINES(REMIND_CHECK_LIBRARY)
#undef REMIND_CHECK_LIBRARY

// Handed to the host's 外部接口_版本需求检查; the last line names the client DLL the module imports.
inline constexpr char kRequirementText[] =
    "hostcommon.dll,2.0.00.06.1121,至少\r\n"
    "hosttheme.dll,2.0.00.06.1121,至少\r\n"
    "hostutil.dll,2.0.00.06.1121,至少\r\n"
    "\r\n" REMIND_CLIENT_DLL;

// How many sibling types there are: tables written out by hand elsewhere check their size by it.
#define REMIND_COUNT_SIBLING(type, file, name, symbol, fourth, third, reportsAfter) +1
inline constexpr int kSiblingCount = 0 REMIND_SIBLING_ROUTINES(REMIND_COUNT_SIBLING);
#undef REMIND_COUNT_SIBLING

using SiblingIdEntry = void(RM_STDCALL*) REMIND_SIBLING_PARAMETERS_Id;
using SiblingDateEntry = void(RM_STDCALL*) REMIND_SIBLING_PARAMETERS_Date;

// Each host routine's GBK name by its member, e.g. contract::hostName::multiQuery.
namespace hostName {
#define REMIND_HOST_NAME(library, name, member, symbol, result, parameters) inline constexpr char member[] = name;
REMIND_HOST_ROUTINES(REMIND_HOST_NAME)
#undef REMIND_HOST_NAME
}  // namespace hostName

// Each host routine's pointer type by its member, e.g. contract::hostType::messageBox.
namespace hostType {
#define REMIND_HOST_TYPE(library, name, member, symbol, result, parameters) \
  using member = result(RM_STDCALL*) parameters;
REMIND_HOST_ROUTINES(REMIND_HOST_TYPE)
#undef REMIND_HOST_TYPE
}  // namespace hostType

// Each sibling module's entry point's GBK name by its symbol, e.g. contract::siblingEntry::SiblingSchedule.
namespace siblingEntry {
#define REMIND_SIBLING_ENTRY(type, file, name, symbol, fourth, third, reportsAfter) \
  inline constexpr char symbol[] = name;
REMIND_SIBLING_ROUTINES(REMIND_SIBLING_ENTRY)
#undef REMIND_SIBLING_ENTRY
}  // namespace siblingEntry

// The keys the module reads through 外部接口_取配置: the host's settings, by their GBK names.
namespace configKey {
inline constexpr char kWindowPosition[] = "提醒窗口位置";  // "x,y" percentages of the free area
inline constexpr char kEverybodyReminded[] = "进销存是否提醒";  // "1": a post to * reaches everybody
}  // namespace configKey

// The host's trail (外部接口_错误报告) for a failure caught at the module's edge, in an export or a
// window event: a group of its own beside the exports' 2001 and the window's 2003. Here, not in
// host/, so that the integrator's reference can print it.
namespace location {
inline constexpr char kCaught[] = "001_012提醒_2009_001";
// 外部接口_多项查询 handed back a result whose cursor had left the first row; the module put it back.
inline constexpr char kMovedCursor[] = "001_012提醒_2009_002";
}  // namespace location

// Each export's GBK name by its member, e.g. contract::exportName::remind.
namespace exportName {
#define REMIND_EXPORT_NAME(name, member, symbol, ordinal, result, parameters) inline constexpr char member[] = name;
REMIND_MODULE_EXPORTS(REMIND_EXPORT_NAME)
#undef REMIND_EXPORT_NAME
}  // namespace exportName

// Each export's pointer type by its member, e.g. contract::exportType::versionInfo.
namespace exportType {
#define REMIND_EXPORT_TYPE(name, member, symbol, ordinal, result, parameters) \
  using member = result(RM_STDCALL*) parameters;
REMIND_MODULE_EXPORTS(REMIND_EXPORT_TYPE)
#undef REMIND_EXPORT_TYPE
}  // namespace exportType

// The host's routines as typed pointers, for whoever resolves them (the module, remind-host's doctor).
struct HostRoutines {
#define REMIND_ROUTINE_POINTER(library, name, member, symbol, result, parameters) hostType::member member = nullptr;
  REMIND_HOST_ROUTINES(REMIND_ROUTINE_POINTER)
#undef REMIND_ROUTINE_POINTER
};

// The module's exports as typed pointers, for whoever loads mod_remind.dll.
struct ModuleExports {
#define REMIND_EXPORT_POINTER(name, member, symbol, ordinal, result, parameters) exportType::member member = nullptr;
  REMIND_MODULE_EXPORTS(REMIND_EXPORT_POINTER)
#undef REMIND_EXPORT_POINTER
};

}  // namespace contract
