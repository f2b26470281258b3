// Showing the current reminder row: sender's name, title from its type, time, content and the
// current\total counter.
#include <cstdint>
#include <string>

#include "db/escape.h"
#include "db/result_set.h"
#include "db/schema.h"
#include "db/statement.h"
#include "window/layout.h"
#include "window/shown_text.h"
#include "window/window_codes.h"
#include "window/window_routines.h"
#include "window/window_statements.h"

namespace window {
namespace {

const char kNobody[] = "查无此人";

struct ReminderRow {
  std::string recipients, sender, acknowledged, type, content, time;
  std::int32_t id = 0;
};

// Every column the window shows or keeps, in one pass that stops at the first failing read.
bool ReadRow(ResultsHandle records, ReminderRow& row) {
  return db::ReadField(records, db::col::kRecipients, row.recipients) &&
         db::ReadField(records, db::col::kSender, row.sender) &&
         db::ReadField(records, db::col::kAcknowledged, row.acknowledged) &&
         db::ReadField(records, db::col::kType, row.type) && db::ReadField(records, db::col::kId, row.id) &&
         db::ReadField(records, db::col::kContent, row.content) && db::ReadField(records, db::col::kTime, row.time);
}

// The name shown as the sender; false when the lookup itself failed.
bool SenderName(const ModuleState& state, const std::string& sender, std::string& name) {
  const std::string statement =
      db::Fill(sql::kSenderName, {db::col::kName, db::col::kEmployeeNo, db::Quoted(state.session, sender)});
  const host::QueryAnswer answer = host::SingleQuery(state.host, state.connection, statement, db::col::kName);
  if (!answer) return false;
  name = answer->empty() ? kNobody : *answer;
  return true;
}

std::string Counter(std::int32_t current, std::int32_t total) {
  return "当前\\总共：" + std::to_string(current) + "\\" + std::to_string(total);
}

int LayoutLeft(const ModuleState& state, int id) {
  const ControlLayout* control = state.layout.control(id);
  return control ? control->left : 0;
}

// The name label runs under the counter; what would lie beneath it ends in "…" instead, and the
// tooltip holds the whole text.
void ShowSender(const ModuleState& state, const std::string& name) {
  const Ui& ui = *state.platform->ui;
  const std::string text = "来自：" + name;
  const int width = LayoutLeft(state, kCountLabel) - LayoutLeft(state, kSenderLabel);
  const std::string shown =
      FitWithEllipsis(text, width, [&](const std::string& t) { return ui.textWidth(state.window, kSenderLabel, t); });
  ui.setText(state.window, kSenderLabel, shown);
  ui.setTooltip(state.window, kSenderLabel, shown == text ? std::string() : text);
}

}  // namespace

// Read into locals first: currentSender and currentId change only together with what the user
// sees, so acknowledging never acts on a row whose show failed.
bool ShowCurrentRecord(ModuleState& state, ResultsHandle records) {
  ReminderRow row;
  if (!ReadRow(records, row)) return false;
  std::string name;
  if (!SenderName(state, row.sender, name)) return false;
  state.currentSender = row.sender;
  state.currentId = row.id;
  state.shownId = row.id;
  const Ui& ui = *state.platform->ui;
  ShowSender(state, name);
  ShowReminderType(state, row.type);
  ui.setText(state.window, kTimeLabel, row.time);
  ui.setText(state.window, kContentEdit, "内容：" + std::string(row.content.c_str()));  // up to a NUL
  ui.setText(state.window, kCountLabel, Counter(state.currentRow, state.totalRows));
  return true;
}

void ShowReminderType(ModuleState& state, const std::string& type) {
  Report(state, location::kDispatch);
  // An unknown type keeps the title the window has, a previous row's or the layout's.
  if (const char* name = ModuleNameOfType(type))
    state.platform->ui->setTitle(state.window, std::string("请查看：") + name);
}

}  // namespace window
