// Statements composed from templates, so that each statement the host's trail holds is written
// once, whole, odd spacing and all, in its folder's table; only the names and values spliced in vary.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace db {

// The template with each ? replaced, in order, by the next piece (a column name, a quoted value,
// a list of them); a piece is not searched for ? again. Throws std::logic_error when the pieces
// and the holes differ in number, a statement that must never be sent.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> pieces);

}  // namespace db
