// The host's service routines, with the exact arguments and answers the module relies on,
// under plain internal names; the host libraries (or the native DynLib) publish them under
// their GBK export names. Returned texts stay valid until the same routine is called again.
#pragma once
#include <cstdint>

#include "platform/platform.h"

extern "C" {
// hostbase.dll
void RM_STDCALL HostErrorReport(const char* location, const char* employee, const char* version);
void RM_STDCALL HostBeginTransaction(Handle connection, const char* table);
void RM_STDCALL HostRollbackTransaction(Handle connection, const char* table);
void RM_STDCALL HostCommitTransaction(Handle connection, const char* table);
void RM_STDCALL HostLogReport(Handle connection, const char* employee, const char* system,
                              const char* message, const char* text);
// hostcommon.dll
void RM_STDCALL HostMessageBox(Handle connection, const char* code, const char* extra);
const char* RM_STDCALL HostSingleQuery(Handle connection, const char* statement, const char* column);
const char* RM_STDCALL HostServerTime(Handle connection);
std::int32_t RM_STDCALL HostExecute(Handle connection, const char* statement);
const char* RM_STDCALL HostMysqlError(Handle connection);
Handle RM_STDCALL HostMultiQuery(Handle connection, const char* statement);
std::int32_t RM_STDCALL HostVersionCheck(Handle connection, const char* requirements);
// hostutil.dll
const char* RM_STDCALL HostGetConfig(Handle connection, const char* key, const char* text);
// hosttheme.dll
std::uint32_t RM_STDCALL HostThemeBackground();
std::uint32_t RM_STDCALL HostThemeBorder();
const char* RM_STDCALL HostThemeRemindNormal();
const char* RM_STDCALL HostThemeRemindHot();
const char* RM_STDCALL HostThemeRemindDisabled();
const char* RM_STDCALL HostThemeSmallNormal();
const char* RM_STDCALL HostThemeSmallHot();
const char* RM_STDCALL HostThemeSmallDisabled();
}

namespace hostsim {

// One published routine: the library file that exports it, its GBK name, its address.
struct Export {
  const char* library;
  const char* name;
  void* routine;
};
extern const Export kHostExports[];
extern const int kHostExportCount;

}  // namespace hostsim
