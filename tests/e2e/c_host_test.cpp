// The C header a host developer gets, include/mod_remind.h: it names and types the five exports as
// the contract does, and a plain C host built on it alone posts, opens and destroys the window.
#include <windows.h>

#include <cstring>
#include <type_traits>

#include "e2e/child_process.h"
#include "e2e/e2e_support.h"
#include "mod_remind.h"

namespace {

// The header is written for people; the contract is what the module is built from.
static_assert(std::is_same_v<decltype(contract::ModuleExports::remind), mod_remind_remind_fn>);
static_assert(std::is_same_v<decltype(contract::ModuleExports::notify), mod_remind_notify_fn>);
static_assert(std::is_same_v<decltype(contract::ModuleExports::destroy), mod_remind_destroy_fn>);
static_assert(std::is_same_v<decltype(contract::ModuleExports::versionInfo), mod_remind_info_fn>);
static_assert(std::is_same_v<decltype(contract::ModuleExports::interfaceInfo), mod_remind_info_fn>);

TEST(CHeader, NamesAndOrdinalsAreTheContracts) {
  struct Name {
    const char* header;
    const char* contract;
    int headerOrdinal, contractOrdinal;
  };
#define C_HEADER_ORDINAL(name, member, symbol, ordinal, result, parameters) constexpr int member##Ordinal = ordinal;
  REMIND_MODULE_EXPORTS(C_HEADER_ORDINAL)
#undef C_HEADER_ORDINAL
  // clang-format off
  const Name names[] = {
      {MOD_REMIND_NAME_REMIND, contract::exportName::remind, MOD_REMIND_ORDINAL_REMIND, remindOrdinal},
      {MOD_REMIND_NAME_NOTIFY, contract::exportName::notify, MOD_REMIND_ORDINAL_NOTIFY, notifyOrdinal},
      {MOD_REMIND_NAME_DESTROY, contract::exportName::destroy, MOD_REMIND_ORDINAL_DESTROY, destroyOrdinal},
      {MOD_REMIND_NAME_VERSION_INFO, contract::exportName::versionInfo, MOD_REMIND_ORDINAL_VERSION_INFO,
       versionInfoOrdinal},
      {MOD_REMIND_NAME_INTERFACE_INFO, contract::exportName::interfaceInfo, MOD_REMIND_ORDINAL_INTERFACE_INFO,
       interfaceInfoOrdinal},
  };
  // clang-format on
  for (const Name& n : names) {
    EXPECT_STREQ(n.header, n.contract);
    EXPECT_EQ(n.headerOrdinal, n.contractOrdinal) << n.contract;
  }
}

class CHostTest : public e2e::E2eTest {};

TEST_F(CHostTest, CallsAllFiveExportsThroughTheHeader) {
  e2e::Exec("INSERT INTO gxsz (`员工编号`,`短消息方式`) VALUES ('b','1')");
  const testdb::Settings s = testdb::ReadSettings();
  const e2e::Outcome run =
      e2e::RunProgram(L"c_host.exe", {s.host, std::to_string(s.port), s.user, e2e::DatabaseName(), "a", "b"});
  EXPECT_EQ(run.status, 0u) << run.out << run.err;
  // A C program's standard output is in text mode: CR LF.
  EXPECT_EQ(run.out, "version info: " + std::to_string(std::strlen(dll().versionInfo())) + " bytes\r\n" +
                         "interface info: " + std::to_string(std::strlen(dll().interfaceInfo())) + " bytes\r\n" +
                         "notify: 3\r\nremind: a window\r\ndestroy: the window is gone\r\n");
  EXPECT_EQ(e2e::Rows("SELECT `收件人`, `类型`, `菜单编号`, `目标id`, `内容`, `删除人员` FROM dxx_ts"),
            (std::vector<std::vector<std::string>>{{",b,", "006", "M1", "42", "from a C host", ""}}));
}

}  // namespace
