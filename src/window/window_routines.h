// The reminder window's routines over ModuleState, one header so each file's part is findable:
// start-up and close guard (startup.cpp, close_guard.cpp), placement and theme (placement.cpp,
// theme.cpp), display and paging (display.cpp, nav_buttons.cpp, paging.cpp, type_table.cpp),
// acknowledging and closing (acknowledge.cpp, closing.cpp), opening the referenced record
// (open_record.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "state/module_state.h"

namespace window {

// One entry of the host's trail with the window's employee; each call is one the host counts.
void Report(const ModuleState& state, const char* location);

// Start-up and close guard.
void WindowStartUp(ModuleState& state);
// Puts state on the window as its context (SetWindowContext), where CloseGuardProc finds it.
void InstallCloseGuard(ModuleState& state, WindowHandle window);
std::intptr_t RM_STDCALL CloseGuardProc(Handle window, std::uint32_t message, std::uintptr_t wParam,
                                        std::intptr_t lParam);
void AllowClose(ModuleState& state, WindowHandle window);
// Whether the unread index answers for the employee: present, complete, and able to hold the number.
bool UnreadIndexAnswers(const db::Session& session, const std::string& employeeNo);
// The query of the employee's unread reminders' ids, ascending (the opening).
std::string UnreadRemindersQuery(const db::Session& session, const std::string& employeeNo);
// The query of one page: row id with the columns the window shows, while it is still the
// employee's unread reminder (an empty answer otherwise).
std::string UnreadRowQuery(const db::Session& session, const std::string& employeeNo, std::int32_t id);

// The unread reminders' ids, ascending, appended to ids; false when the query failed.
bool UnreadIds(const ModuleState& state, std::vector<std::int32_t>& ids);
// The unread reminders' ids into records. False when the query failed, which is not told: a host
// may poll the opening on a timer, and an outage must not put up a box at every poll.
bool LoadUnreadIds(ModuleState& state);
enum class PageShown { kShown, kNotShown, kNoneLeft };
// Shows row number row (from 1) of records, fetched by its id. A reminder deleted, or acknowledged
// by the employee elsewhere, since the ids were read is dropped from records and the counter, and
// the next one in the direction of travel (step +1 or -1) is shown instead, else the nearest the
// other way. currentRow and totalRows follow. kNotShown: the fetch failed (told: 001_012_00037
// with the database's error, since the user clicked) or ShowCurrentRecord did; kNoneLeft: no
// reminder of records is unread any more.
PageShown ShowPage(ModuleState& state, std::int32_t row, int step);
// The opening's first page, as ShowPage forward from row 1, a failed fetch untold as LoadUnreadIds.
PageShown ShowFirstPage(ModuleState& state);

// Placement and theme.
void PlaceWindow(ModuleState& state);
void ApplyTheme(ModuleState& state);

// Display and paging.
// Fills the window from the current row of a result with the columns of a page.
bool ShowCurrentRecord(ModuleState& state, ResultsHandle records);
// The paging buttons for currentRow of totalRows; a focus on one going disabled moves to the
// nearest one left enabled (nav_buttons.cpp).
void UpdateNavButtons(ModuleState& state);
// Showing a row: its type's entry report, and the title names the module the type belongs to.
void ShowReminderType(ModuleState& state, const std::string& type);
// The module name of a type code, nullptr when the table has none.
const char* ModuleNameOfType(const std::string& type);

// The table ModuleNameOfType looks in, in its order.
struct ModuleType {
  const char* code;
  const char* name;
};
inline constexpr int kModuleTypeCount = 38;
extern const ModuleType kModuleTypeTable[kModuleTypeCount];
void OnFirstClicked(ModuleState& state);
void OnPrevClicked(ModuleState& state);
void OnNextClicked(ModuleState& state);
void OnLastClicked(ModuleState& state);
// Paging and scrolling stop the countdown for good: someone reading must not lose the window.
void StopCountdown(const ModuleState& state);

// Acknowledging and closing.
void OnAckClicked(ModuleState& state);
void OnCloseClicked(ModuleState& state);
void OnTick(ModuleState& state);

// Opening the referenced record.
// The press's position and keys come with the event but do not matter: any press on the text opens.
void OpenReferencedRecord(ModuleState& state, int unusedX, int unusedY, int unusedKeys);
// Opening a row's record: its type's entry report (the same as showing it makes), then the module.
void OpenOwningModule(ModuleState& state, const std::string& type, const std::string& menuNumber,
                      const std::string& targetId);

// Destroys the window only while it exists: a modal message loop may have let a tick destroy it.
bool WindowLoaded(const ModuleState& state);
void DestroyIfLoaded(ModuleState& state);

}  // namespace window
