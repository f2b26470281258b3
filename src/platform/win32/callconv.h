// Calling convention of the host ABI: every routine crossing the boundary is stdcall on win32.
#pragma once
#define RM_STDCALL __attribute__((stdcall))
