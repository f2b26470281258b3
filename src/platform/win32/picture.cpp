// Picture bytes come from files outside the module, so the BMP reader checks every size
// against the bytes it has before GDI reads them.
#include "picture.h"

#include <ocidl.h>
#include <olectl.h>

#include <cstring>

namespace win32 {
namespace {

// Turns picture bytes into a bitmap the returned Picture owns, or an empty Picture on failure.
// DecodePicture tries the BMP reader first when the bytes start with BM and falls back to OLE,
// which also takes the other formats. Both routes end in FromBitmap, which takes over the handle
// and reads the size from it.
constexpr std::size_t kFileHeader = sizeof(BITMAPFILEHEADER);  // 14

// Copies because a header at offset 14 is not aligned for its type. The caller must already have
// checked that offset plus the size of T lies within bytes.
template <typename T>
T ReadAt(const std::string& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Bytes the header, masks and colour table take, or 0 when this reader does not take the header.
std::size_t HeaderBytes(const BITMAPINFOHEADER& h) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0) return 0;
  // These limits keep later arithmetic within 32 bits: 16384 by 16384 at 32 bits per pixel is
  // 1,073,741,824 bytes. They also make negating a negative height harmless.
  if (h.biWidth > 16384 || h.biHeight > 16384 || h.biHeight < -16384) return 0;
  std::size_t masks = 0;
  if (h.biCompression == BI_BITFIELDS) {
    if (h.biBitCount != 16 && h.biBitCount != 32) return 0;
    // Only the plain 40-byte header has its three masks behind it; larger headers contain them, so
    // biSize already counts them.
    if (h.biSize == sizeof(BITMAPINFOHEADER)) masks = 3 * sizeof(DWORD);
  } else if (h.biCompression != BI_RGB) {
    return 0;
  }
  std::size_t colours = 0;
  switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
      // Zero means a full table: an 8-bit picture with a plain header then takes 40 + 256 * 4 =
      // 1064 bytes.
      colours = h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount);
      if (colours > (1u << h.biBitCount)) return 0;
      break;
    case 16:
    case 24:
    case 32: colours = h.biClrUsed <= 256 ? h.biClrUsed : 0; break;
    default: return 0;
  }
  return h.biSize + masks + colours * sizeof(RGBQUAD);
}

std::size_t PixelBytes(const BITMAPINFOHEADER& h) {
  // Rows are padded to whole 32-bit units: 3 pixels at 24 bits are 72 bits, rounded up to 96, so
  // 12 bytes. A negative height marks a top-down picture and counts by its absolute value.
  const std::size_t stride = ((static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  const std::size_t rows = h.biHeight < 0 ? static_cast<std::size_t>(-h.biHeight) : h.biHeight;
  return stride * rows;
}

// Owns the handle from the call on: it is deleted if its size cannot be read, and a null handle
// gives an empty Picture.
Picture FromBitmap(HBITMAP bitmap) {
  Picture picture;
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) {
    if (bitmap) DeleteObject(bitmap);
    return picture;
  }
  picture.bitmap = GdiObject<HBITMAP>(bitmap);
  picture.width = info.bmWidth;
  picture.height = info.bmHeight;
  return picture;
}

Picture DecodeBmp(const std::string& bytes) {
  if (bytes.size() < kFileHeader + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M') return Picture();
  const BITMAPFILEHEADER file = ReadAt<BITMAPFILEHEADER>(bytes, 0);
  const BITMAPINFOHEADER header = ReadAt<BITMAPINFOHEADER>(bytes, kFileHeader);
  const std::size_t headerBytes = HeaderBytes(header);
  if (!headerBytes || header.biSize > bytes.size() - kFileHeader) return Picture();
  const std::size_t bitsAt = file.bfOffBits;
  // Pixels may not start inside the headers or colour table. This also guarantees that the substr
  // below yields all headerBytes bytes.
  if (bitsAt < kFileHeader + headerBytes || bitsAt > bytes.size()) return Picture();
  // Subtracting from the size, after bitsAt is known not to exceed it, avoids a sum that could
  // wrap.
  if (PixelBytes(header) > bytes.size() - bitsAt) return Picture();
  // The info block is copied so GDI reads it aligned and whole.
  std::string info = bytes.substr(kFileHeader, headerBytes);
  const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
  const WindowDc screen(nullptr);
  return FromBitmap(
      CreateDIBitmap(screen.get(), &bmi->bmiHeader, CBM_INIT, bytes.data() + bitsAt, bmi, DIB_RGB_COLORS));
}

IStream* StreamOf(const std::string& bytes) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!memory) return nullptr;
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(target, bytes.data(), bytes.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  // TRUE passes the memory to the stream, which frees it on its last release. Only when this call
  // fails is it still ours to free.
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    GlobalFree(memory);
    return nullptr;
  }
  return stream;
}

Picture DecodeWithOle(const std::string& bytes) {
  ComRef<IStream> stream;
  stream.p = StreamOf(bytes);
  if (!stream.p) return Picture();
  ComRef<IPicture> picture;
  if (FAILED(OleLoadPicture(stream.p, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                            reinterpret_cast<void**>(&picture.p))) ||
      !picture.p)
    return Picture();
  SHORT type = PICTYPE_NONE;
  OLE_HANDLE handle = 0;
  // Icons and metafiles are refused here, since their handles are not bitmaps and CopyImage is
  // told to expect one.
  if (FAILED(picture.p->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(picture.p->get_Handle(&handle)))
    return Picture();
  // The picture object owns its bitmap; keep a copy of our own.
  HANDLE copy = CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP, 0, 0, 0);
  return FromBitmap(static_cast<HBITMAP>(copy));
}

}  // namespace

Picture DecodePicture(const std::string& bytes) {
  // OleLoadPicture takes the length as a signed 32-bit LONG, so anything longer is refused before
  // the cast.
  if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return Picture();
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    Picture bmp = DecodeBmp(bytes);
    if (bmp) return bmp;
  }
  return DecodeWithOle(bytes);
}

}  // namespace win32
