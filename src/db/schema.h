// The host's tables and columns that the module reads and writes, named once.
// Backquoted forms are for statements; bare forms for ReadField and the host's column arguments.
#pragma once

namespace db {

inline constexpr char kReminderTable[] = "dxx_ts";

namespace col {
inline constexpr char kId[] = "id";
inline constexpr char kSender[] = "发送人";
inline constexpr char kRecipients[] = "收件人";
inline constexpr char kType[] = "类型";
inline constexpr char kTime[] = "时间";
inline constexpr char kTargetId[] = "目标id";
inline constexpr char kMenuNumber[] = "菜单编号";
inline constexpr char kAcknowledged[] = "删除人员";
inline constexpr char kContent[] = "内容";
inline constexpr char kEmployeeNo[] = "员工编号";  // gxsz and personnel_file
inline constexpr char kMessageMode[] = "短消息方式";  // gxsz
inline constexpr char kName[] = "姓名";  // personnel_file
inline constexpr char kScheduleDate[] = "日志日期";  // zg_rc
}  // namespace col

}  // namespace db
