// The host's message codes that more than one folder shows, and the log's codes side by side,
// named once; each folder keeps its own table for the rest (window/window_codes.h,
// posting/posting_codes.h, boundary/boundary_codes.h).
#pragma once
#include "contract/contract.h"

namespace host {

// The host's catalogue: each code's bytes, and how often it is shown or logged, are its contract.
namespace message {
// A connection the module cannot use (none, or a session it cannot serve; the reason as extra text).
inline constexpr char kUnusableConnection[] = "001_002_00001";
}  // namespace message

// The log (外部接口_日志报告): system, then message number.
namespace log {
inline constexpr char kSystem[] = "012";
inline constexpr char kAcknowledgement[] = "00007";
}  // namespace log

// The trail's location for a failure caught at the module's edge (contract::location::kCaught).
namespace location {
inline constexpr const char* kCaught = contract::location::kCaught;
inline constexpr const char* kMovedCursor = contract::location::kMovedCursor;
}  // namespace location

}  // namespace host
