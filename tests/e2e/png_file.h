// Screenshots as PNG files any viewer opens and ImageMagick compares: 8-bit RGB rows, stored in
// deflate's uncompressed blocks (scripts/screenshots compresses the pictures it keeps).
#pragma once
#include <string>

namespace e2e {

// rgb: height rows top down of width pixels, three bytes each (red, green, blue).
bool WritePng(const std::string& path, int width, int height, const std::string& rgb);

}  // namespace e2e
