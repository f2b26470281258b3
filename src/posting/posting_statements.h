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
// Everybody's rows, read whole: 员工编号, 短消息方式.
inline constexpr db::Template<2> kModesAll{"select `?`, `?` from gxsz"};
inline constexpr db::Template<3> kAnyIn{"select `?` from gxsz where `?` in (?) limit 1"};  // 员工编号 twice
// Every row of a number the run's found items hold in two byte forms or more (a case or trailing-
// space twin): 员工编号 four times, the list, 员工编号 twice.
inline constexpr db::Template<7> kTwinRowsIn{
    "select `?` from gxsz where `?` in (select `?` from gxsz where `?` in (?) group by `?` "
    "having count(distinct cast(`?` as binary)) > 1)"};
// The same over the whole table, for everybody: 员工编号 five times.
inline constexpr db::Template<5> kTwinRowsAll{
    "select `?` from gxsz where `?` in (select `?` from gxsz group by `?` "
    "having count(distinct cast(`?` as binary)) > 1)"};
// Whether gxsz has a unique key on the whole of 员工编号 alone, under which no two rows compare
// equal and no twin can exist: n > 0. E(gxsz), E(员工编号).
inline constexpr db::Template<2> kUniqueNumbers{
    "select count(*) as `n` from (select 1 from information_schema.`STATISTICS` where `TABLE_SCHEMA`=database() "
    "and `TABLE_NAME`=? and `NON_UNIQUE`=0 group by `INDEX_NAME` having count(*)=1 and max(`COLUMN_NAME`)=? "
    "and max(`SUB_PART`) is null) as `u`"};
inline constexpr db::Template<3> kModeOf{"select `?` from gxsz where `?`=?"};  // 短消息方式, 员工编号, E(item)

// The room 收件人 has, in characters for char and varchar, in bytes for the text types: E(dxx_ts),
// E(收件人). A server in a non-strict sql_mode would cut a longer list silently.
inline constexpr db::Template<2> kColumnRoom{
    "select if(`DATA_TYPE` in ('char','varchar'), `CHARACTER_MAXIMUM_LENGTH`, `CHARACTER_OCTET_LENGTH`) as `n` "
    "from information_schema.`COLUMNS` where `TABLE_SCHEMA`=database() and `TABLE_NAME`=? and `COLUMN_NAME`=?"};

// The insert, the row complete in one statement: 发送人, 收件人, 类型, 时间, 目标id, 菜单编号, 删除人员,
// 内容, then E(sender), E(kept), E(program), E(time), the record id, E(menu), X'content'.
inline constexpr db::Template<15> kInsert{
    "insert into dxx_ts (`?`,`?`,`?`,`?`,`?`,`?`,`?`,`?`) values (?,?,?,?,'?',?,'',?)"};
// The inserted values as a condition: 发送人=E(sender), 收件人=E(kept), 类型=E(program),
// 目标id='the record id', 菜单编号=E(menu), 时间=E(time), and the length of 内容.
inline constexpr db::Template<14> kSameValues{
    "`?`=? and `?`=? and `?`=? and `?`='?' and `?`=? and `?`=? and length(`?`)=?"};

// Finding the new row: the id the insert generated, that row checked against the values (its
// id, the condition), else the newest row that holds them (the condition).
inline constexpr char kGeneratedId[] = "select LAST_INSERT_ID() as `id`";
inline constexpr db::Template<2> kCheckRow{"select `id` from dxx_ts where `id`='?' and ?"};
inline constexpr db::Template<1> kNewestRow{"select `id` from dxx_ts where ? order by `id` desc"};

// The generated row when it holds none of the values whole: removed, but only while every text it
// holds is the start of what was inserted (a value the server cut), so no other row can go.
// Its id, 时间, E(time), then 发送人, E(sender), 收件人, E(kept), 类型, E(program), 目标id, the
// record id, 菜单编号, E(menu).
inline constexpr db::Template<13> kRemoveCut{
    "delete from dxx_ts where `id`='?' and `?`=? and LOCATE(`?`, ?)=1 and LOCATE(`?`, ?)=1 "
    "and LOCATE(`?`, ?)=1 and LOCATE(`?`, '?')=1 and LOCATE(`?`, ?)=1"};

}  // namespace posting::sql
