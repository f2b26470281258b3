// What one employee's acknowledgement makes of a row's two lists, as pure text work, so that the
// one-row and the all-rows paths agree and the counting can be checked on lists of any size.
#pragma once
#include <cstdint>
#include <string>

namespace window {

struct RowChange {
  enum Kind { kKeep, kDelete, kMark } kind = kKeep;
  std::string acknowledged;  // 删除人员's new text, for kMark
  bool counted = false;  // decided by counting recipients against acknowledgements
};

// recipients and acknowledged are the row's 收件人 and 删除人员 as read.
RowChange DecideRowChange(const std::string& recipients, const std::string& acknowledged, const std::string& employee);

// Over two ,a,b, lists: every non-empty recipient item counts once for each non-empty
// acknowledged item equal to it (an employee listed twice matches twice). Linear in their lengths.
std::int64_t CountMatches(const std::string& recipients, const std::string& acknowledged);

}  // namespace window
