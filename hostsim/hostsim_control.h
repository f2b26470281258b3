// What tests, remind-host and the demo use to steer the stand-in host: settings, the journal of
// every call, the count of statements sent. Texts are GBK. Not part of the host's interface.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Settings (also read from the environment at start, see hostsim/README.md):
//   config.<key>        answer of 外部接口_取配置 for <key>
//   version_check       answer of 外部接口_版本需求检查 ("1" by default)
//   fail_at             the Nth statement from now (执行语句, 单项查询, 多项查询) fails for real
//   fail_match          every statement containing this text fails for real
//   close_on_position   "1": reading 提醒窗口位置 sends WM_CLOSE to the reminder window
//   remind_on_position  an employee: reading 提醒窗口位置 calls 外部接口_提醒 for them once (win32);
//                       the answer goes to remind_on_position.answer
//   theme.background, theme.border   colours (decimal); theme.picture<N> paths (N = 0..5)
//   journal             file that receives every journal line as well
//   log.hold            a path: the next 外部接口_日志报告 writes <path>.held, then waits (a minute at
//                       most) until <path> exists
//   connect.charset, connect.init   the session HostsimConnect opens (hostsim/README.md)
void hostsim_set(const char* key, const char* value);
const char* hostsim_get(const char* key);  // "" when unset; valid until the next call

void hostsim_journal_clear();
int hostsim_journal_count();
// One line per call: routine, then every argument, TAB-separated; TAB, CR, LF and backslash
// inside arguments are written \t \r \n \\ .
const char* hostsim_journal_line(int index);
int hostsim_statement_count();  // SQL sent to the server since the last journal clear

#ifdef __cplusplus
}
#endif
