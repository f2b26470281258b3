// The recipient filter in set-based queries. The distinct items go out in runs, each run in one
//   select `员工编号`, `短消息方式` from gxsz where `员工编号` in (E(item), ...)
// whose rows are exactly those comparing equal to some item of the run under the column's own
// comparison, so every row the per-item query would see for an item of the run is among them;
// for everybody the whole table is read instead, a superset of those rows. An item's rows are
// then the rows with its very bytes, unless a collation twin is about: an item without such rows
// that still compares equal to some row, or an item whose number the table holds in two byte
// forms or more (found by grouping rows under the column's comparison). Twins only matter when
// the rows disagree, and a unique key on the whole column rules out the second kind, so that
// grouping is only sent when the key is missing. Items touched by a twin, and an item whose own
// rows disagree (their order is the server's), are asked the per-item query, once each; all
// others are decided from the rows. A host without the multi-row query gets the per-item query
// for every distinct item.
#include "posting/recipient_filter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "db/comma_list.h"
#include "db/escape.h"
#include "db/result_set.h"
#include "db/schema.h"
#include "db/statement.h"
#include "posting/posting_statements.h"

namespace posting {

namespace {

using db::col::kEmployeeNo;
using db::col::kMessageMode;
using Indexes = std::vector<std::size_t>;

bool IsOn(const char* mode) { return std::strcmp(mode, "1") == 0; }

// The filter's statements for a run's list of quoted items.
std::string RowsQuery(const std::string& in) {
  return db::Fill(sql::kModesIn, {kEmployeeNo, kMessageMode, kEmployeeNo, in});
}
std::string MatchQuery(const std::string& in) { return db::Fill(sql::kAnyIn, {kEmployeeNo, kEmployeeNo, in}); }
std::string TwinQuery(const std::string& in) {
  return db::Fill(sql::kTwinRowsIn, {kEmployeeNo, kEmployeeNo, kEmployeeNo, kEmployeeNo, in, kEmployeeNo, kEmployeeNo});
}

// What is known of an item from the rows that hold its very bytes.
struct Seen {
  bool any = false;
  bool on = false;
  bool mixed = false;  // rows that disagree
};

// What one read of rows showed beyond each item's own rows.
struct Sight {
  bool agree = true;  // every row has the same 短消息方式
  bool strangers = false;  // rows no item of the scope holds byte for byte: twins, or others' rows
  bool any = false;
};

// The distinct items by their bytes, in one flat array probed linearly: a list of every employee
// makes hundreds of thousands of lookups, and a node per item cost more in cache misses than the
// queries took. No list holds 2^32 items (a statement could not carry it).
class ItemIndex {
 public:
  explicit ItemIndex(const std::vector<std::string_view>& keys) : keys_(keys) {}

  void Reserve(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    slots_.assign(capacity, Slot());
  }
  // The index of key, or npos.
  std::size_t Find(std::string_view key) const {
    const std::size_t hash = std::hash<std::string_view>()(key);
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      const Slot& slot = slots_[at];
      if (slot.item == 0) return kNone;
      if (slot.hash == static_cast<std::uint32_t>(hash) && keys_[slot.item - 1] == key) return slot.item - 1;
    }
  }
  // The index of key, which takes index next when it is new (true).
  std::pair<std::size_t, bool> Add(std::string_view key, std::size_t next) {
    const std::size_t hash = std::hash<std::string_view>()(key);
    for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
      Slot& slot = slots_[at];
      if (slot.item == 0) {
        slot = Slot{static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(next + 1)};
        return {next, true};
      }
      if (slot.hash == static_cast<std::uint32_t>(hash) && keys_[slot.item - 1] == key) return {slot.item - 1, false};
    }
  }
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t item = 0;  // index + 1; 0: empty
  };
  std::size_t Mask() const { return slots_.size() - 1; }

  const std::vector<std::string_view>& keys_;
  std::vector<Slot> slots_;
};

class Filter {
 public:
  Filter(const host::Host& host, ConnectionHandle connection, const db::Session& session, std::size_t maxStatementBytes)
      : host_(host),
        connection_(connection),
        session_(session),
        maxStatementBytes_(session.maxPacket ? maxStatementBytes : std::min(maxStatementBytes, kMaxStatementBytes)) {}
  Filter(const Filter&) = delete;  // index_ refers to items_
  Filter& operator=(const Filter&) = delete;

  // The distinct non-empty items of list, and for each item of the list its distinct index.
  void Take(const std::string& list) {
    parts_ = db::SplitCommaList(list);
    index_.Reserve(parts_.size());
    order_.reserve(parts_.size());
    for (const std::string& item : parts_) {
      if (item.empty()) continue;
      const auto found = index_.Add(item, items_.size());
      if (found.second) items_.push_back(item);
      order_.push_back(found.first);
    }
    on_.assign(items_.size(), false);
    seen_.assign(items_.size(), Seen());
    scope_.assign(items_.size(), 0);
    literals_.resize(items_.size());
  }

