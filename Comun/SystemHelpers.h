// Small system and text helpers: the mouse cursor, a heap probe, in-place name conversions and the
// number and date formatters of the profiler and the statistics graphs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Shows (or hides) the cursor by moving the system's display counter until it is 0 or more (below
// 0); at least one step is always taken. Returns the last counter value.
int ShowMouseCursor(bool show);

// The largest block, up to 1 GiB, the heap can still give: a binary search of trial allocations,
// each freed at once and never touched. 0 when not even one byte can be had. For diagnostics around
// loading, not for frames.
int GetMaxAllocationMemoryBlock();

// The same search over any allocation attempt: tryAllocate answers whether size bytes can be had.
using TryAllocateFunction = bool (*)(std::size_t size, void* context);
int GetMaxAllocationMemoryBlock(TryAllocateFunction tryAllocate, void* context);

// Upper case by the C runtime's toupper; null is ignored.
void StrToUpper(char* text);
void StrToUpper(std::string& text);

// Every '/' becomes '\' (the data tree's separator); null is ignored.
void ConvertSlashes(char* text);
void ConvertSlashes(std::string& text);

bool ContainsDot(const char* text);
bool ContainsDot(std::string_view text);

// The integer part (truncated toward zero, signed) with at least integerDigits digits, the
// separator, and the absolute fraction scaled by 10^decimalDigits and truncated, with at least
// decimalDigits digits: (12.345, 3, 2, '.') gives "012.34", (-2.5, 2, 1, ',') gives "-2,5".
// Digit counts are limited to 150 each.
std::string FormatFixedNumber(float value, int integerDigits, int decimalDigits, char separator);

// floor(value) with the group separator between groups of three digits, then, for a decimal count
// d of 1 or more, the decimal separator and the first d decimals: (1234567, ".", ",", 0) gives
// "1.234.567".
std::string FormatNumberWithSeparators(float value, const char* groupSeparator, const char* decimalSeparator,
                                       int decimalCount);

// "%4d %s %4d" of the day, the month's name from the text table and the year.
std::string FormatDateText(int day, int month, int year);
