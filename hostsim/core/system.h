// What the stand-in host needs from the system it runs on; hostsim/posix and hostsim/win32
// supply it, chosen by CMake.
#pragma once
#include <cstdint>
#include <string>

namespace hostsim {

std::string Utf8ToGbk(const std::string& utf8);  // undecodable input is kept as it is
std::string GetEnvironment(const char* name);  // "" when unset
// Where the host runs from when the setting run_dir is empty, without a trailing separator.
std::string DefaultRunDirectory();
// Waits on the calling thread.
void PauseMilliseconds(int milliseconds);
// Shows a message to a person at the screen (setting interactive = 1); GBK texts.
void ShowMessage(const std::string& title, const std::string& text);
// Asks the reminder window of this thread to close, as a user clicking its close box would.
void RequestReminderWindowClose();
// Calls mod_remind.dll's 外部接口_提醒 in this process, as a host whose routine pumps messages
// while its timer polls would; its answer, -1 when there is no such module (native builds).
std::intptr_t RemindAgain(std::intptr_t connection, const std::string& employee);

}  // namespace hostsim
