// The design-time layout of the reminder window, as data: the platform builds the real
// controls from it and the headless ui keeps it for tests.
#include "window/layout.h"

namespace window {
namespace {

// Packs red into the lowest byte, green into the next and blue into the third: Rgb(236, 233, 216)
// gives 0xD8E9EC. Nothing is masked, so a component above 255 would spill into its neighbour.
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
constexpr std::uint32_t kBlack = Rgb(0, 0, 0);
constexpr std::uint32_t D = kDefaultColour;

// The table rows hold the addresses of these fonts, so both need static storage.
const FontDesc kHeaderFont = {-21, 0, 0, 0, 700, 0, 0, 0, 134, 3, 2, 1, 2, "宋体"};
const FontDesc kButtonFont = {-12, 0, 0, 0, 400, 0, 0, 0, 134, 3, 2, 1, 2, "宋体"};

// CloseCaption(kCountdownFirstCaption), made while compiling so the table stays plain data.
struct StartCaption {
  char text[sizeof kCloseCaptionPrefix + 12] = {};
  constexpr StartCaption() {
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < sizeof kCloseCaptionPrefix; ++i) text[at++] = kCloseCaptionPrefix[i];
    char digits[11] = {};
    int count = 0;
    for (int left = kCountdownFirstCaption; left > 0; left /= 10) digits[count++] = static_cast<char>('0' + left % 10);
    while (count > 0) text[at++] = digits[--count];
    text[at] = ')';
  }
};
// The close button's row points into this object, so it must outlive the table; a temporary would
// leave that pointer dangling.
constexpr StartCaption kStartCaption{};

// clang-format off
#define PAGING_LOOKS {Rgb(236, 233, 216), Rgb(255, 252, 235), Rgb(236, 233, 216)}
#define DEFAULT_LOOKS {D, D, D}

}  // namespace

// Sizes and positions here are unscaled: Load passes them through ScaledTo with the screen's dpi.
// The title stays until ShowReminderType meets a type it knows.
const WindowLayout kWindowLayout = {50, 50, 293, 191, "请查看xxx"};

// Shape boxes come first: they lie beneath every other control.
const ControlLayout kControls[] = {
  // id, kind, container, left, top, width, height, text, font, textColour, background, border,
  // looks, tooltip, visible, focusable, handCursor, timerInterval[, labelledBy]
  {kShape1, ControlKind::ShapeBox, kWindow, -1, 0, 288, 132, nullptr, nullptr, kBlack, D, D, DEFAULT_LOOKS, nullptr, true, false, false, 0},
  {kShape3, ControlKind::ShapeBox, kShape1, 5, 34, 271, 79, nullptr, nullptr, kBlack, D, D, DEFAULT_LOOKS, nullptr, true, false, false, 0},
  {kHeaderLabel, ControlKind::TransparentLabel, kWindow, 6, 8, 59, 24, "提醒：", &kHeaderFont, Rgb(0, 0, 255), D, D, DEFAULT_LOOKS, nullptr, true, false, false, 0},
  {kSenderLabel, ControlKind::Label, kWindow, 67, 14, 89, 20, "来自：", nullptr, kBlack, D, D, DEFAULT_LOOKS, nullptr, true, false, false, 0},
  {kCountLabel, ControlKind::Label, kWindow, 153, 14, 101, 20, "总共\\当前：100条", nullptr, kBlack, D, D, DEFAULT_LOOKS, nullptr, true, false, false, 0},
  {kContentEdit, ControlKind::EditBox, kShape3, 2, 2, 268, 75, "内容：", nullptr, kBlack, Rgb(255, 255, 255), D, DEFAULT_LOOKS, nullptr, true, true, true, 0, kContentCaption},
  {kContentCaption, ControlKind::TransparentLabel, kShape1, 7, 44, 41, 16, "内容：", nullptr, kBlack, D, D, DEFAULT_LOOKS, nullptr, false, false, false, 0},
  {kTimeLabel, ControlKind::Label, kShape1, 7, 114, 202, 20, "请查看xxx", nullptr, kBlack, D, D, DEFAULT_LOOKS, nullptr, true, false, false, 0},
  {kAllCheck, ControlKind::CheckBox, kShape1, 211, 114, 72, 20, "全知道了", nullptr, kBlack, D, D, DEFAULT_LOOKS, nullptr, true, true, false, 0},
  {kTimer, ControlKind::Timer, kShape1, 0, 0, 0, 0, nullptr, nullptr, kBlack, D, D, DEFAULT_LOOKS, nullptr, false, false, false, 1000},
  {kFirstButton, ControlKind::PictureButton, kWindow, 4, 138, 40, 20, "首条", nullptr, kBlack, D, D, PAGING_LOOKS, nullptr, true, true, false, 0},
  {kPrevButton, ControlKind::PictureButton, kWindow, 47, 138, 40, 20, "上条", nullptr, kBlack, D, D, PAGING_LOOKS, nullptr, true, true, false, 0},
  {kNextButton, ControlKind::PictureButton, kWindow, 90, 138, 40, 20, "下条", nullptr, kBlack, D, D, PAGING_LOOKS, nullptr, true, true, false, 0},
  {kLastButton, ControlKind::PictureButton, kWindow, 133, 138, 40, 20, "尾条", nullptr, kBlack, D, D, PAGING_LOOKS, nullptr, true, true, false, 0},
  {kAckButton, ControlKind::PictureButton, kWindow, 176, 138, 40, 20, "知道了", &kButtonFont, kBlack, D, D, DEFAULT_LOOKS, "下次不再提醒", true, true, false, 0},
  {kCloseButton, ControlKind::PictureButton, kWindow, 220, 138, 55, 20, kStartCaption.text, &kButtonFont, kBlack, D, D, DEFAULT_LOOKS, "关闭，下次继续提醒", true, true, false, 0},
};
// clang-format on
const int kControlCount = sizeof(kControls) / sizeof(kControls[0]);

}  // namespace window
