// The one rule of GBK that the core and the twins need: where a character ends.
#pragma once
#include <cstddef>
#include <string>

// Texts cross the interface in GBK. The end of the character that starts at byte at (a lead
// byte 0x81-0xFE takes the next byte with it); text.size() + 1 once at is at the end.
inline std::size_t NextCharEnd(const std::string& text, std::size_t at) {
  if (at >= text.size()) return text.size() + 1;
  const unsigned char byte = static_cast<unsigned char>(text[at]);
  const bool lead = byte >= 0x81 && byte <= 0xFE && at + 1 < text.size();
  return at + (lead ? 2 : 1);
}
