// GBK to UTF-16 and back through code page 936 explicitly, never the ANSI code page.
#include "text.h"

#include <windows.h>

namespace win32 {

constexpr UINT kGbk = 936;

std::wstring WideFromGbk(const std::string& gbk) {
  if (gbk.empty()) return std::wstring();
  const int size = static_cast<int>(gbk.size());
  const int length = MultiByteToWideChar(kGbk, 0, gbk.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(kGbk, 0, gbk.data(), size, &wide[0], length);
  return wide;
}

std::wstring WideFromGbk(const char* gbk) { return gbk ? WideFromGbk(std::string(gbk)) : std::wstring(); }

std::string GbkFromWide(const wchar_t* wide, std::size_t length) {
  if (length == 0) return std::string();
  const int size = static_cast<int>(length);
  const int bytes = WideCharToMultiByte(kGbk, 0, wide, size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string gbk(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(kGbk, 0, wide, size, &gbk[0], bytes, nullptr, nullptr);
  return gbk;
}

}  // namespace win32
