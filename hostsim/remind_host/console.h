// The command line and the terminal of remind-host: arguments arrive as UTF-16 whatever the
// code page, texts reach the module as GBK, and output goes out as UTF-8 bytes.
#pragma once
#include <string>
#include <vector>

std::vector<std::wstring> CommandLineArguments();  // without the program name
std::string ToGbk(const std::wstring& text);
std::string ToAnsi(const std::wstring& text);  // for file names handed to the C library
std::string GbkToUtf8(const std::string& gbk);
std::string ToUtf8(const std::wstring& text);
// The first character (counted from 1, a surrogate pair as one) that GBK cannot hold.
bool FindNonGbk(const std::wstring& text, size_t& position, unsigned& codePoint);
// The bytes of a file, or of standard input for "-"; false with the system's reason in error.
bool ReadInput(const std::wstring& path, std::string& bytes, std::string& error);
// Strict UTF-8 (a leading byte-order mark dropped); false when the bytes are not UTF-8.
bool Utf8ToWide(const std::string& utf8, std::wstring& wide);
void Print(const std::string& utf8);  // to standard output, unchanged bytes
void PrintError(const std::string& utf8);
