// Where the window stands in the host's trail and the host messages it shows, named once.
#pragma once

namespace window {

// The host's trail: bytes, spacing and how often each is reported are its contract; a tidy-up would break it.
namespace location {
inline constexpr char kStartUp[] = "001_012提醒_2003_001";  // start-up, loading, placement, theme
inline constexpr char kDispatch[] = "001_012提醒_2003_003";  // loading, a type's title or module
inline constexpr char kAckClick[] = "001_012提醒_2003_005";  // 知道了
inline constexpr char kAcknowledge[] = "001_012提醒_2003_006";  // one row acknowledged
inline constexpr char kOpen[] = "001_012提醒_2003_008";  // a click on the content
inline constexpr char kClose[] = "001_012提醒_2003_009";  // 关闭
inline constexpr char kNext[] = "001_012提醒_2003_010";
inline constexpr char kLast[] = "001_012提醒_2003_011";
inline constexpr char kFirst[] = "001_012提醒_2003_012";
inline constexpr char kPrev[] = "001_012提醒_2003_013";
inline constexpr char kTick[] = "001_012提醒_2003_014";  // the countdown
inline constexpr char kFinish[] = "001_012提醒_2003_017";  // a row others acknowledged: counted
}  // namespace location

// The host's catalogue: each code's bytes, and how often it is shown, are its contract.
namespace message {
inline constexpr char kRowUnusable[] = "001_012_00037";
// Its extra text when another connection held the row for the whole of the click's budget.
inline constexpr char kHeldByAnother[] = "另一用户正在处理此提醒，请稍后再试";
}  // namespace message

}  // namespace window
