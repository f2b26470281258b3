// A click on the content: acknowledge the shown reminder and hand its record to the sibling module
// that owns it, then close the window. The eight sibling libraries are optional: one that is
// absent or unusable only costs the jump, never the acknowledgement.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "contract/contract.h"
#include "db/escape.h"
#include "db/result_set.h"
#include "db/schema.h"
#include "db/session.h"
#include "db/statement.h"
#include "window/acknowledging.h"
#include "window/window_codes.h"
#include "window/window_routines.h"
#include "window/window_statements.h"

namespace window {

namespace {

using location::kDispatch;
using location::kOpen;

enum class Fourth { Id, Date };

struct Sibling {
  const char* type;
  const char* file;
  const char* entry;
  Fourth fourth;
  const char* fixedThird;  // nullptr: the reminder's menu number
  int reportsAfterCall;  // kDispatch reports once the call returned (the host's trail)
};

#define REMIND_SIBLING(type, file, name, symbol, fourth, fixedThird, reportsAfter) \
  {type, file, name, Fourth::fourth, fixedThird, reportsAfter},
const Sibling kSiblings[] = {REMIND_SIBLING_ROUTINES(REMIND_SIBLING)};
#undef REMIND_SIBLING

const Sibling* SiblingOfType(const std::string& type) {
  for (const Sibling& sibling : kSiblings) {
    if (type == sibling.type) return &sibling;
  }
  return nullptr;
}

// 目标id is a text column: read it as a number, truncate toward zero and keep it inside the
// 32-bit range, so "12.9" gives 12, "-3.7" gives -3, "" or "abc" 0, and "1e12" the largest id.
std::int32_t TargetIdAsInteger(const std::string& text) {
  const double value = std::strtod(text.c_str(), nullptr);
  if (std::isnan(value)) return 0;
  const double truncated = std::trunc(value);
  if (truncated >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (truncated <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(truncated);
}

// The host's answer as it came, whatever it is (the empty text and its failure text included):
// the schedule module is handed exactly what the host answered.
std::string ScheduleDate(const ModuleState& state, const std::string& targetId) {
  return host::AsAnswered(host::SingleQuery(state.host, state.connection,
                                            db::Fill(sql::kScheduleDate, {db::Quoted(state.session, targetId)}),
                                            db::col::kScheduleDate));
}

// The entry point of the sibling at its tested path, or nullptr. The library stays loaded after
// the call: the sibling may leave windows of its own open whose code must not be unmapped, and
// the system keeps one copy however often it is opened.
void* FindEntry(const DynLib& dynlib, const std::string& path, const Sibling& sibling) {
  const LibraryHandle library = dynlib.openPath(path);
  if (!library) return nullptr;
  void* entry = dynlib.find(library, sibling.entry);
  if (!entry) dynlib.close(library);
  return entry;
}

void CallSibling(ModuleState& state, const Sibling& sibling, void* entry, const std::string& menuNumber,
                 const std::string& targetId) {
  const char* third = sibling.fixedThird ? sibling.fixedThird : menuNumber.c_str();
  if (sibling.fourth == Fourth::Date) {
    const std::string date = ScheduleDate(state, targetId);
    Report(state, kDispatch);
    reinterpret_cast<contract::SiblingDateEntry>(entry)(state.connection.raw(), state.employeeNo.c_str(), third,
                                                        date.c_str());
  } else {
    reinterpret_cast<contract::SiblingIdEntry>(entry)(state.connection.raw(), state.employeeNo.c_str(), third,
                                                      TargetIdAsInteger(targetId));
  }
}

// The row read and the acknowledgement of row id, while no other acknowledgement is underway.
// False when nothing is to be opened.
bool AcknowledgeForOpening(ModuleState& state, std::int32_t id, std::string& type, std::string& targetId,
                           std::string& menuNumber) {
  const LockBudget budget;
  const std::string query = db::Fill(sql::kOpenRow, {std::to_string(id)});
  db::ResultsOwner row(host::MultiQuery(state.host, state.connection, query));
  Report(state, kOpen);
  // The user clicked: a read that failed, the connection lost included, is told with its reason.
  if (!row.get()) {
    host::Message(state.host, state.connection, message::kRowUnusable, db::LastServerErrorText(state.connection));
    return false;
  }
  const bool read = db::ReadField(row.get(), db::col::kType, type) &&
                    db::ReadField(row.get(), db::col::kTargetId, targetId) &&
                    db::ReadField(row.get(), db::col::kMenuNumber, menuNumber);
  row.Reset();
  if (!read || type.empty() || menuNumber.empty()) {
    host::Message(state.host, state.connection, message::kRowUnusable);
    Report(state, kOpen);
    return false;
  }
  // In a transaction of its own, so that it queues behind other acknowledgements of the row; it
  // is committed before the sibling is called and stands whatever the jump does.
  const AckOutcome outcome = InAckTransaction(state, budget, [&state, id] { return AcknowledgeReminder(state, id); });
  if (outcome.kind == AckOutcome::kDone) return true;
  TellFailure(state, outcome);
  Report(state, kOpen);
  return false;
}

}  // namespace

void OpenReferencedRecord(ModuleState& state, int /*unusedX*/, int /*unusedY*/, int /*unusedKeys*/) {
  std::string type, targetId, menuNumber;
  {
    // A click while a 知道了 message is up would acknowledge inside that click's transaction, to
    // be rolled back with it, and still open the module: it is ignored until the message goes.
    const FlagHold acknowledging(state.acknowledging);
    if (!acknowledging.held()) return;
    // Taken before the first host call, which may pump messages and let the user page.
    const std::int32_t id = state.currentId;
    Report(state, kOpen);
    if (!AcknowledgeForOpening(state, id, type, targetId, menuNumber)) return;
  }
  // The sibling's own loop may let the host open a new window whose clicks must work.
  OpenOwningModule(state, type, menuNumber, targetId);
  Report(state, kOpen);
}

void OpenOwningModule(ModuleState& state, const std::string& type, const std::string& menuNumber,
                      const std::string& targetId) {
  Report(state, kDispatch);
  const Sibling* sibling = SiblingOfType(type);
  if (!sibling) return DestroyIfLoaded(state);
  const Platform& platform = *state.platform;
  const std::string directory = platform.files->runDirectory();
  if (directory.empty()) return DestroyIfLoaded(state);  // not known: as good as a missing file
  const std::string path = directory + "\\" + sibling->file;
  if (!platform.files->exists(path)) return DestroyIfLoaded(state);
  // A file that will not load or lacks the entry point is as good as absent: nothing is hidden
  // or called, and the acknowledgement already made stays.
  void* entry = FindEntry(*platform.dynlib, path, *sibling);
  if (!entry) return DestroyIfLoaded(state);

  const WindowHandle shown = state.window;
  platform.ui->hide(shown);
  CallSibling(state, *sibling, entry, menuNumber, targetId);
  for (int i = 0; i < sibling->reportsAfterCall; ++i) Report(state, kDispatch);
  // The sibling may run a modal loop in which the countdown destroys the hidden window, or the
  // host opens a new one; only the window that was hidden is ours to close.
  if (state.window == shown) DestroyIfLoaded(state);
}

}  // namespace window
