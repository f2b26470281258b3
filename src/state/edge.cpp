// Failures caught at the edge go to the host's location report, the trail the host keeps of where
// the module stood; the user is not bothered with a message about an internal fault, and the
// audit log keeps only the entries whose form the host relies on. The reason goes to whoever
// debugs the module, outside the host's records.
#include "state/edge.h"

#include <string>

#include "host/host_api.h"
#include "host/host_codes.h"
#include "platform/system.h"

namespace edge {

void ReportFailure(const ModuleState& state, const char* employee, const char* what) noexcept {
  const char* const who = employee ? employee : "";
  if (state.host.r.errorReport) state.host.r.errorReport(host::location::kCaught, who, host::kModuleVersion);
  try {
    DeveloperTrace(std::string("mod_remind: caught at the edge (") + host::location::kCaught + ", employee '" + who +
                   "'): " + (what ? what : "no reason given") + "\n");
  } catch (...) {
    // Out of memory for the line: the trail has the failure already.
  }
}

}  // namespace edge
