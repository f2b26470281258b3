// The host's service routines, declared from the contract under plain internal names; the host
// libraries (or the native DynLib) publish them under their GBK export names. Returned texts
// stay valid until the same routine is called again.
#pragma once
#include <cstdint>

#include "contract/contract.h"

extern "C" {
#define HOSTSIM_DECLARE_SERVICE(library, name, member, symbol, result, parameters) result RM_STDCALL symbol parameters;
REMIND_HOST_ROUTINES(HOSTSIM_DECLARE_SERVICE)
#undef HOSTSIM_DECLARE_SERVICE
}

namespace hostsim {

// One published routine: the library file that exports it, its GBK name, its address.
struct Export {
  const char* library;
  const char* name;
  void* routine;
};
extern const Export kHostExports[];
extern const int kHostExportCount;

}  // namespace hostsim
