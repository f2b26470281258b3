// The post's argument checks, shared by the native and the Wine posting tests so that both hold
// the DLL to one order: each check alone, and each while every later argument is wrong as well.
#pragma once
#include <cstdint>

namespace testposting {

struct ArgumentCheck {
  bool connected;
  const char* recipients;
  const char* program;
  const char* menu;
  std::int32_t id;
  const char* code;  // the message the failed check shows
};

// clang-format off
inline constexpr ArgumentCheck kArgumentChecks[] = {
    {false, "", "", "", 0, "001_002_00001"},
    {false, "a", "006", "0601", 7, "001_002_00001"},
    {true, "", "", "", 0, "001_006_00047"},
    {true, "", "006", "0601", 7, "001_006_00047"},
    {true, "a", "", "", 0, "001_006_00048"},
    {true, "a", "", "0601", 7, "001_006_00048"},
    {true, "a", "006", "", 0, "001_006_00049"},
    {true, "a", "006", "", 7, "001_006_00049"},
    {true, "a", "006", "0601", 0, "001_006_00050"},
};
// clang-format on

}  // namespace testposting
