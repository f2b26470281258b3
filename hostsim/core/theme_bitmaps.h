// The stand-in theme's button pictures: small 24-bit BMPs drawn in code, so the build writes
// them next to the host without shipping binary files.
#pragma once
#include <cstdint>
#include <string>

namespace hostsim {

constexpr int kThemePictureCount = 6;  // reminder buttons normal/hot/disabled, then small buttons
constexpr std::uint32_t kDefaultBackground = 0x00FCEFDF;  // light blue (R DF, G EF, B FC)
constexpr std::uint32_t kDefaultBorder = 0x00905A1E;  // dark blue (R 1E, G 5A, B 90)

const char* ThemeFileName(int index);  // e.g. "remind_normal.bmp"
std::string ThemeBitmap(int index);  // the file's bytes

}  // namespace hostsim
