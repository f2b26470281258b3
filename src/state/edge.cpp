// Failures caught at the edge go to the host's location report, the trail the host keeps of where
// the module stood; the user is not bothered with a message about an internal fault, and the
// audit log keeps only the entries whose form the host relies on.
#include "state/edge.h"

#include "host/host_api.h"
#include "host/host_codes.h"

namespace edge {

void ReportFailure(const ModuleState& state, const char* employee) noexcept {
  if (state.host.r.errorReport)
    state.host.r.errorReport(host::location::kCaught, employee ? employee : "", host::kModuleVersion);
}

}  // namespace edge
