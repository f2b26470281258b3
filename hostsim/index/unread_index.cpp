// The unread index's statements. Triggers, not the module, keep it: other modules and old tools
// write dxx_ts without the module, and a trigger runs inside every writer's own statement, so a
// row is in the index exactly when its insert commits and leaves it in the commit that
// acknowledges it. Lists are split as bytes (a comma is never a trail byte of the multi-byte sets)
// and an item is unread exactly when the window's LOCATE tests say so, in the lists' collation.
#include "index/unread_index.h"

#include <algorithm>
#include <string>

#include "db/schema.h"

namespace unread_index {

namespace {

void Run(MYSQL* mysql, const std::string& sql, const char* purpose) {
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0)
    throw Failure(std::string(purpose) + ": " + mysql_error(mysql));
  if (MYSQL_RES* res = mysql_store_result(mysql)) mysql_free_result(res);
  while (mysql_more_results(mysql) && mysql_next_result(mysql) == 0)
    if (MYSQL_RES* res = mysql_store_result(mysql)) mysql_free_result(res);
}

using Rows = std::vector<std::vector<std::string>>;

Rows Select(MYSQL* mysql, const std::string& sql, const char* purpose) {
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0)
    throw Failure(std::string(purpose) + ": " + mysql_error(mysql));
  MYSQL_RES* res = mysql_store_result(mysql);
  Rows rows;
  while (MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr) {
    const unsigned long* lengths = mysql_fetch_lengths(res);
    std::vector<std::string> cells;
    for (unsigned i = 0; i < mysql_num_fields(res); ++i)
      cells.emplace_back(row[i] ? std::string(row[i], lengths[i]) : std::string());
    rows.push_back(std::move(cells));
  }
  if (res) mysql_free_result(res);
  return rows;
}

std::string Replaced(std::string text, const std::string& hole, const std::string& value) {
  for (std::size_t at = text.find(hole); at != std::string::npos; at = text.find(hole, at + value.size()))
    text.replace(at, hole.size(), value);
  return text;
}

// The lists' character set and collation, and the collation that compares items as LOCATE
// does: its NO PAD twin, since LOCATE matches 'a' in ',a,' but not in ',a ,'.
struct Collations {
  std::string charset, lists, items;
};

Collations ListCollations(MYSQL* mysql) {
  const Rows columns = Select(mysql,
                              "select CHARACTER_SET_NAME, COLLATION_NAME from information_schema.COLUMNS "
                              "where TABLE_SCHEMA=database() and TABLE_NAME='dxx_ts' and COLUMN_NAME in "
                              "('收件人','删除人员') group by 1, 2",
                              "reading the collation of 收件人 and 删除人员");
  if (columns.size() != 1 || columns[0][0].empty())
    throw Failure("收件人 and 删除人员 must be texts of one collation (they are compared with each other)");
  Collations c{columns[0][0], columns[0][1], columns[0][1]};
  const std::string name = c.lists;
  if (name.find("_nopad_") != std::string::npos) return c;
  const std::size_t suffix = name.rfind('_');
  const std::string twin = name.substr(0, suffix) + "_nopad" + name.substr(suffix);
  if (!Select(mysql, "select 1 from information_schema.COLLATIONS where COLLATION_NAME='" + twin + "'",
              "looking for a NO PAD collation")
           .empty())
    c.items = twin;
  return c;
}

// A list in rb from b to len, ending in a comma, is taken a piece of up to 4 KB at a time, cut
// after its last comma, and the piece's items are split by one set-based statement: a loop of
// one statement an item costs ten times as much on a list of everybody. The statement between
// {chunks} and {next} joins seq_1_to_4096 (the Sequence engine) and reads item number seq as
// {item}; an item longer than a piece is longer than any employee number and is stepped over.
// No derived table: the server would materialise one on disk for every piece.
const char kChunks[] =
    "    WHILE b <= len DO"
    "      SET piece = SUBSTRING(rb, b, 4096), cut = LOCATE(',', REVERSE(piece));"
    "      IF cut = 0 THEN"
    "        SET b = LOCATE(',', rb, b) + 1;"
    "      ELSE"
    "      SET piece = LEFT(piece, LENGTH(piece) - cut), n = LENGTH(piece) - LENGTH(REPLACE(piece, ',', '')) + 1;";
