// Each host routine's contract as the module relies on it: kept beside the reference tool so that
// a routine added to the contract without its words fails the reference check.
#include "tools/host_contracts.h"

namespace {

// Holds six texts per host routine, keyed by the routine's member name in the contract, and hands
// them out through HostContracts. write_reference looks a member up there and prints the texts
// unchanged into Markdown table cells, so a bare pipe or a line break in one would split its row.
// Several entries describe one transaction between them: beginTransaction opens it, logReport and
// execute work inside it, and the module reads commitTransaction's outcome off the connection. A
// change to one of these texts may therefore need the others changed. Texts shared by several
// entries are macros, which the compiler joins with the literals beside them.
#define NO_CONNECTION "nothing: it has no connection"
// This has to stay a string literal behind a macro: PICTURE sets it directly before another
// literal, and a const char* would not join there. PICTURE uses it twice, because an unusable path
// and an absent routine end the same way for the user. As the text for a wrong answer it runs on
// into "the button keeps its plain look (a raised edge and its caption) in that look"; as the text
// for a missing routine it stands alone. Reword it so that it still reads well in both places.
#define PLAIN_LOOK "the button keeps its plain look"
// Builds the whole entry of a routine that answers a picture's path. All three arguments must be
// string literals, as they are joined to their neighbours, whose texts bring the spaces. With
// REMIND_BUTTONS, "40×20" and "normal" the answer reads "for 首条, 上条, 下条, 尾条 and 知道了 in their
// normal look, stretched to the button (40×20 at 96 DPI)". The commas that end a text separate the
// six members, in the order HostContract declares them. Keep line comments out of the body: its
// lines are spliced first, so one would swallow the rest of the macro.
#define PICTURE(buttons, size, look)                                                                                \
  HostContract {                                                                                                    \
    "nothing", NO_CONNECTION,                                                                                       \
        "the full path of a BMP file (1, 4, 8, 16, 24 or 32 bits a pixel, uncompressed or bit fields) for " buttons \
        " in their " look " look, stretched to the button (" size " at 96 DPI); the empty text for none",           \
        "—",                                                                                                        \
        "a path that names no readable BMP, or the empty text: " PLAIN_LOOK                                         \
        " (a raised edge and its caption) in "                                                                      \
        "that look",                                                                                                \
        PLAIN_LOOK                                                                                                  \
  }
// Names the five buttons that share one picture per look, so the three themeRemind entries cannot
// drift apart in their wording. In the table below each entry fills HostContract by position. A
// comma lost between two texts joins them, moves the later ones up a member and leaves the last
// pointer null, which write_reference would then append to a std::string. A key written twice
// keeps its first entry and drops the second without a message. The doubled backquotes in
// singleQuery let the quoted SQL hold backquotes of its own, so they must stay in pairs.
#define REMIND_BUTTONS "首条, 上条, 下条, 尾条 and 知道了"

// clang-format off
const std::map<std::string, HostContract> kContracts = {
    {"errorReport", {
        "a location code (*Location reports*), the employee of the call (the sender for `外部接口_通知`) and the "
        "module's version \"2.0.00.07.0116\"",
        NO_CONNECTION, "none", "—",
        "nothing: a report that is lost only thins the host's trail",
        "skipped"}},
    {"beginTransaction", {
        "the connection and \"dxx_ts\", before each try of 知道了, 全知道了 and the content click",
        "`START TRANSACTION` (or `mysql_autocommit(conn, 0)`) on that connection: a transaction is open when it returns",
        "none", "the open transaction",
        "with no transaction open every statement of an acknowledgement commits by itself: a 全知道了 that fails "
        "halfway stays half done, and the row locks that keep two acknowledgements of a row apart are not held",
        "skipped: the statements commit one by one"}},
    {"rollbackTransaction", {
        "the connection and \"dxx_ts\", after a try whose statement or commit failed, before it runs again or gives up",
        "`ROLLBACK` on that connection", "none", "no transaction open",
        "a failed try's changes stay open and are committed with the next try's: an acknowledgement counted twice",
        "skipped"}},
    {"commitTransaction", {
        "the connection and \"dxx_ts\", after each try of 知道了, 全知道了 and the content click",
        "`COMMIT` (or `mysql_commit`) on that connection, and no statement after it",
        "none: the module reads the outcome from the connection",
        "the commit's outcome, for `mysql_errno(conn)`: 0 when it committed, the server's error when it refused "
        "(1213 deadlock, as a Galera cluster answers a conflicting acknowledgement; 1205 lock wait; 2013 connection "
        "lost). The module retries 1213 and 1205 and shows 001_012_00037 for the rest",
        "a host that sends anything after its COMMIT (a log insert, `SELECT 1`, a ping) wipes a refusal off the "
        "connection: the module takes the acknowledgement for done, shows nothing and never retries, and the row "
        "stays unread",
        "skipped: the acknowledgement is left uncommitted on the connection"}},
    {"logReport", {
        "the connection, the window's employee, \"012\", \"00007\" and the text of *Log entries*, inside the "
        "acknowledgement's transaction, before each row changes",
        "what the host's audit log needs; a statement it sends on this connection joins the open transaction and is "
        "rolled back with a failed try",
        "none", "the open transaction, still open",
        "a log routine that commits (`COMMIT`, or a statement that commits by itself such as `CREATE TABLE`) ends the "
        "acknowledgement's transaction early: a try that then fails is no longer undone",
        "skipped"}},
    {"messageBox", {
        "the connection, a message code (*Messages the module shows*) and an extra text: the server's error or empty",
        "nothing", "none; the host shows its own text for the code", "the connection as it was",
        "nothing the module sees; a message box that pumps messages lets the host's timer call `外部接口_提醒` "
        "again, and that call answers 0 at once",
        "skipped: the message is not shown"}},
    {"singleQuery", {
        "the connection, a statement that selects the column it names (e.g. ``select LAST_INSERT_ID() as `id` ``, "
        "``select `姓名` from personnel_file where …``) and that column's name",
        "the statement, once, as it is (`mysql_real_query`, then `mysql_store_result`)",
        "the named column of the first row as text: the column whose `mysql_fetch_field_direct` name is the name "
        "sent, i.e. its alias where the statement gives one (the module spells it exactly as its statement does, so "
        "an exact comparison serves, and one that ignores case too); the first row of several; the empty text for "
        "NULL and when there is no row; `{wrong}` only when the statement failed. The module never asks for a "
        "column its statement does not select (the stand-in host answers the empty text)",
        "its result freed, nothing pending; after a failure the server's error",
        "`{wrong}` for NULL: a sender whose `姓名` is NULL makes the row unreadable (001_012_00037), an employee whose "
        "`短消息方式` is NULL fails the post (answer 1). The empty text for a failure: a failed lookup passes for "
        "\"nobody\" (the post answers 2, the sender is shown as unknown)",
        "answers `{wrong}`"}},
    {"serverTime", {
        "the connection",
        "`SELECT NOW()` on that connection",
        "the server's time as `YYYY-MM-DD HH:MM:SS`, which the post stores in `时间` and finds its row by; "
        "`{wrong}` when it failed",
        "its result freed",
        "the host's own clock or another form: the post cannot find its row and answers 1 (001_012_00035 or no "
        "message); `{wrong}`: the post answers 1 without a message",
        "answers `{wrong}`: every post answers 1"}},
    {"execute", {
        "the connection and an insert, update or delete",
        "the statement, once, as it is; a result it gives read and freed",
        "0 when the server refused it, any other value when it ran (affected rows are not read)",
        "after a failure the server's error, for `mysql_errno` (a deadlock is retried, anything else shown) and "
        "`外部接口_取mysql错误`",
        "a refused statement answered as run: a failed post or acknowledgement passes for done",
        "answers 0: every post and acknowledgement fails"}},
    {"mysqlError", {
        "the connection, right after a statement that failed",
        "nothing", "`mysql_error(conn)`: the last statement's error text, shown as the message's extra text",
        "the connection as it was",
        "the message shows no reason, or another one", "answers the empty text"}},
    {"multiQuery", {
        "the connection and a select (the recipients, the unread ids, a page's row, 全知道了's locking read, a "
        "record's type)",
        "the statement, once: `mysql_real_query`, then `mysql_store_result`",
        "the `MYSQL_RES*` that `mysql_store_result` gave, as a 32-bit integer, untouched: no `mysql_fetch_row`, "
        "`mysql_data_seek` or `mysql_row_seek` on it, so `mysql_row_tell` answers the first row's offset; 0 when "
        "the statement failed or its result could not be stored. The module walks it with `mysql_fetch_row`, "
        "`mysql_data_seek`, `mysql_row_seek` and `mysql_row_tell` and frees it with `mysql_free_result`",
        "after 0, the server's error for `mysql_errno` (a deadlock in 全知道了's locking read is retried)",
        "a result with rows already fetched: the module puts the cursor back on the first row and reports "
        "`001_012提醒_2009_002` (before, a post to `*` lost its first recipients and the window its first unread "
        "reminders, silently). A `mysql_use_result` result counts no rows: posts find nobody (2), the window does "
        "not open. A result of another client library's instance crashes the module",
        "answers 0: posts to `*` find nobody, the window does not open"}},
    {"versionCheck", {
        "the connection and the requirement text (*The requirement text*), at every `外部接口_提醒`",
        "nothing needed", "non-zero when the host's libraries meet the requirements, 0 when not",
        "the connection as it was",
        "0 where it should not: every `外部接口_提醒` answers 0 and shows nothing",
        "answers 0: the window never opens"}},
    {"getConfig", {
        "the connection, a key and a third text: \"*\" with `进销存是否提醒`, the key again with `提醒窗口位置` "
        "(the module passes them as its host's other modules do; a host that reads the third text as a default or "
        "a section answers as it sees fit)",
        "nothing needed", "the value as text; the empty text when unset (*Configuration keys*)",
        "the connection as it was",
        "`进销存是否提醒` not exactly `1`: posts to `*` answer 2; a malformed position: the window stays where it "
        "was laid out",
        "answers the empty text"}},
    {"themeBackground", {
        "nothing", NO_CONNECTION,
        "a COLORREF (0x00BBGGRR) for the window, its labels, its boxes and the check box", "—",
        "a colour is taken as it is", "the colour stays as laid out"}},
    {"themeBorder", {
        "nothing", NO_CONNECTION,
        "a COLORREF (0x00BBGGRR) for the boxes' borders and the 提醒： title", "—",
        "a colour is taken as it is", "the colour stays as laid out"}},
    {"themeRemindNormal", PICTURE(REMIND_BUTTONS, "40×20", "normal")},
    {"themeRemindHot", PICTURE(REMIND_BUTTONS, "40×20", "hot (under the mouse)")},
    {"themeRemindDisabled", PICTURE(REMIND_BUTTONS, "40×20", "disabled (paging past an end)")},
    {"themeSmallNormal", PICTURE("关闭(n)", "55×20", "normal")},
    {"themeSmallHot", PICTURE("关闭(n)", "55×20", "hot (under the mouse)")},
    {"themeSmallDisabled", PICTURE("关闭(n)", "55×20", "disabled")},
};
// clang-format on

}  // namespace

// Gives out the table itself, not a copy, so the address of an entry stays good while the program
// runs; ContractOf returns such an address. Keys are compared exactly, case included, with the
// member name as the contract's list spells it. Renaming a member there means renaming its key
// here, or ContractOf counts a failure and the tool ends with status 1. A key that no routine
// matches is simply not looked up, so take it out together with its routine. The map is built
// before main, in no fixed order against other files' globals, so call this from main onwards, not
// from another global's initialiser.
const std::map<std::string, HostContract>& HostContracts() { return kContracts; }
