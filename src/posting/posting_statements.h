// The statements a post sends through the host, one template each (db::Fill): ? takes a column
// name from db/schema.h or a value quoted for the session (E(x) in the comments), in order.
#pragma once
#include "db/statement.h"

namespace posting::sql {

// The host's journal: bytes, spacing (odd spacing included) and how often each is sent are its
// contract; a tidy-up would break it.

// Everybody ("*"): two spaces twice, as the host's trail has always had it.
inline constexpr char kEveryEmployee[] = "select  `员工编号` from  personnel_file";

// The recipient filter (recipient_filter.cpp), per run of items; the last ? is the run's
// E(item),... list. Then the per-item question for an item the rows cannot decide.
inline constexpr db::Template<4> kModesIn{"select `?`, `?` from gxsz where `?` in (?)"};  // 员工编号, 短消息方式
inline constexpr db::Template<3> kAnyIn{"select `?` from gxsz where `?` in (?) limit 1"};  // 员工编号 twice
// Every row of a number the run's found items hold in two byte forms or more (a case or trailing-
// space twin): 员工编号 four times, the list, 员工编号 twice.
inline constexpr db::Template<7> kTwinRowsIn{
    "select `?` from gxsz where `?` in (select `?` from gxsz where `?` in (?) group by `?` "
    "having count(distinct cast(`?` as binary)) > 1)"};
inline constexpr db::Template<3> kModeOf{"select `?` from gxsz where `?`=?"};  // 短消息方式, 员工编号, E(item)

// The insert: 发送人, 收件人, 类型, 时间, 目标id, 菜单编号, 删除人员, then
// E(sender), E(kept), E(program), E(time), the record id, E(menu).
inline constexpr db::Template<13> kInsert{"insert into dxx_ts (`?`,`?`,`?`,`?`,`?`,`?`,`?`) values (?,?,?,?,'?',?,'')"};
// The six inserted values as a condition: 发送人=E(sender), 收件人=E(kept), 类型=E(program),
// 目标id='the record id', 菜单编号=E(menu), 时间=E(time).
inline constexpr db::Template<12> kSameValues{"`?`=? and `?`=? and `?`=? and `?`='?' and `?`=? and `?`=?"};

// Finding the new row: the id the insert generated, that row checked against the six values
// (its id, the condition), else the newest row that holds them (the condition).
inline constexpr char kGeneratedId[] = "select LAST_INSERT_ID() as `id`";
inline constexpr db::Template<2> kCheckRow{"select `id` from dxx_ts where `id`='?' and ?"};
inline constexpr db::Template<1> kNewestRow{"select `id` from dxx_ts where ? order by `id` desc"};

// The row whose content WriteBytesField writes, by its id.
inline constexpr db::Template<1> kContentRow{"`id`=?"};
// A row whose content could not be written: its id, 内容.
inline constexpr db::Template<2> kRemoveHalfWritten{"delete from dxx_ts where `id`='?' and `?` is null"};

}  // namespace posting::sql
