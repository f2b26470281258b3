// The row-life rule of an acknowledgement: delete once every recipient has acknowledged, otherwise
// list the employee in 删除人员. Counting goes through a hash of the acknowledged items, so the last
// of 100,000 recipients costs what reading the lists costs.
#include "window/ack_rule.h"

#include <unordered_map>

#include "db/comma_list.h"

namespace window {

namespace {

std::int64_t CountNonEmpty(const std::vector<std::string>& items) {
  std::int64_t count = 0;
  for (const std::string& item : items) count += item.empty() ? 0 : 1;
  return count;
}

}  // namespace

std::int64_t CountMatches(const std::vector<std::string>& recipients, const std::vector<std::string>& acknowledged) {
  std::unordered_map<std::string, std::int64_t> times;
  times.reserve(acknowledged.size());
  for (const std::string& item : acknowledged)
    if (!item.empty()) ++times[item];
  std::int64_t matches = 0;
  for (const std::string& recipient : recipients) {
    if (recipient.empty()) continue;
    const auto found = times.find(recipient);
    if (found != times.end()) matches += found->second;
  }
  return matches;
}

RowChange DecideRowChange(const std::string& recipientsText, const std::string& acknowledgedText,
                          const std::string& employee) {
  const std::vector<std::string> recipients = db::SplitCommaList(recipientsText);
  // ",E," splits into "" and E: the employee is the only recipient. The empty first item keeps
  // "x,E", written by others without the enclosing commas, from passing for it and losing x's reminder.
  if (recipients.size() == 2 && recipients[0].empty() && recipients[1] == employee) return {RowChange::kDelete, "", false};
  // Acknowledged already, from another window or workstation since this one loaded the row:
  // listing the employee twice would count twice and could delete the row before the others saw it.
  if (db::IsMember(acknowledgedText, employee)) return {RowChange::kKeep, "", false};
  // The first acknowledgement only marks the row, without counting.
  if (acknowledgedText.empty()) return {RowChange::kMark, "," + employee + ",", false};
  std::vector<std::string> acknowledged = db::SplitCommaList(acknowledgedText);
  acknowledged.push_back(employee);
  // A list written elsewhere may lack its closing comma ("a", ",a"): without one the employee
  // would run into the last entry and both acknowledgements would be lost.
  const std::string separator = acknowledgedText.back() == ',' ? "" : ",";
  // Duplicates count every time they match, so the counts can pass each other without meeting;
  // then the row keeps being marked rather than deleted.
  if (CountMatches(recipients, acknowledged) == CountNonEmpty(recipients)) return {RowChange::kDelete, "", true};
  return {RowChange::kMark, acknowledgedText + separator + employee + ",", true};
}

}  // namespace window
