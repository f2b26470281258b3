// The reminder types and the names of the host modules they come from, as the window title
// shows them. Looked up from the top; the first equal code wins.
#include <string>

#include "window/window_routines.h"

namespace window {

// clang-format off
const ModuleType kModuleTypeTable[] = {
    {"003", "人事管理"},
    {"004_02", "公共通讯录"},
    {"004_01", "个人通讯录"},
    {"006", "内部邮件"},
    {"007", "下发通知单"},
    {"008", "日程提醒"},
    {"009", "公告"},
    {"010", "新闻"},
    {"012", "短消息"},
    {"021", "资金申请"},
    {"028_01", "车辆使用管理"},
    {"028_02", "车辆使用申请"},
    {"060_a01", "进销存_采购_进货退回"},
    {"060_a02", "进销存_采购_进货结算"},
    {"060_a03", "进销存_采购_预付单"},
    {"060_a04", "进销存_采购_进货订单"},
    {"060_a05", "进销存_采购_进货开票"},
    {"060_a06", "进销存_采购_进货审核"},
    {"060_b01", "进销存_销售_销售开票"},
    {"060_b02", "进销存_销售_销售审核"},
    {"060_b03", "进销存_销售_销售结算"},
    {"060_b04", "进销存_销售_销售订单"},
    {"060_b05", "进销存_销售_销售退回"},
    {"060_b06", "进销存_销售_销售预收单"},
    {"060_c01", "进销存_库存管理_组装零件表"},
    {"060_c02", "进销存_库存管理_组装管理"},
    {"060_c03", "进销存_库存管理_拆装管理"},
    {"060_c07", "进销存_库存管理_仓库管理"},
    {"060_c05", "进销存_库存管理_商品入库"},
    {"060_c06", "进销存_库存管理_商品出库"},
    {"060_c08", "进销存_库存管理_商品调价"},
    {"060_c09", "进销存_库存管理_商品调拨"},
    {"060_c10", "进销存_库存管理_商品借入"},
    {"060_c11", "进销存_库存管理_商品借出"},
    {"060_c12", "进销存_库存管理_借入归还"},
    {"060_c13", "进销存_库存管理_借出归还"},
    {"061", "项目管理"},
    {"082", "资金入帐"},
};
// clang-format on
static_assert(sizeof(kModuleTypeTable) / sizeof(kModuleTypeTable[0]) == kModuleTypeCount, "38 reminder types");

const char* ModuleNameOfType(const std::string& type) {
  for (const ModuleType& row : kModuleTypeTable)
    if (type == row.code) return row.name;
  return nullptr;
}

}  // namespace window
