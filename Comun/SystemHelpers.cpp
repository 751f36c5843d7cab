/*
 * Independent helpers that show or hide the mouse cursor, probe for the largest heap block,
 * convert text in place and format numbers and dates. They keep no results between calls, but
 * ShowMouseCursor moves the display counter of Windows and FormatDateText reads the month's name
 * through the CTexto singleton, which must exist by then. The number formatters cut decimals off
 * instead of rounding them.
 */
#include "Comun/SystemHelpers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Comun/Texto.h"
#include "Platform/Win32/Win32.h"
#include "Services/Log.h"

namespace {

// Float to int as the processor's truncating conversion does it: NaN and values out of range give
// INT_MIN instead of undefined behaviour.
int TruncateToInt(float value) {
    // -2147483904 is the next float below -2^31, so the strict comparison still admits -2147483648
    // itself, while 2147483648 is the first float too large for an int. NaN fails both
    // comparisons.
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return INT_MIN;
    return static_cast<int>(value);
}

// Through volatile pointers so that the compiler cannot pair the probe's malloc and free away.
void* (*volatile g_probeAllocate)(std::size_t) = std::malloc;
void (*volatile g_probeFree)(void*) = std::free;

// The block is released at once, so success only says that this size could be had at that moment.
bool TryHeapBlock(std::size_t size, void*) {
    void* block = g_probeAllocate(size);
    if (!block) return false;
    g_probeFree(block);
    return true;
}

// Two fields of at most 150 characters, the separator and the terminator take 302 bytes of
// FormatFixedNumber's buffer.
constexpr int kMaxFixedDigits = 150;  // keeps a result below 312 characters

int LimitDigits(int digits, const char* what) {
    const int limited = std::clamp(digits, -kMaxFixedDigits, kMaxFixedDigits);
    if (limited != digits) {
        ZR_LOG(LOG_LEVEL_WARNING, "FormatFixedNumber", "%s digit count %d limited to %d", what, digits, limited);
    }
    return limited;
}

}  // namespace

// ShowCursor moves a counter by one and returns the new value, and the cursor is visible while it
// is 0 or more. Repeating the call makes the request win over earlier ones: hiding from a counter
// of 2 takes three calls and ends at -1. At least one call is made even when the state is already
// right.
int ShowMouseCursor(bool show) {
    int count;
    if (show) {
        do {
            count = ShowCursor(TRUE);
        } while (count < 0);
    } else {
        do {
            count = ShowCursor(FALSE);
        } while (count >= 0);
    }
    return count;
}

int GetMaxAllocationMemoryBlock() { return GetMaxAllocationMemoryBlock(TryHeapBlock, nullptr); }

int GetMaxAllocationMemoryBlock(TryAllocateFunction tryAllocate, void* context) {
    if (!tryAllocate) return 0;
    std::size_t low = 0;
    std::size_t high = 0x40000000;
    // The common answer first: where the largest block the search can find is there, the search
    // would only climb to it, thirty trial blocks of hundreds of megabytes later.
    if (tryAllocate(high - 1, context)) return static_cast<int>(high - 1);
    // This size has just failed, so it becomes the excluded end of the range. From here every size
    // below low is taken to fit and every size from high up to fail, which holds if a smaller
    // block fits wherever a larger one does.
    high -= 1;
    std::size_t best = 0;
    while (low < high) {
        const std::size_t size = (low + high) / 2;
        if (tryAllocate(size, context)) {
            low = size + 1;
            best = std::max(best, size);
        } else {
            high = size;
        }
    }
    return static_cast<int>(best);
}

void StrToUpper(char* text) {
    if (!text) return;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented bytes have where char is signed.
    for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

void StrToUpper(std::string& text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void ConvertSlashes(char* text) {
    if (!text) return;
    for (; *text; ++text) {
        if (*text == '/') *text = '\\';
    }
}

void ConvertSlashes(std::string& text) { std::replace(text.begin(), text.end(), '/', '\\'); }

bool ContainsDot(const char* text) { return text && std::strchr(text, '.') != nullptr; }

bool ContainsDot(std::string_view text) { return text.find('.') != std::string_view::npos; }

std::string FormatFixedNumber(float value, int integerDigits, int decimalDigits, char separator) {
    integerDigits = LimitDigits(integerDigits, "Integer");
    decimalDigits = LimitDigits(decimalDigits, "Decimal");
    const int integerPart = TruncateToInt(value);
    float fraction = value - static_cast<float>(integerPart);
    // Moves the wanted decimals in front of the point, where the conversion below cuts off the
    // rest: 3.25 with 2 and 2 digits gives 3 and 25, written "03.25".
    for (int i = 0; i < decimalDigits; ++i) fraction *= 10.0f;
    // fabs keeps a second minus sign out of the decimals: -3.25 splits into -3 and -0.25.
    const int fractionDigits = TruncateToInt(std::fabs(fraction));
    // A negative count pads on the right with blanks, as a "%0-<n>d" format does.
    char buffer[312];
    std::snprintf(buffer, sizeof buffer, "%0*d%c%0*d", integerDigits, integerPart, separator, decimalDigits,
                  fractionDigits);
    return buffer;
}

std::string FormatNumberWithSeparators(float value, const char* groupSeparator, const char* decimalSeparator,
                                       int decimalCount) {
    if (!std::isfinite(value)) {
        ZR_LOG(LOG_LEVEL_WARNING, "FormatNumberWithSeparators", "Not a finite number: written as 0");
        value = 0.0f;
    }
    const char* group = groupSeparator ? groupSeparator : "";
    double whole = std::floor(static_cast<double>(value));
    if (whole == 0.0) whole = 0.0;  // no "-0"
    // The largest float has 39 digits before the point, so 64 bytes hold it with its sign.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", whole);

    std::string_view text = digits;
    std::string out;
    // The sign stays in front of the first group.
    if (!text.empty() && text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // A separator goes in wherever a multiple of three digits is still to come: 1234567 gets
        // one after the 1 and one after the 4, giving "1,234,567" with a comma.
        const std::size_t following = text.size() - i - 1;
        if (following > 0 && following % 3 == 0) out += group;
    }

    if (decimalCount >= 1) {
        // Nine places keep the scaled fraction within an int and the text within its 16 bytes.
        const int places = std::min(decimalCount, 9);
        const double scaled = std::floor((static_cast<double>(value) - whole) * std::pow(10.0, places));
        char decimals[16];
        std::snprintf(decimals, sizeof decimals, "%0*d", places, static_cast<int>(scaled));
        out += decimalSeparator ? decimalSeparator : "";
        out += decimals;
    }
    return out;
}

std::string FormatDateText(int day, int month, int year) {
    // Month 1 reads text 10600 and month 12 text 10611. The sum is made in long long so that an
    // extreme month cannot overflow; an id outside the int range is asked for as -1.
    const long long id = 10599LL + month;
    const char* name = CTexto::GetInstancePtr()->GetText(id >= 0 && id <= INT_MAX ? static_cast<int>(id) : -1);
    char dayText[16];
    char yearText[16];
    // Padded with blanks to four characters, so day 5 is written as "   5".
    std::snprintf(dayText, sizeof dayText, "%4d", day);
    std::snprintf(yearText, sizeof yearText, "%4d", year);
    std::string out = dayText;
    out += ' ';
    out += name ? name : "";
    out += ' ';
    out += yearText;
    return out;
}
