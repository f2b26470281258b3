// The one funnel for failures at the ABI edge: no exception may unwind into the host through an
// export or a window procedure. The body's failure answer goes back, and the host's trail gets a
// location of its own with the call's employee. Beside ModuleState, whose host it reports to, so
// the exports and the window share it.
#pragma once

#include "state/module_state.h"

namespace edge {

// 外部接口_错误报告 with the edge's location (host::location::kCaught) and employee (null reads as
// empty), the module version. Never throws.
void ReportFailure(const ModuleState& state, const char* employee) noexcept;

template <typename Answer, typename Body>
Answer Guarded(const ModuleState& state, const char* employee, Answer failure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportFailure(state, employee);
  }
  return failure;
}

template <typename Body>
void Guarded(const ModuleState& state, const char* employee, Body&& body) noexcept {
  Guarded(state, employee, 0, [&] {
    body();
    return 0;
  });
}

}  // namespace edge
