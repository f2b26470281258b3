// The body of a single-quoted MySQL string literal for a gbk connection, computed without one,
// so that every text value spliced into a statement is escaped the same way everywhere.
#pragma once
#include <string>

namespace db {

std::string EscapeText(const std::string& text);
// '...' with the escaped body: the form every text value takes in a statement.
std::string Quoted(const std::string& text);

}  // namespace db
