// Statements composed from templates, so that each statement the host's trail holds is written
// once, whole, odd spacing and all, in its folder's table; only the names and values spliced in vary.
// A template states how many holes (?) it has; a text with another number, or a Fill with another
// number of pieces, does not compile.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace db {

constexpr std::size_t HolesIn(std::string_view text) {
  std::size_t holes = 0;
  for (const char c : text) holes += c == '?' ? 1 : 0;
  return holes;
}

template <std::size_t Holes>
class Template {
 public:
  // Templates are constexpr, so this runs while compiling: a text whose holes differ stops the build.
  constexpr explicit Template(const char* text) : text_(text) {
    if (HolesIn(text_) != Holes) throw "a statement template whose text has another number of holes than it states";
  }
  constexpr std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// The template with each ? replaced, in order, by the next piece (a column name, a quoted value,
// a list of them); a piece is not searched for ? again. Throws std::logic_error when the pieces
// and the holes differ in number, a statement that must never be sent.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> pieces);
std::string FillPieces(std::string_view pattern, const std::string_view* pieces, std::size_t count);

template <std::size_t Holes, std::size_t Pieces>
std::string Fill(const Template<Holes>& pattern, const std::string_view (&pieces)[Pieces]) {
  static_assert(Pieces == Holes, "a statement template filled with another number of pieces than its holes");
  return FillPieces(pattern.text(), pieces, Pieces);
}

}  // namespace db
