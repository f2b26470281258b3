// ResultSet operations over the client library's stored results, which the host's query
// service hands out: the "current row" is the row the next mysql_fetch_row would return,
// so reading peeks at it and puts the cursor back, and the host sees the same cursor.
#include "db/result_set.h"

#include <mysql.h>

#include <cstdlib>
#include <cstring>

#include "db/db_statements.h"
#include "db/escape.h"
#include "db/statement.h"

namespace db {

namespace {

MYSQL_RES* Res(ResultsHandle results) { return reinterpret_cast<MYSQL_RES*>(results.raw()); }

// Column index by name. mysql_fetch_field_direct and its name member are the same in every
// client library generation; the layout of the MYSQL_FIELD array is not.
bool FindColumn(MYSQL_RES* res, const char* column, unsigned& index) {
  if (!column) return false;
  const unsigned count = mysql_num_fields(res);
  for (unsigned i = 0; i < count; ++i) {
    const MYSQL_FIELD* field = mysql_fetch_field_direct(res, i);
    if (field && field->name && std::strcmp(field->name, column) == 0) {
      index = i;
      return true;
    }
  }
  return false;
}

// The raw bytes of the named column of the current row, the cursor left where it was.
// A NULL value gives no bytes.
bool PeekField(ResultsHandle results, const char* column, std::string& bytes) {
  MYSQL_RES* res = Res(results);
  unsigned index = 0;
  if (!res || !FindColumn(res, column, index)) return false;
  const MYSQL_ROW_OFFSET here = mysql_row_tell(res);
  const MYSQL_ROW row = mysql_fetch_row(res);
  const unsigned long* lengths = row ? mysql_fetch_lengths(res) : nullptr;
  if (row && lengths) bytes.assign(row[index] ? row[index] : "", row[index] ? lengths[index] : 0);
  mysql_row_seek(res, here);
  return row && lengths;
}

// strtol-like: leading blanks, a sign, the digits up to the first other byte ("12.9" is 12);
// the value wraps to 32 bits like a C cast of the 64-bit number. No digits read as 0.
std::int32_t ToInt32(const std::string& text) {
  const long long wide = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(wide)));
}

}  // namespace

std::int32_t RowCount(ResultsHandle results) {
  return results ? static_cast<std::int32_t>(mysql_num_rows(Res(results))) : 0;
}

bool ReadField(ResultsHandle results, const char* column, std::int32_t& value) {
  std::string text;
  if (!PeekField(results, column, text)) return false;
  value = ToInt32(text);
  return true;
}

bool ReadField(ResultsHandle results, const char* column, std::string& text) {
  std::string bytes;
  if (!PeekField(results, column, bytes)) return false;
  text.swap(bytes);
  return true;
}

void NextRow(ResultsHandle results) {
  if (results) mysql_fetch_row(Res(results));
}

void FirstRow(ResultsHandle results) {
  if (results) mysql_data_seek(Res(results), 0);
}

void LastRow(ResultsHandle results) {
  const std::int32_t count = RowCount(results);
  if (count > 0) mysql_data_seek(Res(results), static_cast<unsigned long long>(count - 1));
}

void SeekRow(ResultsHandle results, std::int64_t row) {
  if (!results) return;
  // A negative row is before the first: no current row, like a row past the end.
  const unsigned long long target = row < 0 ? mysql_num_rows(Res(results)) : static_cast<unsigned long long>(row);
  mysql_data_seek(Res(results), target);
}

bool RewindIfMoved(ResultsHandle results) {
  MYSQL_RES* res = Res(results);
  if (!res) return false;
  // Offsets are row pointers: past the end, or on an empty result, the cursor is null.
  const MYSQL_ROW_OFFSET here = mysql_row_tell(res);
  mysql_data_seek(res, 0);
  return mysql_row_tell(res) != here;
}

void Release(ResultsHandle results) {
  if (results) mysql_free_result(Res(results));
}

std::size_t WriteBytesStatementLength(const char* table, const char* column, std::size_t conditionLength,
                                      std::size_t byteCount) {
  return Fill(sql::kWriteBytes, {table, column, "", ""}).size() + HexLiteralLength(byteCount) + conditionLength;
}

// A hex literal reads the same whatever the session's character set and sql_mode, and whatever
// the client library believes them to be, so every byte value survives, NUL included.
bool WriteBytesField(ConnectionHandle connection, const char* table, const char* column, const std::string& condition,
                     const std::string& bytes) {
  MYSQL* mysql = reinterpret_cast<MYSQL*>(connection.raw());
  if (!mysql) return false;
  const std::string statement = Fill(sql::kWriteBytes, {table, column, HexLiteral(bytes), condition});
  return mysql_real_query(mysql, statement.data(), static_cast<unsigned long>(statement.size())) == 0;
}

}  // namespace db
