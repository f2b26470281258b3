// Failures caught at the edge go to the host's log, the one record the host keeps of the module's
// trouble; the user is not bothered with a message about an internal fault.
#include "state/edge.h"

#include <string>

#include "host/host_codes.h"

namespace edge {

void ReportFailure(const ModuleState& state, ConnectionHandle connection, const char* where,
                   const char* what) noexcept {
  try {
    if (!state.host.r.logReport) return;
    const std::string text = std::string(where) + "|" + (what ? what : "");
    state.host.r.logReport(connection.raw(), state.employeeNo.c_str(), host::log::kSystem, host::log::kFailure,
                           text.c_str());
  } catch (...) {
    // Out of memory even for the text: the host learns nothing, but the module stays in one piece.
  }
}

}  // namespace edge
