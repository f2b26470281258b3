/* A host program written from the release bundle alone: its own four libraries first, its own gbk
 * connection, then mod_remind.dll by full path; it posts to RECIPIENT, opens RECIPIENT's pop-up and
 * clicks 知道了 (control 1015 of integrator.md's controls table), as a user would.
 *   host HOST PORT USER DATABASE SENDER RECIPIENT   (password: REMIND_DB_PASSWORD, unset: remind)
 * One line per step; exit 0 when each answer is the one the page promises. */
#include <windows.h>
#include <mysql.h>

#include <stdio.h>
#include <stdlib.h>

#include "mod_remind.h"

#define ACK_BUTTON 1015

static wchar_t dir[MAX_PATH];

static HMODULE load_beside(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  _snwprintf(path, MAX_PATH, L"%ls\\%ls", dir, name);
  path[MAX_PATH - 1] = 0;
  return LoadLibraryW(path);
}

static void pump(void) {
  MSG msg;
  while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

int main(int argc, char** argv) {
  static const wchar_t* libraries[] = {L"hostbase.dll", L"hostcommon.dll", L"hostutil.dll", L"hosttheme.dll"};
  const char* password = getenv("REMIND_DB_PASSWORD");
  MYSQL* mysql;
  HMODULE module;
  mod_remind_notify_fn notify;
  mod_remind_remind_fn remind;
  mod_remind_destroy_fn destroy;
  int32_t connection, posted;
  HWND window;
  unsigned i;
  wchar_t* slash;

  if (argc != 7) return 2;
  GetModuleFileNameW(NULL, dir, MAX_PATH);
  if ((slash = wcsrchr(dir, L'\\')) != NULL) *slash = 0;
  for (i = 0; i < sizeof libraries / sizeof libraries[0]; ++i)
    if (!load_beside(libraries[i])) {
      printf("cannot load %ls\n", libraries[i]);
      return 1;
    }
  mysql = mysql_init(NULL);
  if (!mysql_real_connect(mysql, argv[1], argv[3], password ? password : "remind", argv[4], (unsigned)atoi(argv[2]),
                          NULL, 0) ||
      mysql_set_character_set(mysql, "gbk") != 0) {
    printf("cannot connect: %s\n", mysql_error(mysql));
    return 1;
  }
  connection = (int32_t)(intptr_t)mysql;
  module = load_beside(L"mod_remind.dll");
  notify = module ? (mod_remind_notify_fn)(void (*)(void))GetProcAddress(module, MOD_REMIND_NAME_NOTIFY) : NULL;
  remind = module ? (mod_remind_remind_fn)(void (*)(void))GetProcAddress(module, MOD_REMIND_NAME_REMIND) : NULL;
  destroy = module ? (mod_remind_destroy_fn)(void (*)(void))GetProcAddress(module, MOD_REMIND_NAME_DESTROY) : NULL;
  if (!notify || !remind || !destroy) {
    printf("mod_remind.dll or its exports are missing\n");
    return 1;
  }

  posted = notify(connection, argv[5], argv[6], "主题", "来自一个C宿主", "006", "M1", 42);
  printf("notify: %d\n", (int)posted);
  window = (HWND)(intptr_t)remind(connection, argv[6]);
  printf("remind: %s\n", window && IsWindow(window) ? "a window" : "0");
  if (window) {
    SendMessageW(GetDlgItem(window, ACK_BUTTON), BM_CLICK, 0, 0);
    pump();
  }
  printf("acknowledged: %s\n", window && !IsWindow(window) ? "the window is gone" : "a window is left");
  destroy();
  mysql_close(mysql);
  return posted == MOD_REMIND_NOTIFY_POSTED && window && !IsWindow(window) ? 0 : 1;
}
