// The row-life rule of an acknowledgement: delete once every recipient has acknowledged, otherwise
// list the employee in 删除人员. The lists are walked in place and the acknowledged items counted
// in a flat hash table, so the last of 100,000 recipients costs little more than reading the lists.
#include "window/ack_rule.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "db/comma_list.h"

namespace window {

namespace {

// The items of a ,a,b, list, in order, as db::SplitCommaList makes them, without copying.
template <typename Fn>
void ForEachItem(std::string_view list, Fn fn) {
  const char* start = list.data();
  const char* const end = start + list.size();
  for (const char* at = start; at != end; ++at) {
    if (*at != ',') continue;
    fn(std::string_view(start, static_cast<std::size_t>(at - start)));
    start = at + 1;
  }
  if (start != end) fn(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// How often each non-empty item stands in a list: an open-addressing table of small slots that
// point into the list itself, never more than half full, so a lookup touches little memory.
class ItemCounts {
 public:
  explicit ItemCounts(std::string_view list) : list_(list) {
    const std::size_t items = static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')) + 1;
    std::size_t capacity = 16;
    while (capacity < 2 * items) capacity <<= 1;
    slots_.resize(capacity);
    ForEachItem(list, [this](std::string_view item) {
      if (item.empty()) return;
      Slot& slot = slots_[Find(item)];
      slot.offset = static_cast<std::uint32_t>(item.data() - list_.data());
      ++slot.count;
    });
  }
  std::int64_t Of(std::string_view item) const { return slots_[Find(item)].count; }

 private:
  struct Slot {
    std::uint32_t offset = 0, count = 0;  // count 0: free
  };
  // The item at offset runs to the next comma or the end of the list.
  bool Holds(const Slot& slot, std::string_view item) const {
    const std::size_t end = slot.offset + item.size();
    return end <= list_.size() && (end == list_.size() || list_[end] == ',') &&
           list_.compare(slot.offset, item.size(), item) == 0;
  }
  std::size_t Find(std::string_view item) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Hash(item) & mask;
    while (slots_[at].count != 0 && !Holds(slots_[at], item)) at = (at + 1) & mask;
    return at;
  }
  // FNV-1a, inline: the items are short, and a call per item would cost more than the hashing.
  static std::size_t Hash(std::string_view item) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : item) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
  }
  std::string_view list_;
  std::vector<Slot> slots_;
};

// Matches of the recipients against the acknowledged items and the employee about to be added.
std::int64_t Matches(std::string_view recipients, const ItemCounts& acknowledged, std::string_view added) {
  std::int64_t matches = 0;
  ForEachItem(recipients, [&](std::string_view item) {
    if (!item.empty()) matches += acknowledged.Of(item) + (item == added ? 1 : 0);
  });
  return matches;
}

std::int64_t CountNonEmpty(std::string_view list) {
  std::int64_t count = 0;
  ForEachItem(list, [&count](std::string_view item) { count += item.empty() ? 0 : 1; });
  return count;
}

// ",E," splits into "" and E: the employee is the only recipient. The empty first item keeps
// "x,E", written by others without the enclosing commas, from passing for it and losing x's reminder.
bool SoleRecipient(std::string_view recipients, const std::string& employee) {
  if (employee.find(',') != std::string::npos) return false;  // it would split into more items
  return recipients == "," + employee + "," || recipients == "," + employee;
}

// db::IsMember without copying a list that may run to megabytes.
bool Listed(std::string_view list, const std::string& employee) {
  if (employee.empty() || employee.find(',') != std::string::npos) return db::IsMember(std::string(list), employee);
  bool listed = false;
  ForEachItem(list, [&](std::string_view item) { listed = listed || item == employee; });
  return listed;
}

}  // namespace

std::int64_t CountMatches(const std::string& recipients, const std::string& acknowledged) {
  return Matches(recipients, ItemCounts(acknowledged), std::string_view());
}

RowChange DecideRowChange(const std::string& recipients, const std::string& acknowledgedText,
                          const std::string& employee) {
  if (SoleRecipient(recipients, employee)) return {RowChange::kDelete, "", false};
  // Acknowledged already, from another window or workstation since this one loaded the row:
  // listing the employee twice would count twice and could delete the row before the others saw it.
  if (Listed(acknowledgedText, employee)) return {RowChange::kKeep, "", false};
  // The first acknowledgement only marks the row, without counting.
  if (acknowledgedText.empty()) return {RowChange::kMark, "," + employee + ",", false};
  // A list written elsewhere may lack its closing comma ("a", ",a"): without one the employee
  // would run into the last entry and both acknowledgements would be lost.
  const std::string separator = acknowledgedText.back() == ',' ? "" : ",";
  // Duplicates count every time they match, so the counts can pass each other without meeting;
  // then the row keeps being marked rather than deleted.
  if (Matches(recipients, ItemCounts(acknowledgedText), employee) == CountNonEmpty(recipients))
    return {RowChange::kDelete, "", true};
  return {RowChange::kMark, acknowledgedText + separator + employee + ",", true};
}

}  // namespace window
