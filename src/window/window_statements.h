// The statements the window sends through the host, one template each (db::Fill): ? takes a
// column name from db/schema.h, a value quoted for the session or a row id, in order.
#pragma once
#include "db/statement.h"

namespace window::sql {

// The host's journal: bytes, spacing (odd spacing included) and how often each is sent are its
// contract; a tidy-up would break it.

// The employee's unread reminders: dxx_ts, then the membership tests of 收件人 and 删除人员. Only
// the ids: the rows' contents are fetched one page at a time (kUnreadRow).
inline constexpr db::Template<3> kUnread{"select `id` from ? where ?>0 and ?=0 order by `id`"};

// The same ids from the unread index, when there is one: dxx_ts_unread, 员工编号, E(employee).
inline constexpr db::Template<3> kUnreadIndexed{"select `id` from ? where `?`=? order by `id`"};

// One page: row N with the columns the window shows, while it is still the employee's unread
// reminder (the membership tests of 收件人 and 删除人员 as in kUnread).
inline constexpr db::Template<3> kUnreadRow{
    "select `收件人`,`发送人`,`删除人员`,`类型`,`id`,`内容`,`时间` from dxx_ts where `id`='?' and ?>0 and ?=0"};

// Acknowledging row N: read it, delete it (two spaces on each side of dxx_ts and one at the end,
// as the host's trail has always had them), or mark it with E(删除人员's new list).
inline constexpr db::Template<1> kAckRow{"select `收件人`,`删除人员`,`id` from dxx_ts where `id`='?'"};
// The same read, holding the row until the transaction ends, so that concurrent acknowledgements
// queue up and each sees the list the one before it wrote. The host's log keeps kAckRow.
inline constexpr db::Template<1> kAckRowLocked{"select `收件人`,`删除人员`,`id` from dxx_ts where `id`='?' for update"};
inline constexpr db::Template<1> kDeleteRow{"delete from  dxx_ts  where `id`='?' "};
inline constexpr db::Template<2> kMarkRow{"update dxx_ts set `删除人员`=? where `id`='?'"};

// "全知道了": every unread row of the employee, held in ascending id order (dxx_ts, then the
// membership tests of 收件人 and 删除人员); then the deletes and the new lists, a batch of rows
// each: the ids, and for the lists `id`/E(list) pairs then the ids.
inline constexpr db::Template<3> kUnreadLocked{
    "select `id`,`收件人`,`删除人员` from ? where ?>0 and ?=0 order by `id` for update"};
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
