// The PNG container around uncompressed deflate: signature, IHDR, one IDAT, IEND, each chunk with
// its CRC, the zlib stream with its Adler-32.
#include "e2e/png_file.h"

#include <cstdint>
#include <cstdio>

namespace e2e {

namespace {

std::uint32_t Crc(const std::string& bytes) {
  static const auto table = [] {
    struct Table {
      std::uint32_t at[256];
    } t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t.at[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table.at[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string BigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

std::string Chunk(const char* type, const std::string& data) {
  const std::string typed = type + data;
  return BigEndian(static_cast<std::uint32_t>(data.size())) + typed + BigEndian(Crc(typed));
}

std::string Zlib(const std::string& raw) {
  std::string out = "\x78\x01";
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  for (std::size_t at = 0;; at += 65535) {
    const std::size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    const bool last = at + n >= raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(~n), static_cast<char>(~n >> 8)};
    out.append(raw, at, n);
    if (last) break;
  }
  return out + BigEndian((b << 16) | a);
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::string& rgb) {
  std::string raw;
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y) raw += '\0' + rgb.substr(y * stride, stride);  // filter: none
  const std::string header = BigEndian(static_cast<std::uint32_t>(width)) +
                             BigEndian(static_cast<std::uint32_t>(height)) + std::string("\x08\x02\x00\x00\x00", 5);
  const std::string png =
      "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + Chunk("IDAT", Zlib(raw)) + Chunk("IEND", std::string());
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace e2e
