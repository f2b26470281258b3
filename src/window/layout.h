// The reminder window as designed: its settings and its sixteen named controls with stable ids.
// Screen readers, UI automation and the end-to-end tests find controls by these ids.
#pragma once

#include <string>

#include "layout/layout_types.h"

namespace window {

enum ControlId : int {
  kWindow = 0,
  kShape1 = 1001,  // 外形框1
  kHeaderLabel,  // 透明标签1 "提醒："
  kSenderLabel,  // 标签_原自
  kCountLabel,  // 标签_条数
  kShape3,  // 外形框3
  kContentEdit,  // 编辑框1
  kContentCaption,  // 标签_内容, hidden for good
  kTimeLabel,  // 透明标签5
  kAllCheck,  // 选择框1 "全知道了"
  kTimer,  // 时钟1
  kFirstButton,  // 超级按钮_首条
  kPrevButton,  // 超级按钮_上条
  kNextButton,  // 超级按钮_下条
  kLastButton,  // 超级按钮_尾条
  kAckButton,  // 超级按钮_知道
  kCloseButton,  // 超级按钮_关闭
};

// A window left alone goes kCountdownSeconds after it opened. The close button's caption is the
// prefix, a number and ")": the number starts one above the seconds and drops by one a second, and
// the window goes as it reaches 1, so 关闭(1) is never seen. The layout's caption is the first.
inline constexpr int kCountdownSeconds = 14;
inline constexpr int kCountdownFirstCaption = kCountdownSeconds + 1;
inline constexpr char kCloseCaptionPrefix[] = "关闭(";
inline std::string CloseCaption(int seconds) { return kCloseCaptionPrefix + std::to_string(seconds) + ")"; }

extern const WindowLayout kWindowLayout;
extern const ControlLayout kControls[];
extern const int kControlCount;

}  // namespace window
