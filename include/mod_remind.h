/* mod_remind.h: what a host program needs to call mod_remind.dll, in C (C++ takes it as well).
 *
 * The DLL exports five stdcall routines under undecorated GBK names, ordinals 1 to 5. Look them
 * up with GetProcAddress(module, MOD_REMIND_NAME_...): the names below are the GBK bytes, so they
 * work whatever encoding the host's own sources are in. Every argument is 4 bytes; a connection is
 * the host's MYSQL* as a 32-bit integer, on a session whose character_set_client is gbk; every text
 * is GBK and NUL-terminated, and a null pointer reads as the empty text. Texts handed back stay the
 * module's, valid until the same routine is called again or the DLL is unloaded.
 * Every routine is called on the host's user-interface thread, the one that runs the message loop. */
#ifndef MOD_REMIND_H
#define MOD_REMIND_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define MOD_REMIND_CALL __stdcall
#else
#error "mod_remind.dll is a 32-bit Windows DLL: build the host for i686 Windows"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Ordinal 1, "外部接口_提醒": opens the pop-up of the employee's unread reminders. Answers the
 * window's handle, or 0 when there is nothing to show or the call was refused. A call while the
 * window is open replaces it (and restarts its countdown). */
typedef int32_t(MOD_REMIND_CALL* mod_remind_remind_fn)(int32_t connection, const char* employee_no);
#define MOD_REMIND_NAME_REMIND "\xcd\xe2\xb2\xbf\xbd\xd3\xbf\xda\x5f\xcc\xe1\xd0\xd1"
#define MOD_REMIND_ORDINAL_REMIND 1

/* Ordinal 2, "外部接口_通知": posts a reminder to recipients ("*" for everybody, or "a,b"). The
 * subject is taken and not stored. Answers one of MOD_REMIND_NOTIFY_... */
typedef int32_t(MOD_REMIND_CALL* mod_remind_notify_fn)(int32_t connection, const char* sender, const char* recipients,
                                                       const char* subject, const char* content,
                                                       const char* program_number, const char* menu_number,
                                                       int32_t record_id);
#define MOD_REMIND_NAME_NOTIFY "\xcd\xe2\xb2\xbf\xbd\xd3\xbf\xda\x5f\xcd\xa8\xd6\xaa"
#define MOD_REMIND_ORDINAL_NOTIFY 2
#define MOD_REMIND_NOTIFY_FAILED 1
#define MOD_REMIND_NOTIFY_NOBODY 2
#define MOD_REMIND_NOTIFY_POSTED 3

/* Ordinal 3, "外部接口_销毁": destroys the pop-up if it is open. Call it before unloading the DLL. */
typedef void(MOD_REMIND_CALL* mod_remind_destroy_fn)(void);
#define MOD_REMIND_NAME_DESTROY "\xcd\xe2\xb2\xbf\xbd\xd3\xbf\xda\x5f\xcf\xfa\xbb\xd9"
#define MOD_REMIND_ORDINAL_DESTROY 3

/* Ordinals 4 and 5, "系统接口_取版本信息" and "系统接口_取接口信息": the module's version text and
 * its interface declaration, CR LF after every line. */
typedef const char*(MOD_REMIND_CALL* mod_remind_info_fn)(void);
#define MOD_REMIND_NAME_VERSION_INFO "\xcf\xb5\xcd\xb3\xbd\xd3\xbf\xda\x5f\xc8\xa1\xb0\xe6\xb1\xbe\xd0\xc5\xcf\xa2"
#define MOD_REMIND_ORDINAL_VERSION_INFO 4
#define MOD_REMIND_NAME_INTERFACE_INFO "\xcf\xb5\xcd\xb3\xbd\xd3\xbf\xda\x5f\xc8\xa1\xbd\xd3\xbf\xda\xd0\xc5\xcf\xa2"
#define MOD_REMIND_ORDINAL_INTERFACE_INFO 5

/* The pop-up's window class, for hosts that look for an open pop-up (FindWindowW). */
#define MOD_REMIND_WINDOW_CLASS_W L"RemindWindow"

#ifdef __cplusplus
}
#endif

#endif /* MOD_REMIND_H */