const char kItem[] = "CONVERT(SUBSTRING_INDEX(SUBSTRING_INDEX(piece, ',', seq), ',', -1) USING {cs}) COLLATE {nc}";
const char kNext[] =
    "        SET b = b + LENGTH(piece) + 1;"
    "      END IF;"
    "    END WHILE;";

// clang-format off
const char kTable[] =
    "CREATE TABLE dxx_ts_unread ("
    " `员工编号` VARCHAR({width}) CHARACTER SET {cs} COLLATE {nc} NOT NULL,"
    " `id` INT NOT NULL,"
    " PRIMARY KEY (`员工编号`, `id`),"
    " KEY (`id`)"
    ") ENGINE=InnoDB DEFAULT CHARSET={cs} COMMENT='being filled'";

// What the procedure and the triggers work with: the row's id and lists, and the splitting's.
const char kLocals[] =
    "  DECLARE rb, ob, nb, tail LONGBLOB;"
    "  DECLARE piece VARBINARY(4096);"
    "  DECLARE item LONGTEXT CHARACTER SET {cs} COLLATE {co};"
    "  DECLARE len, b, e, cut, n, start INT;";

// Items of r that d does not name, as the window's test decides for each: an item is unread when
// no item of d equals it, which is what LOCATE(',E,', ',d,') = 0 says. Every item of r goes in,
// then every item of d comes out, so a long d costs its length once, not once per recipient. A
// NULL list names nobody and matches nothing, as in the window's query.
const char kAddBody[] =
    "  IF r IS NOT NULL AND d IS NOT NULL THEN"
    "    SET rb = CONCAT(CAST(r AS BINARY), ','), len = LENGTH(rb), b = 1;"
    "{chunks}"
    "      INSERT IGNORE INTO dxx_ts_unread SELECT {item}, row_id FROM seq_1_to_4096 WHERE seq <= n"
    "        AND CHAR_LENGTH({item}) <= {width};"
    "{next}"
    "    SET rb = CONCAT(CAST(d AS BINARY), ','), len = LENGTH(rb), b = 1;"
    "{chunks}"
    "      DELETE u FROM seq_1_to_4096 s JOIN dxx_ts_unread u ON u.`id` = row_id AND u.`员工编号` = {item}"
    "        WHERE s.seq <= n;"
    "{next}"
    "  END IF;";

// 删除人员 grew at its end, as every acknowledgement writes it: only the items from old_d's last
// one on can have changed. Each of them is now acknowledged; the old last item, when the new
// text ran on into it ("a" + "b," is "ab,"), may be acknowledged no longer.
const char kMarkBody[] =
    "  SET ob = CAST(old_d AS BINARY), nb = CAST(new_d AS BINARY);"
    "  SET start = IF(LOCATE(',', REVERSE(ob)) = 0, 1, LENGTH(ob) - LOCATE(',', REVERSE(ob)) + 2);"
    "  SET tail = CONCAT(SUBSTRING(nb, start), ','), len = LENGTH(tail), b = 1;"
    "  WHILE b <= len DO"
    "    SET e = LOCATE(',', tail, b);"
    "    SET item = CONVERT(SUBSTRING(tail, b, e - b) USING {cs});"
    "    IF CHAR_LENGTH(item) <= {width} THEN"
    "      DELETE FROM dxx_ts_unread WHERE `员工编号` = item COLLATE {nc} AND `id` = row_id;"
    "    END IF;"
    "    SET b = e + 1;"
    "  END WHILE;"
    "  IF LENGTH(nb) > LENGTH(ob) AND SUBSTRING(nb, LENGTH(ob) + 1, 1) <> ',' THEN"
    "    SET item = CONVERT(SUBSTRING(ob, start) USING {cs});"
    "    IF CHAR_LENGTH(item) <= {width} AND LOCATE(CONCAT(',', item, ','), CONCAT(',', r, ',')) > 0"
    "        AND LOCATE(CONCAT(',', item, ','), CONCAT(',', new_d, ',')) = 0 THEN"
    "      INSERT IGNORE INTO dxx_ts_unread VALUES (item, row_id);"
    "    END IF;"
    "  END IF;";

