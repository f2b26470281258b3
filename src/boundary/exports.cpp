// The exports as thin forwarders: texts are copied in (null reads as empty) before any work,
// returned texts stay owned by the module until the same export is called again or unload.
// Each body runs inside the edge's guard, so nothing unwinds into the host.
#include "boundary/exports.h"

#include <string>
#include <type_traits>

#include "boundary/boundary_codes.h"
#include "boundary/instance.h"
#include "boundary/module_info.h"
#include "db/session.h"
#include "host/host_api.h"
#include "host/host_codes.h"
#include "posting/post_reminder.h"
#include "state/edge.h"
#include "window/reminder_window.h"

namespace {

std::string Copy(const char* text) { return text ? std::string(text) : std::string(); }

Handle Remind(ModuleState& state, ConnectionHandle connection, const std::string& employee) {
  state.host.caller = employee;
  host::Report(state.host, boundary::location::kRemind, employee);
  // A host routine or a message box of the running call pumps messages, and the host's timer
  // calls again: the nested call would replace the window the running one is still setting up.
  const FlagHold underway(state.remindUnderway);
  if (!underway.held()) return 0;
  if (!connection) {
    host::Message(state.host, ConnectionHandle(), host::message::kUnusableConnection);
    return 0;
  }
  const db::Session session = db::AskSession(connection);
  // The state takes the call's values only once the version check passed and the open window
  // is gone, so that a refused call, or one from a thread that cannot destroy the window, leaves
  // that window acting as the employee and session it opened with.
  if (host::VersionCheck(state.host, connection, contract::kRequirementText) == 0) return 0;
  window::Destroy(state);
  if (state.window) return 0;
  state.connection = connection;
  state.employeeNo = employee;
  state.session = session;
  return window::Load(state).raw();
}

}  // namespace

extern "C" Handle RM_STDCALL ExportRemind(Handle rawConnection, const char* employeeNo) {
  ModuleState& state = BoundState();
  const ConnectionHandle connection(rawConnection);
  return edge::Guarded(state, employeeNo, Handle{0}, [&] { return Remind(state, connection, Copy(employeeNo)); });
}

extern "C" std::int32_t RM_STDCALL ExportNotify(Handle rawConnection, const char* sender, const char* recipients,
                                                const char* subject, const char* content, const char* programNumber,
                                                const char* menuNumber, std::int32_t recordId) {
  ModuleState& state = BoundState();
  const ConnectionHandle connection(rawConnection);
  return edge::Guarded(state, sender, std::int32_t{1}, [&] {
    state.host.caller = Copy(sender);
    return posting::PostReminder(state.host, connection, Copy(sender), Copy(recipients), Copy(subject), Copy(content),
                                 Copy(programNumber), Copy(menuNumber), recordId);
  });
}

extern "C" void RM_STDCALL ExportDestroy() {
  ModuleState& state = BoundState();
  edge::Guarded(state, state.employeeNo.c_str(), [&] { window::Destroy(state); });
}

// The empty text is the failure answer of the information exports.
extern "C" const char* RM_STDCALL ExportVersionInfo() {
  ModuleState& state = State();
  return edge::Guarded(state, state.employeeNo.c_str(), "", [&] {
    state.versionText = module_info::VersionText();
    return state.versionText.c_str();
  });
}

extern "C" const char* RM_STDCALL ExportInterfaceInfo() {
  ModuleState& state = State();
  return edge::Guarded(state, state.employeeNo.c_str(), "", [&] {
    state.interfaceText = module_info::InterfaceText();
    return state.interfaceText.c_str();
  });
}

// A definition that drifted from the contract would still link under its undecorated name.
#define REMIND_CHECK_EXPORT(name, member, symbol, ordinal, result, parameters)                      \
  static_assert(std::is_same<decltype(&symbol), decltype(contract::ModuleExports{}.member)>::value, \
                #symbol " differs from the contract");
REMIND_MODULE_EXPORTS(REMIND_CHECK_EXPORT)
#undef REMIND_CHECK_EXPORT
