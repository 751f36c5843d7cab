/*
 * Cuts a float into whole and fractional digits and prints both as zero-padded integers, dropping
 * the surplus decimals: 1.99 with one decimal ends in "9".
 */
#include "Comun/TextFormat.h"

#include <cmath>
#include <cstdio>

std::string FormatFixedNumber(float value, int integerDigits, int decimalDigits, char separator) {
    const int integerPart = static_cast<int>(value);
    float fraction = value - static_cast<float>(integerPart);
    for (int i = 0; i < decimalDigits; ++i) fraction *= 10.0f;
    const int fractionDigits = static_cast<int>(std::fabs(fraction));
    char buffer[320];
    std::snprintf(buffer, sizeof buffer, "%0*d%c%0*d", integerDigits, integerPart, separator, decimalDigits,
                  fractionDigits);
    return buffer;
}