// For the fill's rows with long lists.
const char kAdd[] =
    "CREATE PROCEDURE dxx_ts_unread_add(IN row_id INT, IN r LONGTEXT CHARACTER SET {cs} COLLATE {co},"
    " IN d LONGTEXT CHARACTER SET {cs} COLLATE {co}) MODIFIES SQL DATA "
    "BEGIN{locals}{add_body}END";

// The rows with ids in [from_id, to_id] anew. dxx_ts's rows are locked before the index's, the
// order every writer's trigger takes them in. Rows whose lists fit in a piece are split all at
// once, as dxx_ts_unread_add splits a piece; the longer ones go through it row by row, by the
// primary key rather than a cursor, which the server would copy into a temporary table first.
const char kRefill[] =
    "CREATE PROCEDURE dxx_ts_unread_refill(IN from_id INT, IN to_id INT) MODIFIES SQL DATA "
    "BEGIN"
    "  DECLARE row_id INT;"
    "  DECLARE r, d LONGTEXT CHARACTER SET {cs} COLLATE {co};"
    "  SELECT COUNT(*) INTO row_id FROM dxx_ts WHERE `id` BETWEEN from_id AND to_id LOCK IN SHARE MODE;"
    "  DELETE FROM dxx_ts_unread WHERE `id` BETWEEN from_id AND to_id;"
    "  INSERT IGNORE INTO dxx_ts_unread SELECT {short_item:收件人}, t.`id` FROM dxx_ts t JOIN seq_1_to_4096 s"
    "    ON s.seq <= {items:收件人} WHERE t.`id` BETWEEN from_id AND to_id {short}"
    "    AND CHAR_LENGTH({short_item:收件人}) <= {width};"
    "  DELETE u FROM dxx_ts t JOIN seq_1_to_4096 s ON s.seq <= {items:删除人员}"
    "    JOIN dxx_ts_unread u ON u.`id` = t.`id` AND u.`员工编号` = {short_item:删除人员}"
    "    WHERE t.`id` BETWEEN from_id AND to_id {short};"
    "  SELECT MIN(`id`) INTO row_id FROM dxx_ts WHERE `id` BETWEEN from_id AND to_id {long};"
    "  WHILE row_id IS NOT NULL DO"
    "    SELECT `收件人`, `删除人员` INTO r, d FROM dxx_ts WHERE `id` = row_id;"
    "    CALL dxx_ts_unread_add(row_id, r, d);"
    "    SELECT MIN(`id`) INTO row_id FROM dxx_ts WHERE `id` > row_id AND `id` <= to_id {long};"
    "  END WHILE;"
    "END";

// The triggers hold their work rather than call procedures: a trigger is parsed once for the
// table, a procedure once for every connection that calls it, which costs each new connection's
// first write a millisecond while it holds the row's lock.
const char kOnInsert[] =
    "CREATE TRIGGER dxx_ts_unread_ins AFTER INSERT ON dxx_ts FOR EACH ROW "
    "BEGIN"
    "  DECLARE row_id INT DEFAULT NEW.`id`;"
    "  DECLARE r, d LONGTEXT CHARACTER SET {cs} COLLATE {co};"
    "{locals}"
    "  SET r = NEW.`收件人`, d = NEW.`删除人员`;"
    "{add_body}"
    "END";

