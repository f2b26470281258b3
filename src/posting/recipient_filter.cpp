// The recipient filter in set-based queries. The distinct items go out in runs, each run in one
//   select `员工编号`, `短消息方式` from gxsz where `员工编号` in (E(item), ...)
// whose rows are exactly those comparing equal to some item of the run under the column's own
// comparison, so every row the per-item query would see for an item of the run is among them.
// An item's rows are then the rows with its very bytes, unless a collation twin is about: an item
// without such rows that still compares equal to some row, or an item whose number the table
// holds in two byte forms or more (found by grouping the found items' rows under the column's
// comparison). Twins only matter when the rows disagree. Items touched by a twin, and an item
// whose own rows disagree (their order is the server's), are asked the per-item query, once
// each; all others are decided from the rows. A host without the multi-row query gets the
// per-item query for every distinct item.
#include "posting/recipient_filter.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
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

struct Row {
  std::string number;
  bool on;
};

// What is known of an item from the rows that hold its very bytes.
struct Seen {
  bool any = false;
  bool on = false;
  bool mixed = false;  // rows that disagree
};

class Filter {
 public:
  Filter(const host::Host& host, ConnectionHandle connection, const db::Session& session)
      : host_(host), connection_(connection), session_(session) {}

  // The distinct non-empty items of list, and for each item of the list its distinct index.
  void Take(const std::string& list) {
    std::unordered_map<std::string, std::size_t> seen;
    for (const std::string& item : db::SplitCommaList(list)) {
      if (item.empty()) continue;
      const auto found = seen.emplace(item, items_.size());
      if (found.second) {
        items_.push_back(item);
        literals_.push_back(db::Quoted(session_, item));
      }
      order_.push_back(found.first->second);
    }
    on_.assign(items_.size(), false);
  }

  // The per-item query for every distinct item: a host without the multi-row query.
  bool AskAll() {
    Indexes all(items_.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return AskEach(all);
  }

  bool DecideAll(std::size_t maxStatementBytes) {
    if (!host_.r.multiQuery) return AskAll();
    // The longest statement around a run's list: the twin check's, or the rows' query.
    const std::size_t frame = std::max(TwinQuery("").size(), RowsQuery("").size());
    Indexes run;
    std::size_t length = frame;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (!run.empty() && length + 1 + literals_[i].size() > maxStatementBytes) {
        if (!DecideRun(run)) return false;
        run.clear();
        length = frame;
      }
      length += (run.empty() ? 0 : 1) + literals_[i].size();  // the comma goes between items
      run.push_back(i);
    }
    return run.empty() || DecideRun(run);
  }

  std::string Kept() const {
    std::string kept;
    for (const std::size_t i : order_)
      if (on_[i]) kept.append(",").append(items_[i]);
    return kept;
  }

 private:
  std::string InList(const Indexes& run) const {
    std::string list;
    for (const std::size_t i : run) list.append(list.empty() ? "" : ",").append(literals_[i]);
    return list;
  }

  // The rows a multi-row query answers; false when it failed.
  bool Fetch(const std::string& statement, std::vector<Row>& rows) const {
    const db::ResultsOwner results(host::MultiQuery(host_, connection_, statement));
    if (!results.get()) return false;
    const std::int32_t count = db::RowCount(results.get());
    for (std::int32_t i = 0; i < count; ++i) {
      Row row{{}, false};
      std::string mode;
      db::ReadField(results.get(), kEmployeeNo, row.number);  // unreadable: matches no item
      db::ReadField(results.get(), kMessageMode, mode);
      row.on = IsOn(mode.c_str());  // as the single-value query, which stops at a NUL
      rows.push_back(row);
      db::NextRow(results.get());
    }
    return true;
  }

  bool AnyRow(const std::string& statement, bool& any) const {
    std::vector<Row> rows;
    if (!Fetch(statement, rows)) return false;
    any = !rows.empty();
    return true;
  }

  // The per-item query, for items the rows cannot decide.
  bool AskEach(const Indexes& which) {
    for (const std::size_t i : which) {
      const host::QueryAnswer mode = host::SingleQuery(
          host_, connection_, db::Fill(sql::kModeOf, {kMessageMode, kEmployeeNo, literals_[i]}), kMessageMode);
      if (!mode) return false;
      on_[i] = IsOn(mode->c_str());
    }
    return true;
  }

  bool DecideRun(const Indexes& run) {
    std::vector<Row> rows;
    if (!Fetch(RowsQuery(InList(run)), rows)) return false;
    if (rows.empty()) return true;  // nothing compares equal to any item: all stay off

    std::unordered_map<std::string, Seen> seen;
    for (const std::size_t i : run) seen[items_[i]];
    bool agree = true;
    bool strangers = false;  // rows no item holds byte for byte: twins of some item
    for (const Row& row : rows) {
      agree = agree && row.on == rows.front().on;
      const auto item = seen.find(row.number);
      strangers = strangers || item == seen.end();
      if (item == seen.end()) continue;  // the twin rows below say whose
      Seen& s = item->second;
      s.mixed = s.mixed || (s.any && s.on != row.on);
      s.on = row.on;
      s.any = true;
    }

    Indexes found, unfound;
    for (const std::size_t i : run) (seen[items_[i]].any ? found : unfound).push_back(i);
    return DecideUnfound(unfound) && DecideFound(found, seen, agree, strangers);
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

  // Twins among the found numbers only matter when the rows disagree; then only the items whose
  // number has a twin row are asked.
  bool DecideFound(const Indexes& found, const std::unordered_map<std::string, Seen>& seen, bool agree,
                   bool strangers) {
    // A lone found item without strangers has only rows of its own bytes: it cannot have a twin.
    const bool twinsPossible = !found.empty() && (strangers || found.size() > 1);
    std::vector<Row> twinRows;
    if (twinsPossible && !agree && !Fetch(TwinQuery(InList(found)), twinRows)) return false;
    std::unordered_set<std::string> twinned;
    for (const Row& row : twinRows) twinned.insert(row.number);
    for (const std::size_t i : found) {
      const Seen& s = seen.at(items_[i]);
      if (!s.mixed && twinned.count(items_[i]) == 0)
        on_[i] = s.on;
      else if (!AskEach({i}))
        return false;
    }
    return true;
  }

  const host::Host& host_;
  ConnectionHandle connection_;
  const db::Session& session_;
  std::vector<std::string> items_, literals_;
  Indexes order_;
  std::vector<bool> on_;
};

}  // namespace

bool AcceptingRecipients(const host::Host& host, ConnectionHandle connection, const db::Session& session,
                         const std::string& list, std::string& kept, std::size_t maxStatementBytes) {
  Filter filter(host, connection, session);
  filter.Take(list);
  if (!filter.DecideAll(maxStatementBytes)) return false;
  kept = filter.Kept();
  return true;
}

}  // namespace posting
