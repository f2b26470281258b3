// Escaping for MySQL string literals as the server will parse them, but without a connection, so
// that the result is the same whichever client library the host ships and whatever it believes
// the character set to be: the session's character set decides which bytes belong to a character,
// its sql_mode the escape's form.
#include "db/escape.h"

namespace db {

namespace {

// The server's own ranges (its lexer takes a lead byte and a valid trail byte as one character).
bool IsLead(Charset set, unsigned char b) {
  switch (set) {
    case Charset::Gbk: return b >= 0x81 && b <= 0xFE;
    case Charset::Big5: return b >= 0xA1 && b <= 0xF9;
    case Charset::Sjis: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case Charset::Bytes: return false;
  }
  return false;
}

bool IsTrail(Charset set, unsigned char b) {
  const bool low = b >= 0x40 && b <= 0x7E;
  switch (set) {
    case Charset::Gbk: return low || (b >= 0x80 && b <= 0xFE);
    case Charset::Big5: return low || (b >= 0xA1 && b <= 0xFE);
    case Charset::Sjis: return low || (b >= 0x80 && b <= 0xFC);
    case Charset::Bytes: return false;
  }
  return false;
}

// The escape letter for a byte that needs one, or 0.
char EscapeLetter(unsigned char byte) {
  switch (byte) {
    case 0x00: return '0';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\\': return '\\';
    case '\'': return '\'';
    case '"': return '"';
    case 0x1A: return 'Z';
    default: return 0;
  }
}

// With backslash escapes: a whole character is copied even when its trail byte is a backslash;
// a lone lead byte is escaped so that it cannot swallow the escape of the byte after it.
std::string WithBackslashes(const std::string& text, Charset set) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (IsLead(set, byte)) {
      if (i + 1 < size && IsTrail(set, static_cast<unsigned char>(text[i + 1]))) {
        out.push_back(text[i]);
        out.push_back(text[++i]);
      } else {
        out.push_back('\\');
        out.push_back(text[i]);
      }
      continue;
    }
    const char letter = EscapeLetter(byte);
    if (letter) out.push_back('\\');
    out.push_back(letter ? letter : text[i]);
  }
  return out;
}

// No set's trail byte is 0x27, so a doubled quote can never be taken for half of a character.
std::string QuotesDoubled(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  return out;
}

}  // namespace

std::string EscapeText(const std::string& text) { return WithBackslashes(text, Charset::Gbk); }

std::string EscapeText(const Session& session, const std::string& text) {
  if (session.noBackslashEscapes) return QuotesDoubled(text);
  return WithBackslashes(text, session.charset);
}

// The introducer keeps the literal a coercible gbk string: a bare X'...' would compare as binary,
// case and trailing spaces included, and read as a number beside one.
std::string Quoted(const Session& session, const std::string& text) {
  if (!session.asked) return "_gbk " + HexLiteral(text);
  return "'" + EscapeText(session, text) + "'";
}

std::string HexLiteral(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(HexLiteralLength(bytes.size()));
  out.append("X'");
  for (const unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  out.push_back('\'');
  return out;
}

}  // namespace db
