// The real DLL as the host first meets it: its export and import tables read from the loaded
// image, the two information texts byte for byte, and the exports' answers to the cheapest
// calls (no connection, null texts), which must never crash the host.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "contract/contract.h"
#include "e2e/e2e_support.h"

namespace {

using e2e::Dll;

// Equality covers both fields, so a name that moved to another ordinal fails the vector comparison
// just as a missing name does.
struct ExportEntry {
  unsigned ordinal;
  std::string name;
  bool operator==(const ExportEntry& o) const { return ordinal == o.ordinal && name == o.name; }
};

// A module handle is the address the image is mapped at, and the DOS header lies there. Its
// e_lfanew field is the offset from that base to the NT headers.
const IMAGE_NT_HEADERS* NtHeaders(HMODULE module) {
  auto base = reinterpret_cast<const BYTE*>(module);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
}

// In a mapped image a relative virtual address is a plain offset from the base. The same sum would
// go wrong on a DLL read as a raw file, where sections lie at other offsets.
template <typename T>
const T* At(HMODULE module, DWORD rva) {
  return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(module) + rva);
}

// A zero address in the data directory means the image has no such table, so callers get null and
// must check for it before reading on.
const IMAGE_EXPORT_DIRECTORY* ExportDirectory(HMODULE module) {
  const IMAGE_DATA_DIRECTORY& d = NtHeaders(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  return d.VirtualAddress ? At<IMAGE_EXPORT_DIRECTORY>(module, d.VirtualAddress) : nullptr;
}

// The name table and the ordinal table run in parallel. An entry of the second is a zero-based
// index into the function table, and the directory's Base turns it into the public ordinal: with
// Base 1, index 3 becomes ordinal 4. Functions exported without a name do not appear in this list.
std::vector<ExportEntry> NamedExports(HMODULE module) {
  std::vector<ExportEntry> entries;
  const IMAGE_EXPORT_DIRECTORY* dir = ExportDirectory(module);
  if (!dir) return entries;
  const DWORD* names = At<DWORD>(module, dir->AddressOfNames);
  const WORD* ordinals = At<WORD>(module, dir->AddressOfNameOrdinals);
  for (DWORD i = 0; i < dir->NumberOfNames; ++i)
    entries.push_back({dir->Base + ordinals[i], At<char>(module, names[i])});
  // The linker keeps names in name order for the loader's search, so the entries are put in
  // ordinal order to match the expected list.
  std::sort(entries.begin(), entries.end(),
            [](const ExportEntry& a, const ExportEntry& b) { return a.ordinal < b.ordinal; });
  return entries;
}

// The descriptor array carries no count; a zeroed descriptor ends it, which is why the loop stops
// at Name 0. Libraries the module loads at run time are not in this table and go unseen here.
std::vector<std::string> ImportedLibraries(HMODULE module) {
  std::vector<std::string> names;
  const IMAGE_DATA_DIRECTORY& d = NtHeaders(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!d.VirtualAddress) return names;
  for (auto* desc = At<IMAGE_IMPORT_DESCRIPTOR>(module, d.VirtualAddress); desc->Name; ++desc)
    names.emplace_back(At<char>(module, desc->Name));
  return names;
}

// Only the presence of a file of that name counts; nothing is loaded. GetSystemDirectoryA returns
// the length without the terminator, so dir and n give exactly the path.
bool InSystemDirectory(const std::string& library) {
  char dir[MAX_PATH];
  const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
  const DWORD attributes = GetFileAttributesA((std::string(dir, n) + "\\" + library).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Each line ends in CR LF, the last one included, and the tests compare the whole text, so a
// changed blank or line end fails.
const char kVersionText[] =
    "模块编号：012提醒\r\n"
    "模块名称：提醒\r\n"
    "模块版本：2.0.00.07.0116\r\n"
    "发布日期：2007-01-16\r\n"
    "作者姓名：提醒模块开发组\r\n"
    "邮政编码：000000\r\n"
    "通信地址：无\r\n"
    "电话号码：无\r\n"
    "传真号码：无\r\n"
    "电子信箱：无\r\n"
    "主页地址：无\r\n"
    "其它信息：祝您一帆风顺，心想事成！\r\n";

const char kInterfaceText[] =
    ".版本 2\r\n"
    "\r\n"
    ".子程序 外部接口_提醒, 整数型, 公开, 错误号：001\r\n"
    ".参数 参数_MySql句柄, 整数型\r\n"
    ".参数 参数_员工编号, 文本型\r\n"
    "\r\n"
    ".版本 2\r\n"
    "\r\n"
    ".子程序 外部接口_通知, 整数型, 公开, 错误号：002  1为失败,2为不需要通知，3成功\r\n"
    ".参数 参数_MySql句柄, 整数型\r\n"
    ".参数 参数_员工编号, 文本型\r\n"
    ".参数 参数_收件人编号, 文本型, , 要发送给谁的员工编号,多员工之间用\",\"区分\r\n"
    ".参数 参数_主题, 文本型\r\n"
    ".参数 参数_发送内容, 文本型\r\n"
    ".参数 参数_程序编号, 文本型, , 自己程序的编号，不是菜单编号\r\n"
    ".参数 参数_菜单编号, 文本型, , 自己程序的菜单编号\r\n"
    ".参数 参数_发送提醒记录ID, 整数型, , id,双击提醒以后进入自己程序的那，显示选中的那条记录的ID\r\n"
    "\r\n"
    ".版本 2\r\n"
    "\r\n"
    ".子程序 外部接口_销毁, , 公开\r\n";

TEST(Smoke, ExportsExactlyTheFiveNamesWithOrdinalsOneToFive) {
  const HMODULE m = Dll().library;
  const IMAGE_EXPORT_DIRECTORY* dir = ExportDirectory(m);
  ASSERT_NE(dir, nullptr);
  // NumberOfFunctions counts the slots of the function table, nameless ones included. Five slots
  // together with five names on ordinals 1 to 5 leave no room for an unnamed export.
  EXPECT_EQ(dir->NumberOfFunctions, 5u);
  EXPECT_EQ(NamedExports(m), (std::vector<ExportEntry>{{1, "外部接口_提醒"},
                                                       {2, "外部接口_通知"},
                                                       {3, "外部接口_销毁"},
                                                       {4, "系统接口_取版本信息"},
                                                       {5, "系统接口_取接口信息"}}));
  // An ordinal reaches the same routine as its name: ordinal 4 hands out the version text.
  auto byOrdinal = reinterpret_cast<contract::exportType::versionInfo>(
      reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCEA(4))));
  ASSERT_NE(byOrdinal, nullptr);
  EXPECT_STREQ(byOrdinal(), kVersionText);
}

TEST(Smoke, ImportsOnlySystemLibrariesAndTheClientLibrary) {
  bool client = false;
  for (const std::string& library : ImportedLibraries(Dll().library)) {
    // Import tables may spell a library in either case, hence the comparison without case. The
    // flag matters because the loop alone would also pass if the client library were no longer
    // imported.
    if (lstrcmpiA(library.c_str(), "libmysql.dll") == 0) {
      client = true;
      continue;
    }
    EXPECT_TRUE(InSystemDirectory(library)) << library << " is neither a system library nor the client library";
  }
  EXPECT_TRUE(client);
}

TEST(Smoke, InformationTextsByteForByteOnEveryCall) {
  // The first answer is copied before the second call. Comparing two returned pointers would prove
  // nothing if both led to the same buffer.
  const std::string first = Dll().versionInfo();
  EXPECT_EQ(first, kVersionText);
  EXPECT_EQ(std::string(Dll().versionInfo()), first);
  const std::string declaration = Dll().interfaceInfo();
  EXPECT_EQ(declaration, kInterfaceText);
  EXPECT_EQ(std::string(Dll().interfaceInfo()), declaration);
}

class SmokeCalls : public e2e::E2eTest {};

TEST_F(SmokeCalls, RemindWithoutConnectionReportsThenShowsTheMessage) {
  EXPECT_EQ(dll().remind(0, "E1"), 0);
  // The order is part of the expectation: the error report comes first, then the message, whose
  // first field is the connection, here 0.
  EXPECT_EQ(e2e::Journal(), (std::vector<std::string>{"外部接口_错误报告\t001_012提醒_2001_001\tE1\t2.0.00.07.0116",
                                                      "外部接口_信息框\t0\t001_002_00001\t"}));
  EXPECT_EQ(e2e::ReminderWindow(), nullptr);
}

TEST_F(SmokeCalls, NullTextsReadAsEmptyInEveryExport) {
  EXPECT_EQ(dll().remind(0, nullptr), 0);
  ASSERT_FALSE(e2e::Journal().empty());
  // The employee's field between the two tabs is empty, where the test above has E1.
  EXPECT_EQ(e2e::Journal().front(), "外部接口_错误报告\t001_012提醒_2001_001\t\t2.0.00.07.0116");

  EXPECT_EQ(dll().remind(conn, nullptr), 0);  // nobody's reminders: no window
  EXPECT_EQ(e2e::ReminderWindow(), nullptr);

  e2e::ClearJournal();
  EXPECT_EQ(dll().notify(conn, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 7), 1);
  EXPECT_EQ(e2e::JournalOf("外部接口_信息框"),
            (std::vector<std::string>{"外部接口_信息框\t" + std::to_string(conn) + "\t001_006_00047\t"}));

  // Recipient b needs this row with '1' for the next call to answer 3, which the interface text
  // names as success.
  e2e::Exec("INSERT INTO gxsz (`员工编号`,`短消息方式`) VALUES ('b','1')");
  EXPECT_EQ(dll().notify(conn, nullptr, "b", nullptr, nullptr, "006", "M1", 7), 3);
  // A null sender is stored as an empty string and the single recipient gets a comma on both
  // sides. Null content ends up as one zero byte, which HEX shows as 00.
  EXPECT_EQ(e2e::Rows("SELECT `发送人`, `收件人`, HEX(`内容`) FROM dxx_ts"),
            (std::vector<std::vector<std::string>>{{"", ",b,", "00"}}));

  // Without an open window destroy has nothing to do, and a second call in a row must be as quiet
  // as the first.
  e2e::ClearJournal();
  dll().destroy();
  dll().destroy();
  EXPECT_TRUE(e2e::Journal().empty());
}

}  // namespace
