// Posting a reminder on behalf of another module. Every step reports where it is to the host,
// every spliced text is escaped for the session and quoted, and the row is inserted complete, its
// content with it, then found by the id this connection's insert produced and confirmed to hold
// every value it was given: a row the server cut is removed again and the post fails.
//
// Before the first statement, on the connection itself: the session question (db::AskSession).
// Statements sent, in order (E(x) = the escaped value of x between single quotes, N = record id;
// their templates are in posting_statements.h, the codes reported and shown in posting_codes.h):
//   everybody ("*" with 进销存是否提醒 = 1), through the multi-row query:
//     select  `员工编号` from  personnel_file
//   gxsz, per run of distinct non-empty items (no statement over kMaxStatementBytes or the session's
//   packet limit), through the multi-row query (recipient_filter.cpp says when the second and
//   third are sent, and that a host without the multi-row query gets the per-item query alone):
//     select `员工编号`, `短消息方式` from gxsz where `员工编号` in (E(item),...)
//     select `员工编号` from gxsz where `员工编号` in (E(item without a row),...) limit 1
//     select `员工编号` from gxsz where `员工编号` in (select `员工编号` from gxsz where `员工编号` in
//       (E(item with rows),...) group by `员工编号` having count(distinct cast(`员工编号` as binary)) > 1)
//   and, only for an item those rows cannot decide, once, through the single-value query:
//     select `短消息方式` from gxsz where `员工编号`=E(item)
//   the room of 收件人, through the single-value query, column n:
//     select if(`DATA_TYPE` in ('char','varchar'), ...) as `n` from information_schema.`COLUMNS` where ...
//   the insert, through the statement service:
//     insert into dxx_ts (`发送人`,`收件人`,`类型`,`时间`,`目标id`,`菜单编号`,`删除人员`,`内容`)
//       values (E(sender),E(kept),E(program),E(time),'N',E(menu),'',X'<content in hex>')
//   the new row's id, through the single-value query, column id:
//     select LAST_INSERT_ID() as `id`
//   then, when that gave a number I, the check that row I holds the values (V: the six values
//   and the content's length):
//     select `id` from dxx_ts where `id`='I' and V
//   and only when that does not answer I, the lookup by the values, newest first:
//     select `id` from dxx_ts where V order by `id` desc
//   and only when that finds nothing either, through the statement service, row I while it holds
//   the start of every value (one the server cut):
//     delete from dxx_ts where `id`='I' and `时间`=E(time) and LOCATE(`发送人`, E(sender))=1 and ...
#include "posting/post_reminder.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "contract/contract.h"
#include "db/escape.h"
#include "db/result_set.h"
#include "db/session.h"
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
  std::string content;  // the bytes of 内容: the content, or one NUL for the empty one
};

// One step in the host's trail; how many a post makes on each path is that trail's contract, so
// the repeated calls below are meant, one for each step the host counts.
void Report(const Post& post) { host::Report(post.host, location::kPost, post.sender); }

std::string Literal(const Post& post, const std::string& text) { return db::Quoted(post.session, text); }

// The filter's statements stay within the server's packet limit as well as its own.
std::size_t FilterLimit(const db::Session& session) {
  return std::min(kMaxStatementBytes, db::LongestStatement(session));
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
  return db::Fill(sql::kInsert, {kSender, kRecipients, kType, kTime, kTargetId, kMenuNumber, kAcknowledged, kContent,
                                 Literal(post, post.sender), Literal(post, post.kept), Literal(post, post.program),
                                 Literal(post, post.time), std::to_string(post.recordId), Literal(post, post.menu),
                                 db::HexLiteral(post.content)});
}

// The inserted values as a condition, in the order 发送人, 收件人, 类型, 目标id, 菜单编号, 时间, 内容.
std::string SameValues(const Post& post) {
  using namespace db::col;
  return db::Fill(sql::kSameValues, {kSender, Literal(post, post.sender), kRecipients, Literal(post, post.kept), kType,
                                     Literal(post, post.program), kTargetId, std::to_string(post.recordId), kMenuNumber,
                                     Literal(post, post.menu), kTime, Literal(post, post.time), kContent,
                                     std::to_string(post.content.size())});
}

bool IsDecimalId(const std::string& text) {
  if (text.empty() || text.size() > 10) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return text != "0";
}

// What the lookups found: the id the insert generated (when it is a number), and the row that
// holds the inserted values: that one when it does, otherwise the newest that does; "" when
// there is none, failed when the lookup failed.
struct Found {
  std::optional<std::string> generated;
  host::QueryAnswer row;
};

Found FindNewRow(const Post& post) {
  Found found;
  const host::QueryAnswer generated = host::SingleQuery(post.host, post.connection, sql::kGeneratedId, db::col::kId);
  if (generated && IsDecimalId(*generated)) {
    found.generated = *generated;
    const std::string check = db::Fill(sql::kCheckRow, {*generated, SameValues(post)});
    found.row = host::SingleQuery(post.host, post.connection, check, db::col::kId);
    if (found.row == generated) return found;
  }
  found.row =
      host::SingleQuery(post.host, post.connection, db::Fill(sql::kNewestRow, {SameValues(post)}), db::col::kId);
  return found;
}

// The generated row, kept only while it holds the start of every value: id I.
std::string RemoveCutStatement(const Post& post, const std::string& id) {
  using namespace db::col;
  return db::Fill(sql::kRemoveCut, {id, kTime, Literal(post, post.time), kSender, Literal(post, post.sender),
                                    kRecipients, Literal(post, post.kept), kType, Literal(post, post.program),
                                    kTargetId, std::to_string(post.recordId), kMenuNumber, Literal(post, post.menu)});
}

