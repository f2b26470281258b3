// The host's message codes that more than one folder shows, the log's codes and the edge's
// location side by side, named once; each folder keeps its own table for the rest (window/window_codes.h,
// posting/posting_codes.h, boundary/boundary_codes.h).
#pragma once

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

// The trail (外部接口_错误报告): a failure caught at the module's edge, in an export or a window
// event, has a group of its own beside the exports' 2001 and the window's 2003.
namespace location {
inline constexpr char kCaught[] = "001_012提醒_2009_001";
}  // namespace location

}  // namespace host
