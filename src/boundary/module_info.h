// The two fixed texts the host reads to describe the module.
#pragma once
#include <string>

namespace module_info {

std::string VersionText();
std::string InterfaceText();

}  // namespace module_info
