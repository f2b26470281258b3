// Writes a .def file of the win32 build from the contract, so that export names (GBK bytes, this
// tool is compiled with -fexec-charset=GBK), stdcall decorations and ordinals come from the one
// list the code is compiled against. Built and run on the build machine.
//   write_def LIBRARY OUT [UNDECORATED...]
//   write_def --libraries
// LIBRARY is mod_remind.dll, a host library, a sibling module's file, or hostsim.dll (which
// exports every stand-in routine under its own symbol, plus the UNDECORATED names given).
// --libraries prints the libraries the stand-in host publishes, one a line without ".dll": the
// host's, then one per sibling row, so its build follows the contract.
#include <cstdio>
#include <cstring>
#include <string>

#include "contract/contract.h"

namespace {

// Every argument of the host ABI is 4 bytes, whatever this machine's pointers are.
template <typename Result, typename... Arguments>
constexpr int ArgumentBytes(Result (*)(Arguments...)) {
  return 4 * static_cast<int>(sizeof...(Arguments));
}

std::string Decorated(const char* symbol, int bytes) { return std::string(symbol) + "@" + std::to_string(bytes); }

std::string Named(const char* name, const std::string& decorated, int ordinal) {
  return "\"" + std::string(name) + "\"=" + decorated + " @" + std::to_string(ordinal) + "\n";
}

// The EXPORTS lines of one library; empty when the contract has none for it.
std::string ExportLines(const std::string& library) {
  std::string lines;
  int ordinal = 0;
  const bool stub = library == "hostsim.dll";
#define WRITE_HOST(lib, name, member, symbol, result, parameters)                                                \
  if (stub || library == lib) {                                                                                  \
    const std::string decorated = Decorated(#symbol, ArgumentBytes(static_cast<result(*) parameters>(nullptr))); \
    lines += stub ? decorated + "\n" : Named(name, decorated, ++ordinal);                                        \
  }
  REMIND_HOST_ROUTINES(WRITE_HOST)
#undef WRITE_HOST
#define WRITE_SIBLING(type, file, name, symbol, fourth, fixedThird, reportsAfter)                            \
  if (stub || library == file) {                                                                             \
    const std::string decorated =                                                                            \
        Decorated(#symbol, ArgumentBytes(static_cast<void(*) REMIND_SIBLING_PARAMETERS_##fourth>(nullptr))); \
    lines += stub ? decorated + "\n" : Named(name, decorated, ++ordinal);                                    \
  }
  REMIND_SIBLING_ROUTINES(WRITE_SIBLING)
#undef WRITE_SIBLING
#define WRITE_EXPORT(name, member, symbol, exportOrdinal, result, parameters) \
  if (library == "mod_remind.dll")                                            \
    lines += Named(name, Decorated(#symbol, ArgumentBytes(static_cast<result(*) parameters>(nullptr))), exportOrdinal);
  REMIND_MODULE_EXPORTS(WRITE_EXPORT)
#undef WRITE_EXPORT
  return lines;
}

int PrintLibraries() {
  std::string names;
  for (const char* library : contract::kHostLibraries) names += library + std::string("\n");
#define PRINT_SIBLING(type, file, name, symbol, fourth, fixedThird, reportsAfter) names += file + std::string("\n");
  REMIND_SIBLING_ROUTINES(PRINT_SIBLING)
#undef PRINT_SIBLING
  std::size_t at = 0;
  while ((at = names.find(".dll\n", at)) != std::string::npos) names.erase(at, 4);
  std::fputs(names.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--libraries") == 0) return PrintLibraries();
  if (argc < 3) {
    std::fprintf(stderr, "usage: write_def LIBRARY OUT [UNDECORATED...] | write_def --libraries\n");
    return 2;
  }
  const std::string library = argv[1];
  std::string text =
      "; Written by write_def from src/contract/contract.h; do not edit.\nLIBRARY " + library + "\nEXPORTS\n";
  for (int i = 3; i < argc; ++i) text += std::string(argv[i]) + "\n";
  const std::string lines = ExportLines(library);
  if (lines.empty()) {
    std::fprintf(stderr, "write_def: the contract lists nothing for %s\n", library.c_str());
    return 1;
  }
  text += lines;
  FILE* out = std::fopen(argv[2], "wb");
  if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "write_def: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
