/* The four host libraries of a host written from the release bundle alone (integrator.md's routine
 * contracts), in plain C on the client library: hostbase, hostcommon, hostutil and hosttheme are
 * this file built four times, each publishing its own routines through its .def file.
 * Built with -fexec-charset=GBK, so the texts below reach the module as GBK. */
#include <windows.h>
#include <mysql.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define CALL __stdcall
static MYSQL* M(int32_t c) { return (MYSQL*)(intptr_t)c; }

/* hostbase.dll */
void CALL ErrorReport(const char* location, const char* employee, const char* version) {
  (void)location, (void)employee, (void)version;
}
/* Each runs its statement and leaves the server's answer on the connection, COMMIT's above all. */
void CALL BeginTransaction(int32_t c, const char* table) { (void)table, mysql_query(M(c), "START TRANSACTION"); }
void CALL RollbackTransaction(int32_t c, const char* table) { (void)table, mysql_query(M(c), "ROLLBACK"); }
void CALL CommitTransaction(int32_t c, const char* table) { (void)table, mysql_query(M(c), "COMMIT"); }
void CALL LogReport(int32_t c, const char* employee, const char* system, const char* message, const char* text) {
  (void)c, (void)employee, (void)system, (void)message, (void)text;
}

/* hostcommon.dll */
void CALL MessageBoxRoutine(int32_t c, const char* code, const char* extra) {
  (void)c;
  fprintf(stderr, "message %s %s\n", code ? code : "", extra ? extra : "");
}

static char answer[4096];

const char* CALL SingleQuery(int32_t c, const char* statement, const char* column) {
  MYSQL_RES* res;
  MYSQL_ROW row;
  unsigned i;
  if (!c || mysql_query(M(c), statement) != 0) return "{wrong}";
  res = mysql_store_result(M(c));
  if (!res) return mysql_field_count(M(c)) ? "{wrong}" : "";
  answer[0] = 0;
  row = mysql_fetch_row(res);
  for (i = 0; row && i < mysql_num_fields(res); ++i)
    if (strcmp(mysql_fetch_field_direct(res, i)->name, column) == 0 && row[i]) {
      strncpy(answer, row[i], sizeof answer - 1);
      answer[sizeof answer - 1] = 0;
    }
  mysql_free_result(res);
  return answer;
}

const char* CALL ServerTime(int32_t c) {
  const char* now = SingleQuery(c, "SELECT NOW() AS n", "n");
  return *now ? now : "{wrong}";
}

int32_t CALL Execute(int32_t c, const char* statement) {
  MYSQL_RES* res;
  if (!c || mysql_query(M(c), statement) != 0) return 0;
  res = mysql_store_result(M(c));
  if (res) mysql_free_result(res);
  return 1;
}

const char* CALL MysqlError(int32_t c) { return c ? mysql_error(M(c)) : ""; }

/* The stored result as it comes: its cursor on the first row. */
int32_t CALL MultiQuery(int32_t c, const char* statement) {
  if (!c || mysql_query(M(c), statement) != 0) return 0;
  return (int32_t)(intptr_t)mysql_store_result(M(c));
}

int32_t CALL VersionCheck(int32_t c, const char* requirements) {
  (void)c, (void)requirements;
  return 1;
}

/* hostutil.dll */
const char* CALL GetConfig(int32_t c, const char* key, const char* text) {
  (void)c, (void)text;
  if (strcmp(key, "进销存是否提醒") == 0) return "1";
  if (strcmp(key, "提醒窗口位置") == 0) return "{100,100}";
  return "";
}

/* hosttheme.dll: the colours, and no pictures (plain buttons). */
uint32_t CALL ThemeBackground(void) { return 0x00FCEFDF; }
uint32_t CALL ThemeBorder(void) { return 0x00905A1E; }
const char* CALL NoPicture(void) { return ""; }
