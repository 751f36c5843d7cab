// Number formatting shared by the reports and the interfaces.
#pragma once

#include <string>

// value's integer part (truncated toward zero) with at least integerDigits digits, the separator,
// and the absolute fraction scaled by 10^decimalDigits, truncated, with at least decimalDigits digits.
std::string FormatFixedNumber(float value, int integerDigits, int decimalDigits, char separator);