// Bytes, not the collation, decide "unchanged": 'a' and 'a ' are equal under PAD SPACE, and
// LOCATE tells them apart. An acknowledgement runs this while it holds the row's lock, with every
// other acknowledgement of the row waiting, so the usual update comes first: 删除人员 was empty or
// ended in a comma, and one item and a comma were added (after a comma, for an empty list). Only
// that item can have changed; the empty item was acknowledged before and still is. It costs one
// delete, or nothing when the module's statement says, in @dxx_ts_unread_done
// (db::kUnreadIndexDone), that its transaction has deleted that index row already. Every update
// clears the variable, so that it speaks only for the statement that set it.
const char kOnUpdate[] =
    "CREATE TRIGGER dxx_ts_unread_upd AFTER UPDATE ON dxx_ts FOR EACH ROW "
    "BEGIN"
    "  DECLARE row_id INT DEFAULT NEW.`id`;"
    "  DECLARE r, d, old_d, new_d LONGTEXT CHARACTER SET {cs} COLLATE {co};"
    "  DECLARE done LONGBLOB DEFAULT {done};"
    "{locals}"
    "  SET {done} = NULL;"
    "  IF NEW.`id` = OLD.`id` AND LENGTH(NEW.`删除人员`) > {kept}"
    "     AND (LENGTH(OLD.`删除人员`) = 0 OR RIGHT(CAST(OLD.`删除人员` AS BINARY), 1) = ',')"
    "     AND LOCATE(',', CAST(NEW.`删除人员` AS BINARY), {kept} + 1) = LENGTH(NEW.`删除人员`)"
    "     AND LEFT(CAST(NEW.`删除人员` AS BINARY), {kept}) = IF(LENGTH(OLD.`删除人员`) = 0, ',', CAST(OLD.`删除人员` AS BINARY))"
    "     AND CAST(NEW.`收件人` AS BINARY) <=> CAST(OLD.`收件人` AS BINARY) THEN"
    "    IF NOT CAST(done AS BINARY) <=> CONCAT(row_id, ',', {added}) THEN"
    "      DELETE FROM dxx_ts_unread WHERE `id` = row_id AND `员工编号` = CONVERT({added} USING {cs}) COLLATE {nc};"
    "    END IF;"
    "  ELSEIF NEW.`id` = OLD.`id` AND CAST(NEW.`收件人` AS BINARY) <=> CAST(OLD.`收件人` AS BINARY)"
    "     AND OLD.`删除人员` IS NOT NULL AND NEW.`删除人员` IS NOT NULL"
    "     AND LEFT(CAST(NEW.`删除人员` AS BINARY), LENGTH(OLD.`删除人员`)) = CAST(OLD.`删除人员` AS BINARY) THEN"
    "    SET r = NEW.`收件人`, old_d = OLD.`删除人员`, new_d = NEW.`删除人员`;"
    "{mark_body}"
    "  ELSE"
    "    DELETE FROM dxx_ts_unread WHERE `id` = OLD.`id`;"
    "    SET r = NEW.`收件人`, d = NEW.`删除人员`;"
    "{add_body}"
    "  END IF;"
    "END";

const char kOnDelete[] =
    "CREATE TRIGGER dxx_ts_unread_del AFTER DELETE ON dxx_ts FOR EACH ROW"
    " DELETE FROM dxx_ts_unread WHERE `id` = OLD.`id`";
// clang-format on

// For the refill's rows that fit in a piece: item number s.seq of a list of t, and how many.
const char kShort[] =
    "AND t.`收件人` IS NOT NULL AND t.`删除人员` IS NOT NULL AND LENGTH(t.`收件人`) < 4096 AND LENGTH(t.`删除人员`) < "
    "4096";
const char kLong[] =
    "AND `收件人` IS NOT NULL AND `删除人员` IS NOT NULL AND (LENGTH(`收件人`) >= 4096 OR LENGTH(`删除人员`) >= 4096)";

std::string ShortLists(std::string sql) {
  for (const char* column : {"收件人", "删除人员"}) {
    const std::string list = std::string("CAST(t.`") + column + "` AS BINARY)";
    sql = Replaced(
        sql, std::string("{short_item:") + column + "}",
        "CONVERT(SUBSTRING_INDEX(SUBSTRING_INDEX(" + list + ", ',', s.seq), ',', -1) USING {cs}) COLLATE {nc}");
    sql = Replaced(sql, std::string("{items:") + column + "}",
                   "LENGTH(" + list + ") - LENGTH(REPLACE(" + list + ", ',', '')) + 1");
  }
  return Replaced(Replaced(sql, "{short}", kShort), "{long}", kLong);
}

// In the update trigger: the bytes of 删除人员 an acknowledgement keeps (a lone comma for an empty
// list), and the item it adds after them.
const char kKept[] = "GREATEST(LENGTH(OLD.`删除人员`), 1)";
const char kAdded[] = "SUBSTRING(CAST(NEW.`删除人员` AS BINARY), {kept} + 1, LENGTH(NEW.`删除人员`) - {kept} - 1)";