// A statement the server's max_allowed_packet cannot take makes it drop the connection, the
// host's shared one, so every statement that carries the list or the content is measured before
// anything is sent, those that splice the new id with the widest one IsDecimalId takes.
bool RowStatementsFit(const Post& post) {
  static const std::string kWidestId(10, '9');
  const std::string values = SameValues(post);
  for (const std::string& statement : {InsertStatement(post), db::Fill(sql::kCheckRow, {kWidestId, values}),
                                       db::Fill(sql::kNewestRow, {values}), RemoveCutStatement(post, kWidestId)}) {
    if (!db::FitsInPacket(post.session, statement.size())) return false;
  }
  return true;
}

std::string TooLarge(const Post& post) {
  return "内容有" + std::to_string(post.content.size()) + "字节，收件人列表有" + std::to_string(post.kept.size()) +
         "字节，插入提醒的语句超过服务器允许的max_allowed_packet（" + std::to_string(post.session.maxPacket) +
         "字节），未发送";
}

// The room 收件人 has, when the server can tell. It counts characters for char and varchar, and a
// character takes at least one byte, so a list of no more bytes than that always fits.
std::optional<std::uint64_t> ListRoom(const Post& post) {
  const host::QueryAnswer room = host::SingleQuery(
      post.host, post.connection,
      db::Fill(sql::kColumnRoom, {Literal(post, db::kReminderTable), Literal(post, db::col::kRecipients)}), "n");
  if (!room || room->empty() || room->find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::strtoull(room->c_str(), nullptr, 10);
}

std::string ListTooLong(const Post& post, std::uint64_t room) {
  return "收件人列表有" + std::to_string(post.kept.size()) + "字节，超过`收件人`列能保存的" + std::to_string(room) +
         "，未发送";
}

// The generated row, when a value the server cut kept it from being found by its values.
void RemoveCut(const Post& post, const std::string& id) {
  host::Execute(post.host, post.connection, RemoveCutStatement(post, id));
}

std::string NotAsInserted(const Found& found) {
  return "新提醒（id " + found.generated.value_or("?") + "）保存的值与插入的不同；被服务器截断的行已删除";
}

// The inserted row found again with every value it was given; the post answers 3 only then.
std::int32_t ConfirmNewRow(const Post& post) {
  const Found found = FindNewRow(post);
  Report(post);
  if (found.row && found.row->empty()) {
    Report(post);
    std::string error = host::MysqlError(post.host, post.connection);
    if (found.generated) {
      RemoveCut(post, *found.generated);
      if (error.empty()) error = NotAsInserted(found);
    }
    host::Message(post.host, post.connection, message::kRowNotFound, error);
    Report(post);
    return kFailed;
  }
  // Only digits are an id; anything else is a failed lookup.
  if (!found.row || !IsDecimalId(*found.row)) {
    Report(post);
    return kFailed;
  }
  Report(post);
  return kPosted;
}

// Steps from the server time on; the recipients are known. The row is inserted complete, content
// included, so that no recipient's window, on this server or another node of a cluster, ever
// holds it half written.
std::int32_t InsertAndConfirm(Post& post) {
  const host::QueryAnswer time = host::ServerTime(post.host, post.connection);
  Report(post);
  if (!time) return kFailed;
  post.time = *time;
  if (!RowStatementsFit(post)) {
    host::Message(post.host, post.connection, message::kNotStored, TooLarge(post));
    Report(post);
    return kFailed;
  }
  const std::optional<std::uint64_t> room = ListRoom(post);
  if (room && post.kept.size() > *room) {
    host::Message(post.host, post.connection, message::kNotStored, ListTooLong(post, *room));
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
  return ConfirmNewRow(post);
}

}  // namespace

std::int32_t PostReminder(const host::Host& host, ConnectionHandle connection, const std::string& sender,
                          const std::string& recipients, const std::string& /*subject*/, const std::string& content,
                          const std::string& programNumber, const std::string& menuNumber, std::int32_t recordId) {
  Post post{host, connection, sender, programNumber, menuNumber, recordId, {}, {}, {}, {}};
  Report(post);
  if (const char* code = FailedCheck(connection, recipients, programNumber, menuNumber, recordId)) {
    host::Message(host, connection, code);
    Report(post);
    return kFailed;
  }
  const bool everybody = recipients == kEverybody;
  if (everybody && host::GetConfig(host, connection, contract::configKey::kEverybodyReminded, kEverybody) != "1")
    return kNobody;
  // Without the single-value query the new row could be neither found nor confirmed.
  if (!host.r.singleQuery) {
    Report(post);
    return kFailed;
  }
  post.session = db::AskSession(connection);

  const std::optional<std::string> list =
      everybody ? ListOtherEmployees(host, connection, sender) : std::optional<std::string>(Enclosed(recipients));
  // Nobody checked is not nobody to notify: a failed lookup fails the post, without a message, as
  // a failed server time does.
  if (!list || !AcceptingRecipients(host, connection, post.session, *list, post.kept, FilterLimit(post.session))) {
    Report(post);
    return kFailed;
  }
  if (post.kept.empty()) return kNobody;
  post.kept.push_back(',');
  post.content = content.empty() ? std::string(1, '\0') : content;
  return InsertAndConfirm(post);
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
