// Filling a statement template.
#include "db/statement.h"

#include <stdexcept>

namespace db {

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> pieces) {
  std::size_t length = pattern.size();
  for (const std::string_view piece : pieces) length += piece.size();
  std::string statement;
  statement.reserve(length);
  const std::string_view* next = pieces.begin();
  for (const char c : pattern) {
    if (c != '?') {
      statement.push_back(c);
      continue;
    }
    if (next == pieces.end()) throw std::logic_error("statement template with more holes than pieces");
    statement.append(*next++);
  }
  if (next != pieces.end()) throw std::logic_error("statement template with fewer holes than pieces");
  return statement;
}

}  // namespace db
