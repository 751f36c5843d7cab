/*
 * Formats a printf-style message into a 1024-byte buffer, cutting what does not fit, and prints it
 * to stderr.
 */
#include "Engine/Terrain/SpeedTreeWarning.h"

#include <cstdarg>
#include <cstdio>

void SpeedTreeWarning(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "SpeedTree WARNING: %s\n", text);
}
