// Resolution of the host's routines by GBK name and the safe calls over them.
#include "host/host_api.h"

#include <cstring>

#include "db/result_set.h"
#include "db/schema.h"
#include "contract/version.h"
#include "host/host_codes.h"

namespace host {

// Looks up the host's routines once, into the pointer table held by Host, and wraps them in
// functions that test the pointer before calling through it. Resolve has to run first: until then
// the pointers are null and the wrappers give their fallbacks. Texts from the host pass through
// Copy or Answer, so what callers receive are strings they own. A failed query is recognised in
// Answer and nowhere else, and AsAnswered turns it back into the host's text.
const char kModuleVersion[] = REMIND_VERSION_TEXT;

namespace {

// The host's answer to a query that failed; only this file knows it.
const char kWrong[] = "{wrong}";

// Building a std::string from a null pointer is undefined, so null is turned into the empty text
// here.
std::string Copy(const char* text) { return text ? std::string(text) : std::string(); }

QueryAnswer Answer(const char* text) {
  // The whole text must match: a value that merely contains the failure text is still an answer.
  // Null counts as an empty answer, not as a failure.
  if (text && std::strcmp(text, kWrong) == 0) return std::nullopt;
  return Copy(text);
}

// Fn is deduced from the slot, so the address is cast to the very pointer type the table declares
// for that member. Without a library the slot keeps the null it started with.
template <typename Fn>
void Find(const DynLib& dynlib, LibraryHandle library, const char* name, Fn& slot) {
  if (library) slot = reinterpret_cast<Fn>(dynlib.find(library, name));
}

// Each host library opened once, in the contract's order.
struct Libraries {
  // Runs parallel to contract::kHostLibraries: handle i belongs to name i, and Of relies on that.
  LibraryHandle handles[contract::kHostLibraryCount];
  LibraryHandle Of(const char* library) const {
    for (int i = 0; i < contract::kHostLibraryCount; ++i)
      if (std::strcmp(contract::kHostLibraries[i], library) == 0) return handles[i];
    // A name outside the contract's list gets a default handle, the same as a library that was not
    // opened.
    return LibraryHandle();
  }
};

}  // namespace

void Resolve(Host& host, const DynLib& dynlib) {
  if (host.resolved) return;
  // Set before the lookups, so there is one attempt only: a routine not found now stays null for
  // the life of this Host.
  host.resolved = true;
  Libraries libraries{};
  for (int i = 0; i < contract::kHostLibraryCount; ++i)
    libraries.handles[i] = dynlib.openHostLibrary(contract::kHostLibraries[i]);
  Routines& r = host.r;
// Expands to one Find per entry of the routine list. Only library, name and member are used; the
// other parameters are there because the list passes them. The expansion refers to the locals
// dynlib, libraries and r, so renaming one of them breaks it.
#define REMIND_FIND_ROUTINE(library, name, member, symbol, result, parameters) \
  Find(dynlib, libraries.Of(library), name, r.member);
  REMIND_HOST_ROUTINES(REMIND_FIND_ROUTINE)
#undef REMIND_FIND_ROUTINE
}

// The module's version goes along with each report.
void Report(const Host& h, const char* location, const std::string& employee) {
  if (h.r.errorReport) h.r.errorReport(location, employee.c_str(), kModuleVersion);
}

void Message(const Host& h, ConnectionHandle connection, const char* code, const std::string& extra) {
  if (h.r.messageBox) h.r.messageBox(connection.raw(), code, extra.c_str());
}

// An empty answer stays empty; only the missing value becomes the failure text again.
std::string AsAnswered(const QueryAnswer& answer) { return answer ? *answer : std::string(kWrong); }

// A missing routine and a failed query both give nullopt, while an empty text is a success, so
// callers must test the optional and not the text.
QueryAnswer SingleQuery(const Host& h, ConnectionHandle connection, const std::string& statement, const char* column) {
  if (!h.r.singleQuery) return std::nullopt;
  return Answer(h.r.singleQuery(connection.raw(), statement.c_str(), column));
}

QueryAnswer ServerTime(const Host& h, ConnectionHandle connection) {
  return h.r.serverTime ? Answer(h.r.serverTime(connection.raw())) : std::nullopt;
}

// The statement goes out as a C string without its length, so a zero byte inside it would end it
// early.
std::int32_t Execute(const Host& h, ConnectionHandle connection, const std::string& statement) {
  return h.r.execute ? h.r.execute(connection.raw(), statement.c_str()) : 0;
}

std::string MysqlError(const Host& h, ConnectionHandle connection) {
  return h.r.mysqlError ? Copy(h.r.mysqlError(connection.raw())) : std::string();
}

ResultsHandle MultiQuery(const Host& h, ConnectionHandle connection, const std::string& statement) {
  // A missing routine gives a handle made from 0, which still goes through the rewind check below.
  // The report there names h.caller because no employee is passed in.
  const ResultsHandle results(h.r.multiQuery ? h.r.multiQuery(connection.raw(), statement.c_str()) : 0);
  // Rewound rather than refused: the rows are all there, and a post or an opening can go on.
  if (db::RewindIfMoved(results)) Report(h, location::kMovedCursor, h.caller);
  return results;
}

std::int32_t VersionCheck(const Host& h, ConnectionHandle connection, const std::string& requirements) {
  return h.r.versionCheck ? h.r.versionCheck(connection.raw(), requirements.c_str()) : 0;
}

// A missing routine and an empty setting look alike to the caller.
std::string GetConfig(const Host& h, ConnectionHandle connection, const char* key, const char* text) {
  return h.r.getConfig ? Copy(h.r.getConfig(connection.raw(), key, text)) : std::string();
}

// Begin, rollback and commit all name the same table and return nothing, so a caller cannot learn
// from them whether the host did the work.
void BeginTransaction(const Host& h, ConnectionHandle connection) {
  if (h.r.beginTransaction) h.r.beginTransaction(connection.raw(), db::kReminderTable);
}

void RollbackTransaction(const Host& h, ConnectionHandle connection) {
  if (h.r.rollbackTransaction) h.r.rollbackTransaction(connection.raw(), db::kReminderTable);
}

void CommitTransaction(const Host& h, ConnectionHandle connection) {
  if (h.r.commitTransaction) h.r.commitTransaction(connection.raw(), db::kReminderTable);
}

// The system and message number are fixed; only the employee and the text vary.
void LogReport(const Host& h, ConnectionHandle connection, const std::string& employee, const std::string& text) {
  if (h.r.logReport)
    h.r.logReport(connection.raw(), employee.c_str(), log::kSystem, log::kAcknowledgement, text.c_str());
}

// On false, colour is left untouched, so a caller can put its default there before the call.
bool ThemeBackground(const Host& h, std::uint32_t& colour) {
  if (!h.r.themeBackground) return false;
  colour = h.r.themeBackground();
  return true;
}

bool ThemeBorder(const Host& h, std::uint32_t& colour) {
  if (!h.r.themeBorder) return false;
  colour = h.r.themeBorder();
  return true;
}

std::string ThemePicturePath(const Host& h, ThemePicture which) {
  using Picture = decltype(&Routines::themeRemindNormal);
  // Indexed directly by ThemePicture, so the order must follow that enum: kSmallNormal is 3 and
  // picks themeSmallNormal. The entries share one type, so the compiler would not notice two of
  // them swapped.
  static const Picture kPictures[] = {&Routines::themeRemindNormal,   &Routines::themeRemindHot,
                                      &Routines::themeRemindDisabled, &Routines::themeSmallNormal,
                                      &Routines::themeSmallHot,       &Routines::themeSmallDisabled};
  const auto routine = h.r.*kPictures[which];
  return routine ? Copy(routine()) : std::string();
}

}  // namespace host
