// Build-time tool: writes the stand-in theme's button pictures into a directory, so the host's
// run directory holds real BMP files without binary files kept in the sources.
#include <cstdio>
#include <string>

#include "core/theme_bitmaps.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_theme DIRECTORY\n");
    return 2;
  }
  for (int i = 0; i < hostsim::kThemePictureCount; ++i) {
    const std::string path = std::string(argv[1]) + "/" + hostsim::ThemeFileName(i);
    const std::string bytes = hostsim::ThemeBitmap(i);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "write_theme: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
