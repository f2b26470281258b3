// Byte for byte what the host expects: CR LF after every line, the last one included.
#include "boundary/module_info.h"

#include "contract/version.h"

namespace module_info {

namespace {

// Reads length decimal digits from start, for the compile-time check below: with "12" at position
// 4, Field(text, 4, 2) goes from 1 to 1 * 10 + 2 = 12. The positions used there fix the text's
// layout as one digit, one digit, two digits, two digits, with a single separator between them.
constexpr int Field(const char* text, int start, int length) {
  int value = 0;
  for (int i = start; i < start + length; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The resource's numbers and the text must name one version.
static_assert(Field(REMIND_VERSION_TEXT, 0, 1) == REMIND_VERSION_MAJOR &&
                  Field(REMIND_VERSION_TEXT, 2, 1) == REMIND_VERSION_MINOR &&
                  Field(REMIND_VERSION_TEXT, 4, 2) == REMIND_VERSION_BUILD &&
                  Field(REMIND_VERSION_TEXT, 7, 2) == REMIND_VERSION_REVISION,
              "REMIND_VERSION_TEXT and the version numbers disagree");

}  // namespace

std::string VersionText() {
  // The macros are joined to their neighbours as adjacent string literals, so each must expand to
  // a literal and not to a number.
  return "模块编号：" REMIND_MODULE_NUMBER
         "\r\n"
         "模块名称：" REMIND_MODULE_NAME
         "\r\n"
         "模块版本：" REMIND_VERSION_TEXT
         "\r\n"
         "发布日期：" REMIND_RELEASE_DATE
         "\r\n"
         "作者姓名：提醒模块开发组\r\n"
         "邮政编码：000000\r\n"
         "通信地址：无\r\n"
         "电话号码：无\r\n"
         "传真号码：无\r\n"
         "电子信箱：无\r\n"
         "主页地址：无\r\n"
         "其它信息：祝您一帆风顺，心想事成！\r\n";
}

// Kept by hand: a change to the parameters or answers of these three exports in the contract must
// be repeated here, as no check compares them.
std::string InterfaceText() {
  return ".版本 2\r\n"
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
}

}  // namespace module_info
