// The warnings of a log: each line at the warning level starts with a mark, and each kind (the
// place that logs it: file, line and function) is kept once, with its first line and its count,
// for the closing statistics.
#pragma once

#include <cstddef>
#include <vector>

#include "Services/Log.h"

inline constexpr const char* kLogWarningMark = "WARNING ";
// Kinds kept per log; later new kinds are only counted.
inline constexpr std::size_t kMaxLogWarningKinds = 256;

// In the order they first came.
std::vector<T_ErrorText> GetLogWarningKinds(const C_Log& log);
// Warnings of a new kind after kMaxLogWarningKinds kinds were kept.
int GetUnkeptLogWarningCount(const C_Log& log);
