// Posting a reminder on behalf of another module. Every step reports where it is to the host,
// every spliced text is escaped for the session and quoted, and the new row is found by the id
// this connection's insert produced, so two equal posts in the same second each get their own
// content. A row that cannot get its content is removed again, so no recipient sees it empty.
//
// Before anything, on the connection itself: the session question (db::AskSession).
// Statements sent, in order (E(x) = the escaped value of x between single quotes, N = record id;
// their templates are in posting_statements.h, the codes reported and shown in posting_codes.h):
//   everybody ("*" with 进销存是否提醒 = 1), through the multi-row query:
//     select  `员工编号` from  personnel_file
//   gxsz, per run of distinct non-empty items (no statement over kMaxStatementBytes or the session's
//   packet limit), through the multi-row query (recipient_filter.cpp says when the second and
//   third are sent):
//     select `员工编号`, `短消息方式` from gxsz where `员工编号` in (E(item),...)
//     select `员工编号` from gxsz where `员工编号` in (E(item without a row),...) limit 1
//     select `员工编号` from gxsz where `员工编号` in (select `员工编号` from gxsz where `员工编号` in
//       (E(item with rows),...) group by `员工编号` having count(distinct cast(`员工编号` as binary)) > 1)
//   and, only for an item those rows cannot decide, once, through the single-value query:
//     select `短消息方式` from gxsz where `员工编号`=E(item)
//   the insert, through the statement service:
//     insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`)
//       values (E(sender),E(kept),E(program),E(time),'N',E(menu),'')
//   the new row's id, through the single-value query, column id:
//     select LAST_INSERT_ID() as `id`
//   then, when that gave a number I, the check that row I holds the six values:
//     select `id` from dxx_ts where `id`='I' and `发送人`=E(sender) and `收件人`=E(kept)
//       and `类型`=E(program) and `目标id`='N' and `菜单编号`=E(menu) and `时间`=E(time)
//   and only when that does not answer I, the lookup by the six values, newest first:
//     select `id` from dxx_ts where `发送人`=E(sender) and `收件人`=E(kept) and `类型`=E(program)
//       and `目标id`='N' and `菜单编号`=E(menu) and `时间`=E(time) order by `id` desc
//   the content, by WriteBytesField on the connection itself:
//     UPDATE `dxx_ts` SET `内容`=X'<bytes in hex>' WHERE `id`=I
//   and only when that failed, through the statement service:
//     delete from dxx_ts where `id`='I' and `内容` is null
#include "posting/post_reminder.h"

#include <algorithm>
#include <optional>
#include <string>

#include "contract/contract.h"
#include "db/escape.h"
#include "db/result_set.h"
#include "db/schema.h"
#include "db/statement.h"
#include "host/host_codes.h"
#include "posting/posting_codes.h"
#include "posting/posting_statements.h"
#include "posting/recipient_filter.h"

