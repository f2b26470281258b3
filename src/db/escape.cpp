// Escaping for MySQL string literals as the client library does it on a gbk connection, but
// without a connection, so that the result is the same whichever client library the host ships
// and whatever it believes the character set to be; the session decides only the quote's form.
#include "db/escape.h"

namespace db {

namespace {

bool IsLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTrail(unsigned char byte) { return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE); }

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

}  // namespace

std::string EscapeText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  const std::size_t size = text.size();
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (IsLead(byte)) {
      // A whole double-byte character is copied even when its trail byte is a backslash; a
      // lone lead byte is escaped so that it cannot swallow the byte after it on the server.
      if (i + 1 < size && IsTrail(static_cast<unsigned char>(text[i + 1]))) {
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

// No GBK trail byte is 0x27, so a doubled quote can never be taken for half of a character.
std::string EscapeText(const Session& session, const std::string& text) {
  if (!session.noBackslashEscapes) return EscapeText(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  return out;
}

std::string Quoted(const Session& session, const std::string& text) {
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
