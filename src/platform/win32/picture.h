// Turns a picture file's bytes, as the theme hands them over, into a bitmap to draw.
#pragma once
#include <string>

#include "owners.h"

namespace win32 {

// BMP directly; other formats (JPEG, GIF) through OLE. An empty picture for empty or
// unreadable bytes.
Picture DecodePicture(const std::string& bytes);

}  // namespace win32
