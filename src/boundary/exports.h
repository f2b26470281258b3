// The five routines the host finds by name (GBK, ordinals 1-5), declared from the contract.
#pragma once
#include <cstdint>

#include "contract/contract.h"

extern "C" {
#define REMIND_DECLARE_EXPORT(name, member, symbol, ordinal, result, parameters) result RM_STDCALL symbol parameters;
REMIND_MODULE_EXPORTS(REMIND_DECLARE_EXPORT)
#undef REMIND_DECLARE_EXPORT
}
