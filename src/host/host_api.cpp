// Resolution of the host's routines by GBK name and the safe calls over them.
#include "host/host_api.h"

namespace host {

const char kWrong[] = "{wrong}";
const char kModuleVersion[] = "2.0.00.07.0116";

namespace {

const char kDxxTs[] = "dxx_ts";

std::string Copy(const char* text) { return text ? std::string(text) : std::string(); }

template <typename Fn>
void Find(const DynLib& dynlib, Handle library, const char* name, Fn& slot) {
  if (library != 0) slot = reinterpret_cast<Fn>(dynlib.find(library, name));
}

}  // namespace

void Resolve(Host& host, const DynLib& dynlib) {
  if (host.resolved) return;
  host.resolved = true;
  Routines& r = host.r;
  const Handle base = dynlib.openHostLibrary("hostbase.dll");
  Find(dynlib, base, "外部接口_错误报告", r.errorReport);
  Find(dynlib, base, "外部接口_开始事务", r.beginTransaction);
  Find(dynlib, base, "外部接口_回滚事务", r.rollbackTransaction);
  Find(dynlib, base, "外部接口_保存事务", r.commitTransaction);
  Find(dynlib, base, "外部接口_日志报告", r.logReport);
  const Handle common = dynlib.openHostLibrary("hostcommon.dll");
  Find(dynlib, common, "外部接口_信息框", r.messageBox);
  Find(dynlib, common, "外部接口_单项查询", r.singleQuery);
  Find(dynlib, common, "外部接口_取服务器时间", r.serverTime);
  Find(dynlib, common, "外部接口_执行语句", r.execute);
  Find(dynlib, common, "外部接口_取mysql错误", r.mysqlError);
  Find(dynlib, common, "外部接口_多项查询", r.multiQuery);
  Find(dynlib, common, "外部接口_版本需求检查", r.versionCheck);
  const Handle util = dynlib.openHostLibrary("hostutil.dll");
  Find(dynlib, util, "外部接口_取配置", r.getConfig);
  const Handle theme = dynlib.openHostLibrary("hosttheme.dll");
  Find(dynlib, theme, "外部接口_界面色_取背景颜色", r.themeBackground);
  Find(dynlib, theme, "外部接口_界面色_取边框颜色", r.themeBorder);
  static const char* const kPictureRoutines[6] = {
      "外部接口_界面色_取提醒正常按钮图片",     "外部接口_界面色_取提醒点燃按钮图片",
      "外部接口_界面色_取提醒禁止按钮图片",     "外部接口_界面色_取主程序正常小按钮图片",
      "外部接口_界面色_取主程序点燃小按钮图片", "外部接口_界面色_取主程序禁止小按钮图片"};
  for (int i = 0; i < 6; ++i) Find(dynlib, theme, kPictureRoutines[i], r.themePicture[i]);
}

void Report(const Host& h, const char* location, const std::string& employee) {
  if (h.r.errorReport) h.r.errorReport(location, employee.c_str(), kModuleVersion);
}

void Message(const Host& h, Handle connection, const char* code, const std::string& extra) {
  if (h.r.messageBox) h.r.messageBox(connection, code, extra.c_str());
}

std::string SingleQuery(const Host& h, Handle connection, const std::string& statement, const char* column) {
  if (!h.r.singleQuery) return kWrong;
  return Copy(h.r.singleQuery(connection, statement.c_str(), column));
}

std::string ServerTime(const Host& h, Handle connection) {
  return h.r.serverTime ? Copy(h.r.serverTime(connection)) : std::string(kWrong);
}

std::int32_t Execute(const Host& h, Handle connection, const std::string& statement) {
  return h.r.execute ? h.r.execute(connection, statement.c_str()) : 0;
}

std::string MysqlError(const Host& h, Handle connection) {
  return h.r.mysqlError ? Copy(h.r.mysqlError(connection)) : std::string();
}

Handle MultiQuery(const Host& h, Handle connection, const std::string& statement) {
  return h.r.multiQuery ? h.r.multiQuery(connection, statement.c_str()) : 0;
}

std::int32_t VersionCheck(const Host& h, Handle connection, const std::string& requirements) {
  return h.r.versionCheck ? h.r.versionCheck(connection, requirements.c_str()) : 0;
}

std::string GetConfig(const Host& h, Handle connection, const char* key, const char* text) {
  return h.r.getConfig ? Copy(h.r.getConfig(connection, key, text)) : std::string();
}

void BeginTransaction(const Host& h, Handle connection) {
  if (h.r.beginTransaction) h.r.beginTransaction(connection, kDxxTs);
}

void RollbackTransaction(const Host& h, Handle connection) {
  if (h.r.rollbackTransaction) h.r.rollbackTransaction(connection, kDxxTs);
}

void CommitTransaction(const Host& h, Handle connection) {
  if (h.r.commitTransaction) h.r.commitTransaction(connection, kDxxTs);
}

void LogReport(const Host& h, Handle connection, const std::string& employee, const std::string& text) {
  if (h.r.logReport) h.r.logReport(connection, employee.c_str(), "012", "00007", text.c_str());
}

bool ThemeBackground(const Host& h, std::uint32_t& colour) {
  if (!h.r.themeBackground) return false;
  colour = h.r.themeBackground();
  return true;
}

bool ThemeBorder(const Host& h, std::uint32_t& colour) {
  if (!h.r.themeBorder) return false;
  colour = h.r.themeBorder();
  return true;
}

std::string ThemePicturePath(const Host& h, ThemePicture which) {
  return h.r.themePicture[which] ? Copy(h.r.themePicture[which]()) : std::string();
}

}  // namespace host
