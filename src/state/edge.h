// The one funnel for failures at the ABI edge: no exception may unwind into the host through an
// export or a window procedure. The body's failure answer goes back, and the host's trail gets a
// location of its own with the call's employee. Beside ModuleState, whose host it reports to, so
// the exports and the window share it.
#pragma once
#include <exception>

#include "state/module_state.h"

namespace edge {

// 外部接口_错误报告 with the edge's location (host::location::kCaught) and employee (null reads as
// empty), the module version; what (null: not known) goes to the developer's channel only
// (DeveloperTrace), the trail having room for no more than where and whom. Never throws.
void ReportFailure(const ModuleState& state, const char* employee, const char* what) noexcept;

template <typename Answer, typename Body>
Answer Guarded(const ModuleState& state, const char* employee, Answer failure, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    ReportFailure(state, employee, e.what());
  } catch (...) {
    ReportFailure(state, employee, "an exception of no standard type");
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
