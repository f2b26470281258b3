// Walking and reading the multi-row results that the host's query service hands out, and
// writing a byte string into a column: the only database work the module does itself.
// A result set has one cursor shared with the host; the handle 0 holds no rows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/types.h"

namespace db {

std::int32_t RowCount(ResultsHandle results);
// Reads the named column of the current row. False: handle 0, no current row, no such column.
// A NULL value reads as the empty text (integer 0).
bool ReadField(ResultsHandle results, const char* column, std::int32_t& value);
bool ReadField(ResultsHandle results, const char* column, std::string& text);  // text or raw bytes alike
void NextRow(ResultsHandle results);
void FirstRow(ResultsHandle results);
void LastRow(ResultsHandle results);
void SeekRow(ResultsHandle results, std::int64_t row);  // from 0
void Release(ResultsHandle results);
// A host may hand a result back with rows already fetched; every walk here starts from the cursor,
// so it would skip them unseen. Puts the cursor on the first row; true when it stood elsewhere.
bool RewindIfMoved(ResultsHandle results);

// Sets column to bytes in the rows of table matching condition (built from constants and
// decimal integers only). False when the statement failed; the connection's error says why.
bool WriteBytesField(ConnectionHandle connection, const char* table, const char* column, const std::string& condition,
                     const std::string& bytes);
// The length of the statement WriteBytesField sends, known before the bytes are at hand.
std::size_t WriteBytesStatementLength(const char* table, const char* column, std::size_t conditionLength,
                                      std::size_t byteCount);

// Frees a result set on every way out of a routine, or when it takes another.
class ResultsOwner {
 public:
  ResultsOwner() = default;
  explicit ResultsOwner(ResultsHandle results) : results_(results) {}
  ~ResultsOwner() { Reset(); }
  ResultsOwner(const ResultsOwner&) = delete;
  ResultsOwner& operator=(const ResultsOwner&) = delete;
  ResultsHandle get() const { return results_; }
  // Releases the rows held and holds results (0: none) from now on.
  void Reset(ResultsHandle results = ResultsHandle()) {
    if (results == results_) return;
    Release(results_);
    results_ = results;
  }

 private:
  ResultsHandle results_;
};

}  // namespace db