namespace posting {

namespace {

const char kEverybody[] = "*";

// What a post needs from its arguments once they passed the checks.
struct Post {
  const host::Host& host;
  ConnectionHandle connection;
  const std::string& sender;
  const std::string& program;
  const std::string& menu;
  std::int32_t recordId;
  db::Session session;  // how the connection reads literals
  std::string kept;  // the recipients' CommaList
  std::string time;  // the server time the row was stamped with
};

// One step in the host's trail; how many a post makes on each path is that trail's contract, so
// the repeated calls below are meant, one for each step the host counts.
void Report(const Post& post) { host::Report(post.host, location::kPost, post.sender); }

std::string Literal(const Post& post, const std::string& text) { return db::Quoted(post.session, text); }

// The filter's statements stay within the server's packet limit as well as its own.
std::size_t FilterLimit(const db::Session& session) {
  if (session.maxPacket == 0 || session.maxPacket > kMaxStatementBytes) return kMaxStatementBytes;
  return static_cast<std::size_t>(session.maxPacket - 1);
}

// The first failing check's message, or nullptr when all pass.
const char* FailedCheck(ConnectionHandle connection, const std::string& recipients, const std::string& program,
                        const std::string& menu, std::int32_t recordId) {
  if (!connection) return host::message::kUnusableConnection;
  if (recipients.empty()) return message::kNoRecipients;
  if (program.empty()) return message::kNoProgram;
  if (menu.empty()) return message::kNoMenu;
  if (recordId == 0) return message::kNoRecordId;
  return nullptr;
}

// An explicit list gets the enclosing commas it lacks.
std::string Enclosed(const std::string& recipients) {
  std::string list = recipients;
  if (list.front() != ',') list.insert(0, 1, ',');
  if (list.back() != ',') list.push_back(',');
  return list;
}

std::string InsertStatement(const Post& post) {
  using namespace db::col;
  return db::Fill(sql::kInsert, {kSender, kRecipients, kType, kTime, kTargetId, kMenuNumber, kAcknowledged,
                                 Literal(post, post.sender), Literal(post, post.kept), Literal(post, post.program),
                                 Literal(post, post.time), std::to_string(post.recordId), Literal(post, post.menu)});
}

// The six inserted values as a condition, in the order 发送人, 收件人, 类型, 目标id, 菜单编号, 时间.
std::string SameValues(const Post& post) {
  using namespace db::col;
  return db::Fill(sql::kSameValues, {kSender, Literal(post, post.sender), kRecipients, Literal(post, post.kept),
                                     kType, Literal(post, post.program), kTargetId, std::to_string(post.recordId),
                                     kMenuNumber, Literal(post, post.menu), kTime, Literal(post, post.time)});
}

bool IsDecimalId(const std::string& text) {
  if (text.empty() || text.size() > 10) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return text != "0";
}

// The id of the row just inserted: the one this connection's insert generated, when that row
// holds the six values; otherwise the newest row that does. "" when there is none, failed when
// the lookup failed.
host::QueryAnswer FindNewRow(const Post& post) {
  const host::QueryAnswer generated = host::SingleQuery(post.host, post.connection, sql::kGeneratedId, db::col::kId);
  if (generated && IsDecimalId(*generated)) {
    const std::string check = db::Fill(sql::kCheckRow, {*generated, SameValues(post)});
    if (host::SingleQuery(post.host, post.connection, check, db::col::kId) == generated) return generated;
  }
  const std::string lookup = db::Fill(sql::kNewestRow, {SameValues(post)});
  return host::SingleQuery(post.host, post.connection, lookup, db::col::kId);
}

// A statement longer than the server's max_allowed_packet makes it drop the connection, the
// host's shared one, so the content's statement is measured before anything is inserted; its
// condition is taken at its longest, an id of ten digits.
bool ContentFits(const Post& post, const std::string& bytes) {
  const std::size_t longestCondition = db::Fill(sql::kContentRow, {""}).size() + 10;
  return db::FitsInPacket(post.session, db::WriteBytesStatementLength(db::kReminderTable, db::col::kContent,
                                                                      longestCondition, bytes.size()));
}

std::string TooLarge(const Post& post, std::size_t contentBytes) {
  return "内容有" + std::to_string(contentBytes) + "字节，写入它的语句超过服务器允许的max_allowed_packet（" +
         std::to_string(post.session.maxPacket) + "字节），未发送";
}

// The insert and the lookups by its values carry the kept list; a list of thousands must not make
// the server drop the connection either. Measured once the time is known, before the insert.
bool RowStatementsFit(const Post& post) {
  const std::size_t longest =
      std::max(InsertStatement(post).size(), db::Fill(sql::kNewestRow, {SameValues(post)}).size());
  return db::FitsInPacket(post.session, longest);
}

std::string ListTooLong(const Post& post) {
  return "收件人列表有" + std::to_string(post.kept.size()) +
         "字节，插入提醒的语句超过服务器允许的max_allowed_packet（" + std::to_string(post.session.maxPacket) +
         "字节），未发送";
}

// Only the row this post inserted and could not complete: one that has its content is left alone.
void RemoveHalfWritten(const Post& post, const std::string& id) {
  host::Execute(post.host, post.connection, db::Fill(sql::kRemoveHalfWritten, {id, db::col::kContent}));
}

// The inserted row's id, found again; false when the post fails here.
bool TakeNewRow(const Post& post, std::string& id) {
  const host::QueryAnswer found = FindNewRow(post);
  Report(post);
  if (found && found->empty()) {
    Report(post);
    host::Message(post.host, post.connection, message::kRowNotFound, host::MysqlError(post.host, post.connection));
    Report(post);
    return false;
  }
  // Only digits go into the condition; anything else is a failed lookup.
  if (!found || !IsDecimalId(*found)) {
    Report(post);
    return false;
  }
  id = *found;
  return true;
}

// Steps from the server time on; the recipients are known.
std::int32_t InsertAndWrite(Post& post, const std::string& content) {
  const std::string bytes = content.empty() ? std::string(1, '\0') : content;
  if (!ContentFits(post, bytes)) {
    host::Message(post.host, post.connection, message::kNotStored, TooLarge(post, bytes.size()));
    Report(post);
    return kFailed;
  }

  const host::QueryAnswer time = host::ServerTime(post.host, post.connection);
  Report(post);
  if (!time) return kFailed;
  post.time = *time;
  if (!RowStatementsFit(post)) {
    host::Message(post.host, post.connection, message::kNotStored, ListTooLong(post));
    Report(post);
    return kFailed;
  }

  Report(post);
  if (host::Execute(post.host, post.connection, InsertStatement(post)) == 0) {
    Report(post);
    Report(post);
    host::Message(post.host, post.connection, message::kNotStored);
    Report(post);
    return kFailed;
  }

  std::string id;
  if (!TakeNewRow(post, id)) return kFailed;

  if (!db::WriteBytesField(post.connection, db::kReminderTable, db::col::kContent, db::Fill(sql::kContentRow, {id}),
                           bytes)) {
    Report(post);
    const std::string error = host::MysqlError(post.host, post.connection);
    RemoveHalfWritten(post, id);
    host::Message(post.host, post.connection, message::kNotStored, error);
    Report(post);
    return kFailed;
  }
  Report(post);
  return kPosted;
}

}  // namespace

std::int32_t PostReminder(const host::Host& host, ConnectionHandle connection, const std::string& sender,
                          const std::string& recipients, const std::string& /*subject*/,
                          const std::string& content, const std::string& programNumber,
                          const std::string& menuNumber, std::int32_t recordId) {
  Post post{host, connection, sender, programNumber, menuNumber, recordId, {}, {}, {}};
  Report(post);
  if (const char* code = FailedCheck(connection, recipients, programNumber, menuNumber, recordId)) {
    host::Message(host, connection, code);
    Report(post);
    return kFailed;
  }
  const std::string refused = db::AskSession(connection, post.session);
  if (!refused.empty()) {
    host::Message(host, connection, host::message::kUnusableConnection, refused);
    Report(post);
    return kFailed;
  }

  std::optional<std::string> list;
  if (recipients == kEverybody) {
    if (host::GetConfig(host, connection, contract::configKey::kEverybodyReminded, kEverybody) != "1") return kNobody;
    list = ListOtherEmployees(host, connection, sender);
  } else {
    list = Enclosed(recipients);
  }

  // Nobody checked is not nobody to notify: a failed lookup fails the post.
  if (!list || !AcceptingRecipients(host, connection, post.session, *list, post.kept, FilterLimit(post.session))) {
    Report(post);
    host::Message(host, connection, message::kNotStored, host::MysqlError(host, connection));
    Report(post);
    return kFailed;
  }
  if (post.kept.empty()) return kNobody;
  post.kept.push_back(',');
  return InsertAndWrite(post, content);
}

std::optional<std::string> ListOtherEmployees(const host::Host& host, ConnectionHandle connection,
                                              const std::string& sender) {
  const db::ResultsOwner results(host::MultiQuery(host, connection, sql::kEveryEmployee));
  if (!results.get()) return std::nullopt;
  std::string list;
  const std::int32_t count = db::RowCount(results.get());
  for (std::int32_t i = 0; i < count; ++i) {
    std::string employee;  // a row whose number cannot be read adds nothing
    if (db::ReadField(results.get(), db::col::kEmployeeNo, employee) && employee != sender)
      list.append(employee).append(",");
    db::NextRow(results.get());
  }
  return list;
}

}  // namespace posting
