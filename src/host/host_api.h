// The host's service routines the module calls, as one table of typed pointers resolved by
// their GBK export names, and the safe calls over it: a routine that could not be found never
// crashes the module. A missing query or statement routine gives that routine's failure answer
// (a failed QueryAnswer, 0); a missing report, message, transaction or log routine is skipped; a
// missing configuration routine answers the empty text; a missing theme routine leaves that look
// as laid out. The host's failure text "{wrong}" is turned into a failed QueryAnswer here, once.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "contract/contract.h"
#include "platform/system.h"

namespace host {

extern const char kModuleVersion[];  // REMIND_VERSION_TEXT

using Routines = contract::HostRoutines;

enum ThemePicture { kRemindNormal, kRemindHot, kRemindDisabled, kSmallNormal, kSmallHot, kSmallDisabled };

struct Host {
  Routines r{};
  bool resolved = false;
  // The employee of the export or window event underway, for a report made where it is not known.
  std::string caller;
};

// Fills every routine the libraries offer; the others stay null. Idempotent.
void Resolve(Host& host, const DynLib& dynlib);

// A single-value answer: the host's text, or nothing when the query failed (the host answered
// "{wrong}", or has no such routine).
using QueryAnswer = std::optional<std::string>;
// The answer's bytes as the host gave them, "{wrong}" for a failure, for a caller that must pass
// it on unchanged.
std::string AsAnswered(const QueryAnswer& answer);

// The safe calls. Texts that the host returns are copied at once.
void Report(const Host&, const char* location, const std::string& employee);
void Message(const Host&, ConnectionHandle connection, const char* code, const std::string& extra = std::string());
QueryAnswer SingleQuery(const Host&, ConnectionHandle connection, const std::string& statement, const char* column);
QueryAnswer ServerTime(const Host&, ConnectionHandle connection);
std::int32_t Execute(const Host&, ConnectionHandle connection, const std::string& statement);
std::string MysqlError(const Host&, ConnectionHandle connection);
// The result on its first row, whatever the host's routine left; a moved cursor is reported.
ResultsHandle MultiQuery(const Host&, ConnectionHandle connection, const std::string& statement);
std::int32_t VersionCheck(const Host&, ConnectionHandle connection, const std::string& requirements);
std::string GetConfig(const Host&, ConnectionHandle connection, const char* key, const char* text);
void BeginTransaction(const Host&, ConnectionHandle connection);  // on "dxx_ts"
void RollbackTransaction(const Host&, ConnectionHandle connection);
void CommitTransaction(const Host&, ConnectionHandle connection);
void LogReport(const Host&, ConnectionHandle connection, const std::string& employee, const std::string& text);
bool ThemeBackground(const Host&, std::uint32_t& colour);  // false: routine missing
bool ThemeBorder(const Host&, std::uint32_t& colour);
std::string ThemePicturePath(const Host&, ThemePicture which);  // empty when missing

}  // namespace host
