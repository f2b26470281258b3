// The native build has one calling convention; the marker exists so the core reads the same on both.
#pragma once
#define RM_STDCALL
