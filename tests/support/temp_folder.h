// The temporary folder: $TMPDIR when set (scripts/test gives each run its own and checks that it
// is left empty), else /tmp.
#pragma once
#include <cstdlib>
#include <string>

namespace testdb {

inline std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

}  // namespace testdb
