// The window's texts as the load of all columns gave them, streamed: see backlog_reference.h.
#include "support/backlog_reference.h"

#include <mysql.h>

#include <stdexcept>
#include <string>

#include "db/session.h"
#include "support/db_fixture.h"
#include "window/window_routines.h"

namespace {

// The load query before it asked for the ids alone: the same condition and order, every column.
std::string AllColumnsQuery(const std::string& employee) {
  std::string sql = window::UnreadRemindersQuery(testdb::kGbkSession, employee);
  const std::string ids = "select `id` ";
  // Only the leading column list is swapped, so a load query that starts any other way must throw
  // here; cutting it blindly would yield a broken or different query.
  if (sql.compare(0, ids.size(), ids) != 0) throw std::logic_error("unexpected load query: " + sql);
  return "select * " + sql.substr(ids.size());
}

std::string Column(MYSQL_RES* result, MYSQL_ROW row, const char* name) {
  // The lengths belong to the row fetched last, so call this before the next fetch. They keep
  // bytes after a NUL in the value; an SQL NULL comes back as an empty string.
  const unsigned long* lengths = mysql_fetch_lengths(result);
  for (unsigned i = 0; i < mysql_num_fields(result); ++i)
    if (std::string(mysql_fetch_field_direct(result, i)->name) == name)
      return row[i] ? std::string(row[i], lengths[i]) : std::string();
  throw std::logic_error(std::string("no column ") + name);
}

}  // namespace

BacklogReference::BacklogReference(const std::string& database, const std::string& employee, bool firstOnly) {
  const testdb::Settings s = testdb::ReadSettings();
  mysql_ = mysql_init(nullptr);
  if (!mysql_real_connect(mysql_, s.host.c_str(), s.user.c_str(), s.password.c_str(), database.c_str(), s.port, nullptr,
                          0) ||
      mysql_set_character_set(mysql_, "gbk") != 0)
    throw std::runtime_error(std::string("reference connection: ") + mysql_error(mysql_));
  std::string sql = AllColumnsQuery(employee);
  // The text between these two marks is the table and condition, which the count reuses without
  // the ordering.
  const std::size_t from = sql.find(" from "), order = sql.find(" order by");
  total_ = std::stoi(testdb::Value("select count(*)" + sql.substr(from, order - from)));
  // Added after the count, so the first page still shows the whole backlog, such as 1\50000.
  if (firstOnly) sql += " limit 1";
  // Rows stay on the server until fetched, which keeps this connection busy; the count and the
  // name lookups therefore go through testdb::Value.
  if (mysql_real_query(mysql_, sql.data(), static_cast<unsigned long>(sql.size())) != 0 ||
      !(result_ = mysql_use_result(mysql_)))
    throw std::runtime_error(std::string("reference query: ") + mysql_error(mysql_));
}

BacklogReference::~BacklogReference() {
  // Freeing drains unread rows over the connection, so it must come before the close.
  if (result_) mysql_free_result(result_);
  mysql_close(mysql_);
}

std::string BacklogReference::Name(const std::string& sender) {
  // One lookup per distinct sender; the fallback text is cached too.
  auto found = names_.find(sender);
  if (found != names_.end()) return found->second;
  std::string name = testdb::Value("select `姓名` from personnel_file where `员工编号`='" + sender + "'");
  if (name.empty()) name = "查无此人";
  return names_[sender] = name;
}

bool BacklogReference::Next(PageTexts& page) {
  const MYSQL_ROW row = mysql_fetch_row(result_);
  if (!row) return false;
  // Counted before use, so pages number from 1.
  ++row_;
  page.counter = "当前\\总共：" + std::to_string(row_) + "\\" + std::to_string(total_);
  page.sender = "来自：" + Name(Column(result_, row, "发送人"));
  page.time = Column(result_, row, "时间");
  page.content = "内容：" + std::string(Column(result_, row, "内容").c_str());  // up to a NUL
  page.id = std::stoi(Column(result_, row, "id"));
  return true;
}
