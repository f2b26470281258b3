// One way for tests and benchmarks to put reminder rows into dxx_ts directly, as another module or
// an old tool would: the statement is composed here, and each suite sends it on its own connection
// (testdb::Exec, e2e::Exec, a benchmark's client). Values go in as hex literals, which store the
// same bytes under every sql_mode and character set.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/hex.h"

namespace testrows {

// A text value as a literal: '' for the empty text, else X'…'.
inline std::string Lit(const std::string& bytes) { return bytes.empty() ? "''" : "X'" + HexOf(bytes) + "'"; }
inline std::string Lit(const char* bytes) { return Lit(std::string(bytes)); }
inline std::string Lit(const std::optional<std::string>& bytes) { return bytes ? Lit(*bytes) : "NULL"; }

// Stands for the server's clock in Reminder::time.
inline constexpr const char* kNow = "now()";

// A row as the window reads it; the defaults are the ones most tests use.
struct Reminder {
  std::string recipients;  // 收件人, a comma list such as ",a,b,"
  std::optional<std::string> acknowledged = std::string();  // 删除人员; nullopt: NULL
  std::string type = "006";
  std::string target = "42";  // 目标id
  std::string menu = "M1";  // 菜单编号
  std::string content = "hello";  // 内容
  std::string sender = "s";
  std::string time = "2007-01-16 09:00:00";  // or kNow
  int id = 0;  // 0: the next one the table gives
};

// The window tests' row: e1's, from s1, of a later time, its content given.
struct OfE1 : Reminder {
  explicit OfE1(std::string text) {
    recipients = ",e1,";
    sender = "s1";
    content = std::move(text);
    time = "2024-05-06 07:08:09";
    target = "1";
  }
};

// The usual row for recipients, with the others at their defaults: To(",a,b,"), To(",a,", ",a,").
inline Reminder To(std::string recipients, std::string acknowledged = "") {
  Reminder row;
  row.recipients = std::move(recipients);
  row.acknowledged = std::move(acknowledged);
  return row;
}

inline std::string Values(const Reminder& r) {
  const std::string time = r.time == kNow ? r.time : "'" + r.time + "'";
  return "(" + (r.id ? std::to_string(r.id) : std::string("NULL")) + "," + Lit(r.sender) + "," + Lit(r.recipients) +
         "," + Lit(r.type) + "," + time + "," + Lit(r.target) + "," + Lit(r.menu) + "," + Lit(r.acknowledged) + "," +
         Lit(r.content) + ")";
}

// The columns a reminder fills, in the order of Values without its id.
inline constexpr const char* kColumns = "`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`";
inline const std::string kInsertColumns = std::string("insert into dxx_ts (`id`,") + kColumns + ") values ";

// Many rows the server makes itself: rows yields the columns of kColumns in order, e.g.
// "select 's', concat(',e', seq, ','), … from seq_1_to_1000"; into may name another schema's table.
inline std::string InsertSelect(const std::string& rows, const std::string& into = "dxx_ts") {
  return "insert into " + into + " (" + kColumns + ") " + rows;
}

// One statement for one or more rows; their ids are LAST_INSERT_ID() onward on one server, but a
// cluster steps them by its size, so read them back rather than count.
inline std::string InsertReminders(const std::vector<Reminder>& rows) {
  std::string sql = kInsertColumns;
  for (std::size_t i = 0; i < rows.size(); ++i) sql += (i ? "," : "") + Values(rows[i]);
  return sql;
}
inline std::string InsertReminder(const Reminder& row) { return InsertReminders({row}); }

}  // namespace testrows