  bool DecideAll(RowsFrom from) {
    Indexes all(items_.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    if (!host_.r.multiQuery) return AskEach(all);
    if (from == RowsFrom::WholeTable) return DecideWholeTable(all);
    // The longest statement around a run's list: the twin check's, or the rows' query.
    for (const Indexes& run : Runs(all, std::max(TwinQuery("").size(), RowsQuery("").size())))
      if (!DecideRun(run)) return false;
    return true;
  }

  std::string Kept() const {
    std::size_t length = 0;
    for (const std::size_t i : order_) length += on_[i] ? items_[i].size() + 1 : 0;
    std::string kept;
    kept.reserve(length);
    for (const std::size_t i : order_)
      if (on_[i]) kept.append(",").append(items_[i]);
    return kept;
  }

 private:
  // which in consecutive runs, each run's list making, with frame bytes of statement around it,
  // a statement the server takes; an item too long for any run goes alone.
  std::vector<Indexes> Runs(const Indexes& which, std::size_t frame) {
    std::vector<Indexes> runs;
    std::size_t length = frame;
    for (const std::size_t i : which) {
      if (runs.empty() || !Fits(length + 1 + Literal(i).size())) {
        runs.emplace_back();
        length = frame;
      }
      length += (runs.back().empty() ? 0 : 1) + Literal(i).size();  // the comma goes between items
      runs.back().push_back(i);
    }
    return runs;
  }

  bool Fits(std::size_t length) const { return length <= maxStatementBytes_ && db::FitsInPacket(session_, length); }

  // Quoted when first needed: reading the whole table leaves most items unquoted.
  const std::string& Literal(std::size_t i) {
    if (literals_[i].empty()) literals_[i] = db::Quoted(session_, std::string(items_[i]));
    return literals_[i];
  }

  std::string InList(const Indexes& run) {
    std::string list;
    for (const std::size_t i : run) list.append(list.empty() ? "" : ",").append(Literal(i));
    return list;
  }

  // Hands each row a multi-row query answers to take(number, on); false when it failed.
  template <class Take>
  bool Fetch(const std::string& statement, Take take) const {
    const db::ResultsOwner results(host::MultiQuery(host_, connection_, statement));
    if (!results.get()) return false;
    const std::int32_t count = db::RowCount(results.get());
    std::string number, mode;
    for (std::int32_t i = 0; i < count; ++i) {
      number.clear();  // unreadable: matches no item
      mode.clear();
      db::ReadField(results.get(), kEmployeeNo, number);
      db::ReadField(results.get(), kMessageMode, mode);
      take(number, IsOn(mode.c_str()));  // as the single-value query, which stops at a NUL
      db::NextRow(results.get());
    }
    return true;
  }

  bool AnyRow(const std::string& statement, bool& any) const {
    any = false;
    return Fetch(statement, [&any](const std::string&, bool) { any = true; });
  }

  // The per-item query, for items the rows cannot decide.
  bool AskEach(const Indexes& which) {
    for (const std::size_t i : which) {
      const host::QueryAnswer mode = host::SingleQuery(
          host_, connection_, db::Fill(sql::kModeOf, {kMessageMode, kEmployeeNo, Literal(i)}), kMessageMode);
      if (!mode) return false;
      on_[i] = IsOn(mode->c_str());
    }
    return true;
  }

  // Reads rows into seen_ for the items of scope; only an item of scope owns a row, since a row
  // with another run's bytes may still be a twin of an item of this one.
  bool Read(const std::string& statement, const Indexes& scope, Sight& sight) {
    ++scopeMark_;
    for (const std::size_t i : scope) scope_[i] = scopeMark_;
    bool firstOn = false;
    return Fetch(statement, [&](const std::string& number, bool on) {
      if (!sight.any) firstOn = on;
      sight.any = true;
      sight.agree = sight.agree && on == firstOn;
      const std::size_t item = index_.Find(number);
      if (item == ItemIndex::kNone || scope_[item] != scopeMark_) {
        sight.strangers = true;  // the twin rows below say whose
        return;
      }
      Seen& s = seen_[item];
      s.mixed = s.mixed || (s.any && s.on != on);
      s.on = on;
      s.any = true;
    });
  }

  bool DecideRun(const Indexes& run) {
    Sight sight;
    if (!Read(RowsQuery(InList(run)), run, sight)) return false;
    if (!sight.any) return true;  // nothing compares equal to any item: all stay off
    Indexes found, unfound;
    for (const std::size_t i : run) (seen_[i].any ? found : unfound).push_back(i);
    return DecideUnfound(unfound) && DecideFound(found, sight, [&] { return TwinQuery(InList(found)); });
  }

  // Everybody: the items are every employee, so the table is read whole rather than asked for
  // each of them; the twin checks then go in runs (items without rows) or over the table.
  bool DecideWholeTable(const Indexes& all) {
    if (all.empty()) return true;
    Sight sight;
    if (!Read(db::Fill(sql::kModesAll, {kEmployeeNo, kMessageMode}), all, sight)) return false;
    if (!sight.any) return true;
    Indexes found, unfound;
    for (const std::size_t i : all) (seen_[i].any ? found : unfound).push_back(i);
    for (const Indexes& run : Runs(unfound, MatchQuery("").size()))
      if (!DecideUnfound(run)) return false;
    return DecideFound(found, sight, [] {
      return db::Fill(sql::kTwinRowsAll, {kEmployeeNo, kEmployeeNo, kEmployeeNo, kEmployeeNo, kEmployeeNo});
    });
  }

  // Items without rows of their own stay off unless they compare equal to some row (a collation
  // twin); halving the list finds those few, so only they are asked the per-item query.
  // twinKnown: some item of unfound is known to compare equal to a row.
  bool DecideUnfound(const Indexes& unfound, bool twinKnown = false) {
    if (unfound.empty()) return true;
    bool twins = twinKnown;
    if (!twins && !AnyRow(MatchQuery(InList(unfound)), twins)) return false;
    if (!twins) return true;
    if (unfound.size() == 1) return AskEach(unfound);
    const auto middle = unfound.begin() + static_cast<std::ptrdiff_t>(unfound.size() / 2);
    const Indexes left(unfound.begin(), middle), right(middle, unfound.end());
    bool leftTwins = false;
    if (!AnyRow(MatchQuery(InList(left)), leftTwins)) return false;
    // When the left half has none, the twin is in the right one.
    return (!leftTwins || DecideUnfound(left, true)) && DecideUnfound(right, !leftTwins);
  }

  // Twins among the found numbers only matter when the rows disagree and the table may hold a
  // number in two byte forms; then only the items whose number has such rows are asked.
  template <class TwinStatement>
  bool DecideFound(const Indexes& found, const Sight& sight, TwinStatement twinStatement) {
    // A lone found item without strangers has only rows of its own bytes: it cannot have a twin.
    const bool twinsPossible = !found.empty() && (sight.strangers || found.size() > 1);
    std::unordered_set<std::string> twinned;
    if (twinsPossible && !sight.agree && !NumbersUnique() &&
        !Fetch(twinStatement(), [&twinned](const std::string& number, bool) { twinned.insert(number); }))
      return false;
    Indexes ask;
    for (const std::size_t i : found) {
      if (!seen_[i].mixed && (twinned.empty() || twinned.count(std::string(items_[i])) == 0))
        on_[i] = seen_[i].on;
      else
        ask.push_back(i);
    }
    return AskEach(ask);
  }

  // Asked once, when first a twin check would be sent. A failed or unreadable answer proves
  // nothing, and the check goes out.
  bool NumbersUnique() {
    if (!numbersUnique_) {
      const host::QueryAnswer n = host::SingleQuery(
          host_, connection_,
          db::Fill(sql::kUniqueNumbers,
                   {db::Quoted(session_, db::kSettingsTable), db::Quoted(session_, kEmployeeNo)}),
          "n");
      numbersUnique_ = n && !n->empty() && n->find_first_not_of("0123456789") == std::string::npos &&
                       n->find_first_not_of('0') != std::string::npos;
    }
    return *numbersUnique_;
  }

  const host::Host& host_;
  ConnectionHandle connection_;
  const db::Session& session_;
  const std::size_t maxStatementBytes_;
  std::vector<std::string> parts_;  // the list's items, which the views below point into
  std::vector<std::string_view> items_;
  ItemIndex index_{items_};
  std::vector<std::string> literals_;  // "" until quoted
  Indexes order_;
  std::vector<bool> on_;
  std::vector<Seen> seen_;
  std::vector<unsigned> scope_;  // the scope mark of the read an item was last part of
  unsigned scopeMark_ = 0;
  std::optional<bool> numbersUnique_;
};

}  // namespace

bool AcceptingRecipients(const host::Host& host, ConnectionHandle connection, const db::Session& session,
                         const std::string& list, std::string& kept, RowsFrom from, std::size_t maxStatementBytes) {
  Filter filter(host, connection, session, maxStatementBytes);
  filter.Take(list);
  if (!filter.DecideAll(from)) return false;
  kept = filter.Kept();
  return true;
}

}  // namespace posting
