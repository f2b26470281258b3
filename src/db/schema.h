// The host's tables and columns that the module reads and writes, named once, and what it needs
// of each column and index (what remind-host doctor checks and the integrator's page lists).
// Backquoted forms are for statements; bare forms for ReadField and the host's column arguments.
#pragma once

namespace db {

inline constexpr char kReminderTable[] = "dxx_ts";
inline constexpr char kSettingsTable[] = "gxsz";
inline constexpr char kStaffTable[] = "personnel_file";
inline constexpr char kScheduleTable[] = "zg_rc";
inline constexpr const char* kTables[] = {kReminderTable, kSettingsTable, kStaffTable, kScheduleTable};

// The optional unread index beside dxx_ts (remind-host index create): (员工编号, id) for every
// recipient who has not acknowledged the row. The module reads it only while its comment says it
// is complete, and only for employee numbers that fit its column.
inline constexpr char kUnreadIndexTable[] = "dxx_ts_unread";
inline constexpr char kUnreadIndexComplete[] = "complete";
inline constexpr char kUnreadIndexFilling[] = "being filled";
inline constexpr unsigned kUnreadIndexWidth = 255;  // characters of 员工编号
// What the module's own acknowledgement tells the index's trigger, in the statement that marks
// row N for employee E: "N,E", once this transaction has removed (E, N) from the index itself,
// before it locked the row. The trigger then has nothing to do while others wait on the row.
inline constexpr char kUnreadIndexDone[] = "@dxx_ts_unread_done";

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

// What a column must hold. List: a comma list of employee numbers, as long as the staff's whole
// list; Bytes: any bytes, NUL included.
enum class ColumnKind { Integer, Text, List, DateTime, Bytes };

struct ColumnNeed {
  const char* table;
  const char* column;
  ColumnKind kind;
  const char* type;  // the type hostsim/schema.sql gives it
  const char* use;
};

// clang-format off
inline constexpr ColumnNeed kColumnNeeds[] = {
    {kReminderTable, col::kId, ColumnKind::Integer, "INT AUTO_INCREMENT PRIMARY KEY", "the reminder's id"},
    {kReminderTable, col::kSender, ColumnKind::Text, "VARCHAR(64)", "the sender's employee number"},
    {kReminderTable, col::kRecipients, ColumnKind::List, "MEDIUMTEXT", "the recipients, `,a,b,`"},
    {kReminderTable, col::kType, ColumnKind::Text, "VARCHAR(32)", "the program number (reminder type)"},
    {kReminderTable, col::kTime, ColumnKind::DateTime, "DATETIME", "the server's time of the post"},
    {kReminderTable, col::kTargetId, ColumnKind::Text, "VARCHAR(32)", "the record id, as text"},
    {kReminderTable, col::kMenuNumber, ColumnKind::Text, "VARCHAR(64)", "the poster's menu number"},
    {kReminderTable, col::kAcknowledged, ColumnKind::List, "MEDIUMTEXT", "who acknowledged, `,a,b,`"},
    {kReminderTable, col::kContent, ColumnKind::Bytes, "LONGBLOB", "the content, written as bytes"},
    {kSettingsTable, col::kEmployeeNo, ColumnKind::Text, "VARCHAR(64) PRIMARY KEY", "the employee number"},
    {kSettingsTable, col::kMessageMode, ColumnKind::Text, "VARCHAR(16)", "`1`: the employee takes reminders"},
    {kStaffTable, col::kEmployeeNo, ColumnKind::Text, "VARCHAR(64) PRIMARY KEY", "the employee number"},
    {kStaffTable, col::kName, ColumnKind::Text, "VARCHAR(64)", "the name the pop-up shows"},
    {kScheduleTable, col::kId, ColumnKind::Integer, "INT AUTO_INCREMENT PRIMARY KEY", "the schedule entry's id"},
    {kScheduleTable, col::kScheduleDate, ColumnKind::Text, "VARCHAR(32)", "the date the schedule module opens"},
};
// clang-format on

// Indexes whose first column must be this one: every post and opening looks rows up by it.
struct IndexNeed {
  const char* table;
  const char* column;
  const char* without;  // what is slow without it
};

// clang-format off
inline constexpr IndexNeed kIndexNeeds[] = {
    {kReminderTable, col::kId, "every acknowledgement and every shown row is a scan of dxx_ts"},
    {kSettingsTable, col::kEmployeeNo, "every post scans gxsz for its recipients"},
    {kStaffTable, col::kEmployeeNo, "every shown row scans personnel_file for the sender's name"},
    {kScheduleTable, col::kId, "opening a schedule reminder scans zg_rc"},
};
// clang-format on

}  // namespace db
