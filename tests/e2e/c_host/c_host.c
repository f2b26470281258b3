/* A host written in plain C that wires mod_remind.dll in through include/mod_remind.h alone, as a
 * host developer would: its service libraries first, its own connection (gbk), then all five
 * exports by their GBK names, each checked against its ordinal.
 *   c_host HOST PORT USER DATABASE SENDER RECIPIENT   (password: REMIND_DB_PASSWORD, unset: remind)
 * Prints one line per call and exits 0 when every answer is the expected one. */
#include <windows.h>
#include <mysql.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "mod_remind.h"

static wchar_t run_dir[MAX_PATH];

static HMODULE load_beside(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  HMODULE module;
  _snwprintf(path, MAX_PATH, L"%ls\\%ls", run_dir, name);
  path[MAX_PATH - 1] = 0;
  module = LoadLibraryW(path);
  if (!module) printf("cannot load %ls (error %lu)\n", name, (unsigned long)GetLastError());
  return module;
}

/* The export by name, and the same routine by its ordinal. Handed back as the generic function
 * pointer type that C lets a caller cast to the routine's own. */
typedef void (*any_fn)(void);
static any_fn find(HMODULE module, const char* name, int ordinal, const char* label) {
  FARPROC by_name = GetProcAddress(module, name);
  FARPROC by_ordinal = GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
  if (!by_name || by_name != by_ordinal) {
    printf("%s: not exported under its name and ordinal %d\n", label, ordinal);
    return NULL;
  }
  return (any_fn)by_name;
}

int main(int argc, char** argv) {
  static const wchar_t* host_libraries[] = {L"hostbase.dll", L"hostcommon.dll", L"hostutil.dll", L"hosttheme.dll"};
  const char* password = getenv("REMIND_DB_PASSWORD");
  MYSQL* mysql;
  HMODULE module;
  mod_remind_remind_fn remind;
  mod_remind_notify_fn notify;
  mod_remind_destroy_fn destroy;
  mod_remind_info_fn version_info, interface_info;
  int32_t connection, answer, window;
  size_t i;
  wchar_t* slash;

  if (argc != 7) {
    printf("usage: c_host HOST PORT USER DATABASE SENDER RECIPIENT\n");
    return 2;
  }
  GetModuleFileNameW(NULL, run_dir, MAX_PATH);
  slash = wcsrchr(run_dir, L'\\');
  if (slash) *slash = 0;
  for (i = 0; i < sizeof host_libraries / sizeof host_libraries[0]; ++i)
    if (!load_beside(host_libraries[i])) return 1;

  mysql = mysql_init(NULL);
  if (!mysql_real_connect(mysql, argv[1], argv[3], password ? password : "remind", argv[4], (unsigned)atoi(argv[2]),
                          NULL, 0) ||
      mysql_set_character_set(mysql, "gbk") != 0) {
    printf("cannot connect: %s\n", mysql_error(mysql));
    return 1;
  }
  connection = (int32_t)(intptr_t)mysql;

  module = load_beside(L"mod_remind.dll");
  if (!module) return 1;
  remind = (mod_remind_remind_fn)find(module, MOD_REMIND_NAME_REMIND, MOD_REMIND_ORDINAL_REMIND, "remind");
  notify = (mod_remind_notify_fn)find(module, MOD_REMIND_NAME_NOTIFY, MOD_REMIND_ORDINAL_NOTIFY, "notify");
  destroy = (mod_remind_destroy_fn)find(module, MOD_REMIND_NAME_DESTROY, MOD_REMIND_ORDINAL_DESTROY, "destroy");
  version_info =
      (mod_remind_info_fn)find(module, MOD_REMIND_NAME_VERSION_INFO, MOD_REMIND_ORDINAL_VERSION_INFO, "version info");
  interface_info = (mod_remind_info_fn)find(module, MOD_REMIND_NAME_INTERFACE_INFO, MOD_REMIND_ORDINAL_INTERFACE_INFO,
                                            "interface info");
  if (!remind || !notify || !destroy || !version_info || !interface_info) return 1;

  printf("version info: %u bytes\n", (unsigned)strlen(version_info()));
  printf("interface info: %u bytes\n", (unsigned)strlen(interface_info()));
  answer = notify(connection, argv[5], argv[6], "subject", "from a C host", "006", "M1", 42);
  printf("notify: %d\n", (int)answer);
  window = remind(connection, argv[6]);
  printf("remind: %s\n", window && IsWindow((HWND)(intptr_t)window) ? "a window" : "0");
  if (FindWindowW(MOD_REMIND_WINDOW_CLASS_W, NULL) != (HWND)(intptr_t)window)
    printf("remind: not found by its class\n");
  destroy();
  printf("destroy: %s\n", window && !IsWindow((HWND)(intptr_t)window) ? "the window is gone" : "a window is left");

  mysql_close(mysql);
  return answer == MOD_REMIND_NOTIFY_POSTED && window && !IsWindow((HWND)(intptr_t)window) ? 0 : 1;
}
