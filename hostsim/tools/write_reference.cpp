// Writes the generated sections of docs/integrator.md from the compiled tables they describe: the
// contract (exports, host routines, sibling modules, the requirement text), the table and index
// needs, the window's type titles, the location codes and remind-host's message meanings.
// scripts/reference puts them in place and its --check, a native test, fails when they drift.
//   write_reference SECTION      (GBK on standard output; SECTION: see kSections)
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "boundary/boundary_codes.h"
#include "contract/contract.h"
#include "db/schema.h"
#include "posting/posting_codes.h"
#include "remind_host/meanings.h"
#include "tools/host_contracts.h"
#include "window/layout.h"
#include "window/window_codes.h"
#include "window/window_routines.h"

namespace {

// Prints one section of the integrator's reference, read from the tables compiled into the
// program. main looks the section's name up in kSections and runs its function, which writes
// Markdown through Line. The sections on exports, host routines and siblings hand a macro to a
// REMIND_ list, which expands it once per entry, while the others loop over arrays. InC and Inner
// turn the stringified C++ declarations into C. ContractOf counts routines without words in
// failures, which main turns into exit status 1 once the section is written.
int failures = 0;

// The text is an argument and not the format, so a percent sign in it prints as it is.
void Line(const std::string& text) { std::printf("%s\n", text.c_str()); }

// The contract's C++ spelling in the host's C terms (include/mod_remind.h).
std::string InC(std::string text) {
  // clang-format off
  const std::pair<const char*, const char*> words[] = {
      {"std::int32_t", "int32_t"}, {"std::uint32_t", "uint32_t"}, {"Handle", "int32_t"}};
  // Each search resumes behind the text just put in. "Handle a, std::uint32_t b" becomes "int32_t
  // a, uint32_t b". The match is on plain text, so a parameter whose name contains Handle would be
  // rewritten too.
  for (const auto& [from, to] : words)
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + std::strlen(to)))
      text.replace(at, std::strlen(from), to);
  return text;
}

std::string Inner(const char* parameters) {  // "(a, b)" -> "a, b"
  const std::string p = parameters;
  // "()" has two characters and gives the empty text, which the callers show as void or a dash.
  return p.size() > 2 ? p.substr(1, p.size() - 2) : "";
}