std::string Filled(std::string sql, const Collations& c) {
  sql = Replaced(Replaced(sql, "{added}", kAdded), "{kept}", kKept);
  sql = Replaced(Replaced(Replaced(sql, "{add_body}", kAddBody), "{mark_body}", kMarkBody), "{locals}", kLocals);
  sql = ShortLists(Replaced(Replaced(Replaced(sql, "{chunks}", kChunks), "{item}", kItem), "{next}", kNext));
  sql = Replaced(Replaced(Replaced(sql, "{cs}", c.charset), "{co}", c.lists), "{nc}", c.items);
  return Replaced(Replaced(sql, "{width}", std::to_string(db::kUnreadIndexWidth)), "{done}", db::kUnreadIndexDone);
}

const char* const kRoutines[] = {"dxx_ts_unread_add", "dxx_ts_unread_refill"};
const char* const kTriggerNames[] = {"dxx_ts_unread_ins", "dxx_ts_unread_upd", "dxx_ts_unread_del"};

// The last id of the batch that starts after `after`, or "" when the rest fits in this one.
std::string BatchEnd(MYSQL* mysql, const std::string& after, std::int64_t batchRows) {
  const Rows rows = Select(
      mysql,
      "select `id` from dxx_ts where `id` > " + after + " order by `id` limit " + std::to_string(batchRows - 1) + ",1",
      "finding the next batch");
  return rows.empty() ? std::string() : rows[0][0];
}

std::int64_t RowsOfDxxTs(MYSQL* mysql) {
  return std::stoll(Select(mysql, "select count(*) from dxx_ts", "counting dxx_ts")[0][0]);
}

// A batch that met a writer's lock (or, on a cluster, lost to a writer on another node) is run
// again: it is only a recomputation.
template <typename Work>
void Retried(MYSQL* mysql, const Work& work) {
  for (int attempt = 1;; ++attempt) {
    try {
      return work();
    } catch (const Failure&) {
      const unsigned error = mysql_errno(mysql);
      mysql_query(mysql, "ROLLBACK");
      if ((error != 1213 && error != 1205) || attempt == 10) throw;
    }
  }
}

// Calls work(from, to) over consecutive id ranges of about batchRows rows that cover every id.
template <typename Work>
void InBatches(MYSQL* mysql, std::int64_t batchRows, std::int32_t fromId, std::int32_t toId, const Work& work) {
  if (batchRows < 1) batchRows = 1;
  std::string from = std::to_string(fromId);
  for (;;) {
    const std::string after = std::to_string(std::stoll(from) - 1);
    std::string to = BatchEnd(mysql, after, batchRows);
    const bool last = to.empty() || std::stoll(to) >= toId;
    if (last) to = std::to_string(toId);
    work(from, to);
    if (last) return;
    from = std::to_string(std::stoll(to) + 1);
  }
}

}  // namespace

void Create(MYSQL* mysql) {
  const Collations c = ListCollations(mysql);
  // A trigger that fails fails its writer's statement: refuse here rather than there.
  Select(mysql, "select count(*) from seq_1_to_4096",
         "the triggers need the Sequence engine's seq_1_to_4096 (MariaDB's; INSTALL SONAME 'ha_sequence')");
  Run(mysql, "SET SESSION sql_mode=''", "setting the triggers' sql_mode");
  Run(mysql, Filled(kTable, c), "creating dxx_ts_unread");
  for (const char* sql : {kAdd, kRefill, kOnInsert, kOnUpdate, kOnDelete})
    Run(mysql, Filled(sql, c), "creating the index's procedures and triggers");
}

void Drop(MYSQL* mysql) {
  for (const char* name : kTriggerNames) Run(mysql, std::string("DROP TRIGGER IF EXISTS ") + name, "dropping");
  for (const char* name : kRoutines) Run(mysql, std::string("DROP PROCEDURE IF EXISTS ") + name, "dropping");
  Run(mysql, "DROP TABLE IF EXISTS dxx_ts_unread", "dropping dxx_ts_unread");
}

