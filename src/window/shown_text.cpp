// The content's cut: only what the window shows is cut, the row keeps its content.
#include "window/shown_text.h"

namespace window {

std::string ShownContent(const std::string& content) {
  if (content.size() <= kShownContentBytes) return content;
  std::size_t cut = 0;
  for (std::size_t end = NextCharEnd(content, 0); end <= kShownContentBytes; end = NextCharEnd(content, end)) cut = end;
  return content.substr(0, cut) + "\n……（内容过长，只显示了前 " + std::to_string(cut) + " 字节，全文共 " +
         std::to_string(content.size()) + " 字节）";
}

}  // namespace window