void Exports() {
  Line("```c");
// The bracketed parameter list counts as one macro argument whatever commas it holds, and # turns
// it into text as the contract spells it. An empty list is written void, because empty brackets in
// a C declaration traditionally leave the parameters open.
#define REFERENCE_EXPORT(name, member, symbol, ordinal, result, parameters)                                    \
  Line("/* " + std::to_string(ordinal) + " */ " + InC(#result) + " __stdcall " + name + "(" +                      \
       (Inner(#parameters).empty() ? std::string("void") : InC(Inner(#parameters))) + ");");
  REMIND_MODULE_EXPORTS(REFERENCE_EXPORT)
#undef REFERENCE_EXPORT
  Line("```");
}

void RequirementText() {
  const std::string text = contract::kRequirementText;
  size_t start = 0;
  // The four spaces make each line part of a Markdown code block. For "a", an empty line and "b",
  // the second search finds its break right at start, so a bare empty line is printed, without
  // indentation.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    Line(end == start ? "" : "    " + text.substr(start, end - start));
  // No break follows the last line, so the loop leaves it for here; a text of a single line is
  // printed by this call alone.
  Line("    " + text.substr(start));
}


const HostContract* ContractOf(const char* member) {
  auto found = HostContracts().find(member);
  if (found != HostContracts().end()) return &found->second;
  // The message goes to standard error, to keep it out of the section. Callers skip the routine on
  // null and go on, so one run names every routine that lacks words.
  std::fprintf(stderr, "write_reference: say what the module relies on from %s (tools/host_contracts.cpp)\n", member);
  ++failures;
  return nullptr;
}

void HostRoutines() {
  Line("| library | routine (GBK name) | arguments → answer (all stdcall) | when it is missing |");
  Line("|---|---|---|---|");
// #member is the key into HostContracts, so the list's spelling decides which words are found.
// Declaring the pointer in the if keeps it local to one expansion; the next routine can use the
// same name.
#define REFERENCE_ROUTINE(library, name, member, symbol, result, parameters)                                 \
  if (const HostContract* contract = ContractOf(#member)) {                                                  \
    const std::string args = Inner(#parameters);                                                             \
    Line(std::string("| ") + library + " | `" + name + "` | " + (args.empty() ? "—" : InC(args)) + " → " +   \
         (std::string(#result) == "void" ? "—" : InC(#result)) + " | " + contract->missing + " |");           \
  }
  REMIND_HOST_ROUTINES(REFERENCE_ROUTINE)
#undef REFERENCE_ROUTINE
}

// One section per routine: its C declaration from the contract, then what crosses.
void RoutineContracts() {
// Markdown wants a header row above a table, hence the empty one. The blank line at the end closes
// the table, so that the next routine's heading does not run into it.
#define REFERENCE_CONTRACT(library, name, member, symbol, result, parameters)                                  \
  if (const HostContract* k = ContractOf(#member)) {                                                           \
    const std::string args = Inner(#parameters);                                                               \
    Line(std::string("### `") + name + "` (" + library + ")");                                                 \
    Line("");                                                                                                  \
    Line(std::string("`") + InC(#result) + " __stdcall " + name + "(" + (args.empty() ? "void" : InC(args)) +  \
         ");`");                                                                                               \
    Line("");                                                                                                  \
    Line("| | |");                                                                                             \
    Line("|---|---|");                                                                                         \
    Line(std::string("| sent | ") + k->sent + " |");                                                           \
    Line(std::string("| on the server | ") + k->server + " |");                                                \
    Line(std::string("| answer | ") + k->answer + " |");                                                       \
    Line(std::string("| left on the connection | ") + k->left + " |");                                         \
    Line(std::string("| when a host gets it wrong | ") + k->wrong + " |");                                     \
    Line(std::string("| when it is missing | ") + k->missing + " |");                                          \
    Line("");                                                                                                  \
  }
  REMIND_HOST_ROUTINES(REFERENCE_CONTRACT)
#undef REFERENCE_CONTRACT
}

// The window's controls as the layout makes them, with the class the win32 platform gives each kind.
void Controls() {
  // Joined to the controls by id, so the order here is free; a control without an entry gets a
  // dash.
  struct Click {
    int id;
    const char* does;
  };
  // clang-format off
  const Click clicks[] = {
      {window::kContentEdit, "acknowledges the shown reminder, opens its record in its sibling module (*Opening "
                             "the referenced record*) and closes the window; its text can be selected and copied"},
      {window::kAllCheck, "ticked, 知道了 acknowledges every unread reminder of the employee (全知道了)"},
      {window::kFirstButton, "shows the first unread reminder"},
      {window::kPrevButton, "shows the one before"},
      {window::kNextButton, "shows the next one"},
      {window::kLastButton, "shows the last one"},
      {window::kAckButton, "acknowledges the shown reminder (every unread one, with 全知道了 ticked) in one "
                           "transaction of the host, and closes the window"},
      {window::kCloseButton, "closes the window; the reminders stay unread and come back at the next "
                             "外部接口_提醒. Its caption counts the seconds down from 关闭(15); at 0 the window "
                             "closes by itself, the same way"},
  };
  // clang-format on
  auto classOf = [](ControlKind kind) -> const char* {
    // Null means that the kind makes no window of its own, as with the timer, and the loop below
    // leaves such a control out. Without a default label a compiler can warn when a new
    // ControlKind has no case.
    switch (kind) {
      case ControlKind::ShapeBox: return "RemindShapeBox";
      case ControlKind::Label:
      case ControlKind::TransparentLabel: return "RemindLabel";
      case ControlKind::EditBox: return "RemindTextView";
      case ControlKind::CheckBox: return "BUTTON (check box)";
      case ControlKind::PictureButton: return "BUTTON (owner-drawn)";
      case ControlKind::Timer: return nullptr;
    }
    return nullptr;
  };
  Line("| control id | class | caption as laid out | a click |");
  Line("|---|---|---|---|");
  for (int i = 0; i < window::kControlCount; ++i) {
    const ControlLayout& c = window::kControls[i];
    const char* cls = classOf(c.kind);
    if (!cls || !c.visible) continue;
    std::string does = "—";
    for (const Click& k : clicks)
      if (k.id == c.id) does = k.does;
    std::string caption = c.text ? c.text : "";
    // Doubles each backslash, since Markdown reads a single one as an escape. In "a\b" it is found
    // at 1 and another is put before it; the search goes on at 3, past both, or it would find the
    // same one for ever.
    for (size_t at = caption.find('\\'); at != std::string::npos; at = caption.find('\\', at + 2))
      caption.insert(at, "\\");
    Line("| " + std::to_string(c.id) + " | " + cls + " | " + (caption.empty() ? "—" : caption) + " | " + does + " |");
  }
}

void Siblings() {
  Line("| type | library in the run directory | entry point (GBK name) | third argument | fourth argument |");
  Line("|---|---|---|---|---|");
  // The sibling list's fourth argument is used below as an expression, not as text, so these two
  // names must match the ones the list uses.
  const char* const Id = "integer: the target id";
  const char* const Date = "text: `zg_rc`.`日志日期` of the target id";
// A null third means that the reminder's own menu number is passed; any other value is a fixed
// text, shown in quotes. The braces give each expansion its own variable, which would otherwise be
// declared twice in one scope.
#define REFERENCE_SIBLING(type, file, name, symbol, fourth, third, reportsAfter)                                   \
  {                                                                                                                \
    const char* fixed = third;                                                                                     \
    Line(std::string("| ") + type + " | " + file + " | `" + name + "` | " +                                        \
         (fixed ? std::string("\"") + fixed + "\"" : std::string("the reminder's menu number")) + " | " + fourth + \
         " |");                                                                                                    \
  }
  REMIND_SIBLING_ROUTINES(REFERENCE_SIBLING)
#undef REFERENCE_SIBLING
}

void Types() {
  Line("| type | window title |");
  Line("|---|---|");
  // Only the name comes from the table; the words before it are written out here.
  for (const window::ModuleType& t : window::kModuleTypeTable)
    Line(std::string("| ") + t.code + " | 请查看：" + t.name + " |");
}

void Messages() {
  Line("| code | meaning |");
  Line("|---|---|");
  for (const Meaning& m : MessageMeanings()) Line(std::string("| ") + m.code + " | " + m.text + " |");
}

// The codes come from the modules' constants and follow a change there by themselves. The
// descriptions are kept by hand, so a new location needs a row here to be documented.
void Locations() {
  struct Location {
    const char* code;
    const char* when;
  };
  // clang-format off
  const Location rows[] = {
      {boundary::location::kRemind, "外部接口_提醒 begins"},
      {posting::location::kPost, "外部接口_通知: on entry, between its steps and before it returns"},
      {window::location::kStartUp, "the window's start-up: loading, placing and theming"},
      {window::location::kDispatch, "a reminder's type is looked up (title or sibling module)"},
      {window::location::kAckClick, "知道了 is clicked"},
      {window::location::kAcknowledge, "one reminder is acknowledged"},
      {window::location::kOpen, "the content is clicked (the record is opened)"},
      {window::location::kClose, "关闭 is clicked"},
      {window::location::kNext, "下条 is clicked"},
      {window::location::kLast, "尾条 is clicked"},
      {window::location::kFirst, "首条 is clicked"},
      {window::location::kPrev, "上条 is clicked"},
      {window::location::kTick, "each second of the countdown"},
      {window::location::kFinish, "a reminder others acknowledged meanwhile is counted"},
      {contract::location::kCaught, "a failure caught at the edge (an exception in an export or a window event), with the "
                                "call's employee (the sender for 外部接口_通知); the export gave its failure answer. What "
                                "failed goes to the debugger's output (OutputDebugString), never to the trail"},
      {contract::location::kMovedCursor, "外部接口_多项查询 handed back a result whose cursor was not on its first row "
                                     "(rows already fetched); the module put the cursor back there and went on"},
  };
  // clang-format on
  Line("| location code | reported when |");
  Line("|---|---|");
  for (const Location& l : rows) Line(std::string("| `") + l.code + "` | " + l.when + " |");
}

const char* KindText(db::ColumnKind kind) {
  switch (kind) {
    case db::ColumnKind::Integer: return "an integer type";
    case db::ColumnKind::Text: return "a text type";
    case db::ColumnKind::List: return "a text type as long as the longest list (see below)";
    case db::ColumnKind::DateTime: return "DATETIME or TIMESTAMP";
    case db::ColumnKind::Bytes: return "BLOB, MEDIUMBLOB or LONGBLOB";
  }
  // Reached only by a value outside the enumerators; the table cell then stays empty.
  return "";
}

void Tables() {
  Line("| table | column | holds | must be | the bundle's schema.sql |");
  Line("|---|---|---|---|---|");
  for (const db::ColumnNeed& c : db::kColumnNeeds)
    Line(std::string("| ") + c.table + " | `" + c.column + "` | " + c.use + " | " + KindText(c.kind) + " | " + c.type +
         " |");
}

void Indexes() {
  Line("| index on | without it |");
  Line("|---|---|");
  for (const db::IndexNeed& i : db::kIndexNeeds)
    Line(std::string("| ") + i.table + "(`" + i.column + "`) | " + i.without + " |");
}

// The keys are the command-line names of the sections. A new section function can be run only once
// it is listed here, and the usage text, which walks this map, then shows it in sorted order.
const std::map<std::string, void (*)()> kSections = {
    {"exports", Exports},
    {"requirement_text", RequirementText},
    {"host_routines", HostRoutines},
    {"host_contracts", RoutineContracts},
    {"controls", Controls},
    {"siblings", Siblings},
    {"types", Types},
    {"messages", Messages},
    {"locations", Locations},
    {"tables", Tables},
    {"indexes", Indexes},
};

}  // namespace

int main(int argc, char** argv) {
  // argv[1] is read only when exactly one argument was given; any other count takes the same way
  // out as an unknown name.
  auto section = argc == 2 ? kSections.find(argv[1]) : kSections.end();
  if (section == kSections.end()) {
    std::fprintf(stderr, "usage: write_reference SECTION (");
    for (const auto& s : kSections) std::fprintf(stderr, " %s", s.first.c_str());
    std::fprintf(stderr, " )\n");
    return 2;
  }
  section->second();
  // With status 1 the section is already on standard output but lacks the routines without words,
  // so a caller must check the status before using the text.
  return failures ? 1 : 0;
}
