// A long backlog of one employee's unread reminders, seeded by the server, and the walk the real
// window must survive on it: open, page to the last and back, and the host's connection still
// answers afterwards. The Wine tests walk a small backlog every run; show_bench.exe a 2 GB one.
#pragma once
#include <windows.h>

#include <mysql.h>

#include <cstdio>
#include <string>

#include "e2e/e2e_support.h"
#include "support/reminder_rows.h"
#include "window/layout.h"

namespace e2e::backlog {

// rows unread reminders of bytes content each for employee (ids in order), each content led by
// its row number in 8 digits so that a page shows whose it is. In statements of a few thousand
// rows: one statement of 2 GB would be one transaction of 2 GB.
inline void Seed(const std::string& employee, int rows, long bytes) {
  constexpr int kChunk = 2000;
  for (int from = 0; from < rows; from += kChunk) {
    const int to = from + kChunk < rows ? from + kChunk : rows;
    Exec(testrows::InsertSelect("SELECT 's1', ',' '" + employee +
                                "' ',', '006', '2024-05-06 07:08:09', seq, 'M1', '', "
                                "CONCAT(LPAD(seq, 8, '0'), REPEAT('x', " +
                                std::to_string(bytes - 8) + ")) FROM seq_" + std::to_string(from + 1) + "_to_" +
                                std::to_string(to)));
  }
}

inline std::string Counter(int row, int rows) {
  return "当前\\总共：" + std::to_string(row) + "\\" + std::to_string(rows);
}

inline std::string ContentStart(int row) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08d", row);
  return std::string("内容：") + digits;
}

struct Walk {
  std::string failure;  // empty: every step showed what it must
  double openMs = 0, lastMs = 0, firstMs = 0;
};

inline double Now() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The shown page, or why it is not row of rows.
inline std::string PageFault(HWND window, int row, int rows) {
  const std::string counter = ControlText(window, window::kCountLabel);
  const std::string content = ControlText(window, window::kContentEdit);
  if (counter != Counter(row, rows)) return "counter " + counter + " instead of " + Counter(row, rows);
  if (content.compare(0, ContentStart(row).size(), ContentStart(row)) != 0)
    return "row " + std::to_string(row) + " shows " + content.substr(0, 40);
  return std::string();
}

inline void Click(HWND window, int id) {
  SendMessageW(GetDlgItem(window, id), BM_CLICK, 0, 0);
  PumpMessages();
}

// The host's own next statement on the connection the window used.
inline std::string ConnectionFault(Handle connection) {
  MYSQL* mysql = reinterpret_cast<MYSQL*>(connection);
  if (mysql_query(mysql, "SELECT 1") != 0)
    return std::string("the host's next statement failed: ") + mysql_error(mysql);
  MYSQL_RES* result = mysql_store_result(mysql);
  MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr;
  const bool answered = row && row[0] && std::string(row[0]) == "1";
  if (result) mysql_free_result(result);
  return answered ? std::string() : std::string("the host's next statement had no answer: ") + mysql_error(mysql);
}

inline Walk WalkToTheLastAndBack(Handle connection, const std::string& employee, int rows) {
  Walk walk;
  ClearJournal();
  double start = Now();
  const HWND window = reinterpret_cast<HWND>(Dll().remind(connection, employee.c_str()));
  PumpMessages();
  walk.openMs = Now() - start;
  if (!window) walk.failure = "the window did not open";
  if (walk.failure.empty()) walk.failure = PageFault(window, 1, rows);
  if (walk.failure.empty()) {
    start = Now();
    Click(window, window::kLastButton);
    walk.lastMs = Now() - start;
    walk.failure = PageFault(window, rows, rows);
  }
  if (walk.failure.empty()) {
    start = Now();
    Click(window, window::kFirstButton);
    walk.firstMs = Now() - start;
    walk.failure = PageFault(window, 1, rows);
  }
  if (walk.failure.empty() && !JournalOf("外部接口_信息框").empty()) walk.failure = "a message was shown";
  Dll().destroy();
  PumpMessages();
  if (walk.failure.empty()) walk.failure = ConnectionFault(connection);
  return walk;
}

}  // namespace e2e::backlog
