// The host's message codes that more than one folder shows, and the log's codes side by side,
// named once; each folder keeps its own table for the rest (window/window_codes.h,
// posting/posting_codes.h, boundary/boundary_codes.h).
#pragma once

namespace host {

// The host's catalogue: each code's bytes, and how often it is shown or logged, are its contract.
namespace message {
// A connection the module cannot use (none, or a session it cannot serve; the reason as extra text).
inline constexpr char kUnusableConnection[] = "001_002_00001";
}  // namespace message

// The log (外部接口_日志报告): system, then message number. The acknowledgement's entries and the
// edge's failures have numbers of their own so the two never mix.
namespace log {
inline constexpr char kSystem[] = "012";
inline constexpr char kAcknowledgement[] = "00007";
inline constexpr char kFailure[] = "00000";
}  // namespace log

}  // namespace host
