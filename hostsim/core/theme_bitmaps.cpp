// Button pictures for the stand-in theme: a vertical gradient with a one-pixel frame, the
// three looks told apart by colour (blue normal, amber hot, grey disabled).
#include "core/theme_bitmaps.h"

namespace hostsim {
namespace {

// Builds the theme's button pictures as complete BMP files in memory. A table gives each one its
// name, size and colours; ThemeBitmap writes the headers through Put16 and Put32, then the pixels,
// blending two colours from top to bottom. The headers and the pixel loop rely on the same stride,
// so they must change together.
struct Rgb {
  int r, g, b;
};

struct Picture {
  const char* file;
  int width, height;
  Rgb top, bottom, frame;
};

// clang-format off
const Picture kPictures[kThemePictureCount] = {
    {"remind_normal.bmp", 40, 20, {0xF4, 0xF9, 0xFF}, {0xB8, 0xD4, 0xF2}, {0x4A, 0x7E, 0xBB}},
    {"remind_hot.bmp", 40, 20, {0xFF, 0xF6, 0xDC}, {0xFF, 0xC8, 0x5A}, {0xC0, 0x80, 0x10}},
    {"remind_disabled.bmp", 40, 20, {0xF0, 0xF0, 0xF0}, {0xD0, 0xD0, 0xD0}, {0xA0, 0xA0, 0xA0}},
    {"small_normal.bmp", 55, 20, {0xF4, 0xF9, 0xFF}, {0xB8, 0xD4, 0xF2}, {0x4A, 0x7E, 0xBB}},
    {"small_hot.bmp", 55, 20, {0xFF, 0xF6, 0xDC}, {0xFF, 0xC8, 0x5A}, {0xC0, 0x80, 0x10}},
    {"small_disabled.bmp", 55, 20, {0xF0, 0xF0, 0xF0}, {0xD0, 0xD0, 0xD0}, {0xA0, 0xA0, 0xA0}},
};
// clang-format on

void Put16(std::string& out, unsigned value) {
  // BMP fields are little-endian, so the low byte goes first: 0x1234 is written as 34 12.
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, unsigned value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Multiplies before dividing, so the fraction survives integer arithmetic: from 244 to 184 at step
// 10 of 19 gives 244 - 31 = 213. steps must not be 0.
int Blend(int from, int to, int step, int steps) { return from + (to - from) * step / steps; }

// BITMAPFILEHEADER and BITMAPINFOHEADER for a bottom-up 24-bit picture.
void PutHeaders(std::string& out, int width, int height, unsigned imageSize) {
  out += "BM";
  // Whole file size: a 40 by 20 picture has 2400 pixel bytes, so 2454.
  Put32(out, 14 + 40 + imageSize);
  Put32(out, 0);
  Put32(out, 14 + 40);
  Put32(out, 40);
  Put32(out, static_cast<unsigned>(width));
  Put32(out, static_cast<unsigned>(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB
  Put32(out, imageSize);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
}

}  // namespace

const char* ThemeFileName(int index) { return index >= 0 && index < kThemePictureCount ? kPictures[index].file : ""; }

std::string ThemeBitmap(int index) {
  if (index < 0 || index >= kThemePictureCount) return std::string();
  const Picture& p = kPictures[index];
  // BMP rows are padded to a multiple of 4 bytes: 55 pixels take 165 bytes, so the stride is 168.
  const int stride = (p.width * 3 + 3) / 4 * 4;
  std::string out;
  PutHeaders(out, p.width, p.height, static_cast<unsigned>(stride * p.height));
  for (int row = p.height - 1; row >= 0; --row) {  // bottom-up
    for (int x = 0; x < p.width; ++x) {
      const bool edge = x == 0 || row == 0 || x == p.width - 1 || row == p.height - 1;
      const Rgb c =
          edge ? p.frame
               : Rgb{Blend(p.top.r, p.bottom.r, row, p.height - 1), Blend(p.top.g, p.bottom.g, row, p.height - 1),
                     Blend(p.top.b, p.bottom.b, row, p.height - 1)};
      // A 24-bit BMP stores blue first, then green and red.
      out += static_cast<char>(c.b);
      out += static_cast<char>(c.g);
      out += static_cast<char>(c.r);
    }
    out.append(static_cast<size_t>(stride - p.width * 3), '\0');
  }
  return out;
}

}  // namespace hostsim
