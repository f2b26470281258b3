// Text values for statements: the body of a single-quoted literal as the session will read it,
// and hex literals for bytes that must survive any session setting.
#pragma once
#include <cstddef>
#include <string>

#include "db/session.h"

namespace db {

// The body of a literal for a gbk session with backslash escapes, the client library's rules.
std::string EscapeText(const std::string& text);
// The body for this session: under NO_BACKSLASH_ESCAPES only the quote is doubled; otherwise
// escaped for its character set. Unasked: gbk, backslashes escaped and quotes doubled.
std::string EscapeText(const Session& session, const std::string& text);
// '...' with the escaped body: the form every text value takes in a statement.
std::string Quoted(const Session& session, const std::string& text);
// X'...': the bytes in hexadecimal, read the same under every character set and sql_mode.
std::string HexLiteral(const std::string& bytes);
inline std::size_t HexLiteralLength(std::size_t byteCount) { return 2 * byteCount + 3; }

}  // namespace db
