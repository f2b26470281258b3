// The statements the window sends through the host, one template each (db::Fill): ? takes a
// column name from db/schema.h, a value quoted for the session or a row id, in order.
#pragma once
#include "db/statement.h"

namespace window::sql {

// The host's journal: bytes, spacing (odd spacing included) and how often each is sent are its
// contract; a tidy-up would break it.

// The employee's unread reminders: id, dxx_ts, the membership tests of 收件人 and 删除人员, id.
// Only the ids: the rows' contents are fetched one page at a time (kUnreadRow).
inline constexpr db::Template<5> kUnread{"select `?` from ? where ?>0 and ?=0 order by `?`"};

// The same ids from the unread index, when there is one: id, dxx_ts_unread, 员工编号, E(employee), id.
inline constexpr db::Template<5> kUnreadIndexed{"select `?` from ? where `?`=? order by `?`"};

// One page: the seven columns the window shows, dxx_ts, id, row N, while it is still the
// employee's unread reminder (the membership tests of 收件人 and 删除人员 as in kUnread).
inline constexpr db::Template<12> kUnreadRow{"select `?`,`?`,`?`,`?`,`?`,`?`,`?` from ? where `?`='?' and ?>0 and ?=0"};

// Acknowledging row N: read it, delete it (two spaces on each side of dxx_ts and one at the end,
// as the host's trail has always had them), or mark it with E(删除人员's new list).
inline constexpr db::Template<1> kAckRow{"select `收件人`,`删除人员`,`id` from dxx_ts where `id`='?'"};
// The same read, holding the row until the transaction ends, so that concurrent acknowledgements
// take turns and each sees the list the one before it wrote; then "nowait" where the server takes
// it (db::LockWaitClause). The host's log keeps kAckRow.
inline constexpr db::Template<2> kAckRowLocked{
    "select `收件人`,`删除人员`,`id` from dxx_ts where `id`='?' for update?"};
inline constexpr db::Template<1> kDeleteRow{"delete from  dxx_ts  where `id`='?' "};
inline constexpr db::Template<2> kMarkRow{"update dxx_ts set `删除人员`=? where `id`='?'"};
// With the unread index: the employee's own index row, E(employee) and N, removed before row N is
// locked, and failing at once rather than waiting when another writer holds it; then the mark as
// kMarkRow that also sets db::kUnreadIndexDone to E("N,E") for the index's trigger.
inline constexpr db::Template<2> kDropOwnIndexRow{
    "SET STATEMENT innodb_lock_wait_timeout=0 FOR delete from dxx_ts_unread where `员工编号`=? and `id`='?'"};
inline constexpr db::Template<4> kMarkRowIndexed{
    "update dxx_ts set `删除人员`=? where `id`='?' and (?:=?) is not null"};

// "全知道了": a batch of the ids kUnread found, held by primary key in ascending order while they
// are still the employee's unread rows (dxx_ts, the ids, the membership tests of 收件人 and
// 删除人员, db::LockWaitClause); then the deletes and the new lists, a batch of rows each:
// the ids, and for the lists `id`/E(list) pairs then the ids.
inline constexpr db::Template<5> kUnreadLocked{
    "select `id`,`收件人`,`删除人员` from ? where `id` in (?) and ?>0 and ?=0 order by `id` for update?"};
inline constexpr db::Template<1> kDeleteRows{"delete from dxx_ts where `id` in (?)"};
inline constexpr db::Template<2> kMarkRows{"update dxx_ts set `删除人员`=case `id`? end where `id` in (?)"};
inline constexpr db::Template<2> kMarkRowsCase{" when ? then ?"};

// The sender's name: 姓名, 员工编号, E(sender).
inline constexpr db::Template<3> kSenderName{"select `?` from personnel_file where `?`=?"};

// Opening row N's record (the space before ,`id` is the host's), and a schedule entry's date by
// E(目标id).
inline constexpr db::Template<1> kOpenRow{"select `类型`,`菜单编号` ,`id`,`目标id` from dxx_ts where `id`='?'"};
inline constexpr db::Template<1> kScheduleDate{"select `日志日期` from zg_rc where `id`=?"};

}  // namespace window::sql
