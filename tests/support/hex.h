// Bytes as upper-case hex, the form HEX() answers in, so tests compare stored bytes exactly.
#pragma once
#include <string>

inline std::string HexOf(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}
