// Text values for statements: the body of a single-quoted literal as the session will read it,
// and hex literals for bytes that must survive any session setting.
#pragma once
#include <cstddef>
#include <string>

#include "db/session.h"

namespace db {

// The body of a literal for a gbk session with backslash escapes, the client library's rules.
std::string EscapeText(const std::string& text);
// The body for an asked session: under NO_BACKSLASH_ESCAPES only the quote is doubled; otherwise
// escaped for its character set.
std::string EscapeText(const Session& session, const std::string& text);
// The form every text value takes in a statement: '...' with the escaped body for an asked
// session. Unasked, the sql_mode is unknown and no quoted body reads the same under both modes,
// so the bytes go as _gbk X'...': stored as given, compared under the column's collation as a
// quoted literal is; bytes that are not GBK make the server refuse the statement (1300).
std::string Quoted(const Session& session, const std::string& text);
// X'...': the bytes in hexadecimal, read the same under every character set and sql_mode.
std::string HexLiteral(const std::string& bytes);
inline std::size_t HexLiteralLength(std::size_t byteCount) { return 2 * byteCount + 3; }

}  // namespace db
