// Every text of the module is GBK; the window speaks the wide API so Chinese shows whatever
// the system's ANSI code page is.
#pragma once
#include <string>

namespace win32 {

std::wstring WideFromGbk(const std::string& gbk);
std::wstring WideFromGbk(const char* gbk);  // nullptr reads as empty
std::string GbkFromWide(const wchar_t* wide, std::size_t length);

}  // namespace win32
