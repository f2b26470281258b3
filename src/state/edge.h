// The one funnel for failures at the ABI edge: no exception may unwind into the host through an
// export or a window procedure. The body's failure answer goes back and the reason to the host's log.
// Beside ModuleState, whose host and employee it reports, so the exports and the window share it.
#pragma once
#include <exception>

#include "state/module_state.h"

namespace edge {

// The host's log (外部接口_日志报告, system 012, message host::log::kFailure) gets where and what. Never throws.
void ReportFailure(const ModuleState& state, ConnectionHandle connection, const char* where,
                   const char* what) noexcept;

template <typename Answer, typename Body>
Answer Guarded(const ModuleState& state, ConnectionHandle connection, const char* where, Answer failure,
               Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    ReportFailure(state, connection, where, e.what());
  } catch (...) {
    ReportFailure(state, connection, where, "unknown exception");
  }
  return failure;
}

template <typename Body>
void Guarded(const ModuleState& state, ConnectionHandle connection, const char* where, Body&& body) noexcept {
  Guarded(state, connection, where, 0, [&] {
    body();
    return 0;
  });
}

}  // namespace edge
