// The unread index's commands print what they did and what to do next; the work itself is
// hostsim/index, which the tests and benchmarks share.
#include "remind_host/index_commands.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "index/unread_index.h"
#include "remind_host/console.h"
#include "remind_host/host_session.h"

namespace {

// Runs one action on the unread index over a single GBK connection and prints the outcome.
// RunIndex picks the action. The order that works is create, which makes the table and its
// triggers, then fill, then check, because Fill and Check refuse when Inspect finds no table. The
// code after each Fail counts on it not returning.
const char kFillNext[] = "remind-host index fill";

std::string Seconds(std::chrono::steady_clock::time_point since) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count());
  return text;
}

int Create(MYSQL* mysql) {
  if (unread_index::Inspect(mysql).table) Fail("dxx_ts_unread exists already (index drop removes it)");
  unread_index::Create(mysql);
  Print(std::string("created dxx_ts_unread and its three triggers on dxx_ts; the module uses it once ") + kFillNext +
        " has filled it\n");
  return 0;
}

int Fill(MYSQL* mysql, std::int64_t batch) {
  const unread_index::Status status = unread_index::Inspect(mysql);
  if (!status.table) Fail("there is no dxx_ts_unread (index create makes it)");
  // The triggers must be there before the first batch, because a write to dxx_ts during a long
  // fill reaches the index only through them.
  if (status.triggers != unread_index::kTriggers)
    Fail("dxx_ts_unread lacks its triggers, so it would not stay exact (index drop, then index create)");
  const auto start = std::chrono::steady_clock::now();
  int shown = -1;
  unread_index::Fill(mysql, batch, [&](std::int64_t done, std::int64_t total) {
    // An empty dxx_ts counts as 100 %, which also avoids a division by zero.
    const int percent = total ? static_cast<int>(done * 100 / total) : 100;
    // Prints about once per tenth: with 12 shown, 17 is skipped (both give 1) and 20 is printed.
    // Since -1 / 10 is 0, calls below 10 % are skipped from the start. The call with done equal to
    // total gets through whatever the percentage.
    if (percent / 10 == shown / 10 && done != total) return;
    shown = percent;
    Print("filled " + std::to_string(done) + " of " + std::to_string(total) + " rows (" + std::to_string(percent) +
          " %), " + Seconds(start) + "\n");
  });
  Print("dxx_ts_unread is complete, in " + Seconds(start) + "; the module uses it from the next opening on\n");
  return 0;
}

int Check(MYSQL* mysql, std::int64_t batch) {
  const unread_index::Status status = unread_index::Inspect(mysql);
  if (!status.table) Fail("there is no dxx_ts_unread (index create makes it)");
  const auto differences = unread_index::Check(mysql, batch);
  for (const auto& d : differences)
    Print(std::string(d.extra ? "extra: " : "missing: ") + GbkToUtf8(d.employee) + " row " + std::to_string(d.id) +
          (d.extra ? " is in the index, not unread by the scan\n" : " is unread by the scan, not in the index\n"));
  if (status.triggers != unread_index::kTriggers)
    Print("warning: " + std::to_string(status.triggers) +
          " of the 3 triggers on dxx_ts; writers are not all followed\n");
  if (!status.complete)
    Print(std::string("warning: not marked complete; the module does not use it yet (") + kFillNext + ")\n");
  Print(differences.empty() ? std::string("the index matches the scan\n")
                            : std::to_string(differences.size()) + " differences (" + kFillNext + " mends them)\n");
  // Differences or missing triggers give status 1; a missing completion mark only warns above.
  return differences.empty() && status.triggers == unread_index::kTriggers ? 0 : 1;
}

}  // namespace

int RunIndex(const Options& o) {
  const std::int64_t batch = o.has("batch") ? WholeNumber("--batch", o.value("batch"), 1, 1000000) : 1000;
  HostConnection connection(ConnectionSettings(o));
  MYSQL* mysql = connection.mysql();
  mysql_set_character_set(mysql, "gbk");  // the index's statements name GBK columns
  try {
    if (o.action == "create") return Create(mysql);
    if (o.action == "fill") return Fill(mysql, batch);
    if (o.action == "check") return Check(mysql, batch);
    // Any action not matched above ends here and drops the index, so a new one needs its test
    // before this line.
    unread_index::Drop(mysql);
    Print("dropped dxx_ts_unread and its triggers; the module scans dxx_ts again from the next opening on\n");
    return 0;
  } catch (const unread_index::Failure& f) {
    Fail(f.what());
  }
}