void Fill(MYSQL* mysql, std::int64_t batchRows, const Progress& progress) {
  const std::int64_t total = RowsOfDxxTs(mysql);
  std::int64_t done = 0;
  InBatches(mysql, batchRows, INT32_MIN, INT32_MAX, [&](const std::string& from, const std::string& to) {
    const std::int64_t rows = std::stoll(
        Select(mysql, "select count(*) from dxx_ts where `id` between " + from + " and " + to, "filling")[0][0]);
    Retried(mysql, [&] {
      Run(mysql, "START TRANSACTION", "filling");
      Run(mysql, "CALL dxx_ts_unread_refill(" + from + ", " + to + ")", "filling");
      Run(mysql, "COMMIT", "filling");
    });
    done += rows;
    if (progress) progress(done, std::max(total, done));
  });
  Run(mysql, std::string("ALTER TABLE dxx_ts_unread COMMENT='") + db::kUnreadIndexComplete + "'",
      "marking dxx_ts_unread complete");
}

std::vector<Difference> Check(MYSQL* mysql, std::int64_t batchRows, std::int32_t fromId, std::int32_t toId) {
  const Collations c = ListCollations(mysql);
  Run(mysql, "DROP TEMPORARY TABLE IF EXISTS dxx_ts_unread_was", "checking");
  Run(mysql,
      Filled("CREATE TEMPORARY TABLE dxx_ts_unread_was (`员工编号` VARCHAR({width}) CHARACTER SET {cs} "
             "COLLATE {nc} NOT NULL, `id` INT NOT NULL, PRIMARY KEY (`员工编号`, `id`)) ENGINE=InnoDB",
             c),
      "checking");
  std::vector<Difference> differences;
  InBatches(mysql, batchRows, fromId, toId, [&](const std::string& from, const std::string& to) {
    const std::string range = " `id` between " + from + " and " + to;
    Retried(mysql, [&] {
      Run(mysql, "START TRANSACTION", "checking");
      Run(mysql, "DELETE FROM dxx_ts_unread_was", "checking");
      // Locking reads: the rows as they are now, not as this transaction's snapshot had them.
      Run(mysql, "select count(*) from dxx_ts where" + range + " lock in share mode", "checking");
      Run(mysql, "INSERT INTO dxx_ts_unread_was SELECT * FROM dxx_ts_unread WHERE" + range + " LOCK IN SHARE MODE",
          "checking");
      Run(mysql, "CALL dxx_ts_unread_refill(" + from + ", " + to + ")", "checking");
      const std::string sql =
          "select w.`员工编号`, w.`id`, 1 from dxx_ts_unread_was w left join dxx_ts_unread u on "
          "u.`员工编号`=w.`员工编号` "
          "and u.`id`=w.`id` where u.`id` is null union all "
          "select u.`员工编号`, u.`id`, 0 from dxx_ts_unread u left join dxx_ts_unread_was w on "
          "w.`员工编号`=u.`员工编号` "
          "and w.`id`=u.`id` where u.`id` between " +
          from + " and " + to + " and w.`id` is null order by 2, 1";
      for (const auto& row : Select(mysql, sql, "checking"))
        differences.push_back({row[0], static_cast<std::int32_t>(std::stol(row[1])), row[2] == "1"});
      Run(mysql, "ROLLBACK", "checking");
    });
  });
  Run(mysql, "DROP TEMPORARY TABLE dxx_ts_unread_was", "checking");
  return differences;
}

Status Inspect(MYSQL* mysql) {
  Status s;
  const Rows table = Select(mysql,
                            "select TABLE_COMMENT from information_schema.TABLES where TABLE_SCHEMA=database() "
                            "and TABLE_NAME='dxx_ts_unread'",
                            "looking for dxx_ts_unread");
  s.table = !table.empty();
  s.complete = s.table && table[0][0] == db::kUnreadIndexComplete;
  s.triggers = std::stoi(Select(mysql,
                                "select count(*) from information_schema.TRIGGERS where TRIGGER_SCHEMA=database() "
                                "and EVENT_OBJECT_TABLE='dxx_ts' and TRIGGER_NAME in "
                                "('dxx_ts_unread_ins','dxx_ts_unread_upd','dxx_ts_unread_del')",
                                "looking for the index's triggers")[0][0]);
  return s;
}

}  // namespace unread_index
