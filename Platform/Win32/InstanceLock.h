// The single-instance guard's file name, for the guard and its tests.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

// The title with every character outside [A-Za-z0-9] replaced by '_', plus ".lock".
std::string InstanceLockFileName(std::string_view title);

}  // namespace Platform
