// Filling a statement template.
#include "db/statement.h"

#include <stdexcept>

namespace db {

// Splices the pieces into the pattern in one left-to-right pass; Fill only hands its list on, so
// "a=? AND b=?" with "1" and "2" becomes "a=1 AND b=2" either way.
std::string FillPieces(std::string_view pattern, const std::string_view* pieces, std::size_t count) {
  const std::string_view* const end = pieces + count;
  // An upper bound, since each ? is counted although a piece replaces it, so one reservation is
  // enough.
  std::size_t length = pattern.size();
  for (const std::string_view* piece = pieces; piece != end; ++piece) length += piece->size();
  std::string statement;
  statement.reserve(length);
  const std::string_view* next = pieces;
  for (const char c : pattern) {
    if (c != '?') {
      statement.push_back(c);
      continue;
    }
    if (next == end) throw std::logic_error("statement template with more holes than pieces");
    statement.append(*next++);
  }
  if (next != end) throw std::logic_error("statement template with fewer holes than pieces");
  return statement;
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> pieces) {
  return FillPieces(pattern, pieces.begin(), pieces.size());
}

}  // namespace db
