// The command line and the terminal of remind-host: arguments arrive as UTF-16 whatever the
// code page, texts reach the module as GBK, and output goes out as UTF-8 bytes.
#pragma once
#include <string>
#include <vector>

std::vector<std::wstring> CommandLineArguments();  // without the program name
std::string ToGbk(const std::wstring& text);
std::string ToAnsi(const std::wstring& text);  // for file names handed to the C library
std::string GbkToUtf8(const std::string& gbk);
void Print(const std::string& utf8);  // to standard output, unchanged bytes
void PrintError(const std::string& utf8);
