// The five routines the host finds by name (GBK, ordinals 1-5, see mod_remind.def.in).
#pragma once
#include <cstdint>

#include "platform/platform.h"

extern "C" {
Handle RM_STDCALL ExportRemind(Handle connection, const char* employeeNo);
std::int32_t RM_STDCALL ExportNotify(Handle connection, const char* sender, const char* recipients,
                                     const char* subject, const char* content, const char* programNumber,
                                     const char* menuNumber, std::int32_t recordId);
void RM_STDCALL ExportDestroy();
const char* RM_STDCALL ExportVersionInfo();
const char* RM_STDCALL ExportInterfaceInfo();
}

// The requirement text handed to the host's version check.
extern const char kRequirementText[];
