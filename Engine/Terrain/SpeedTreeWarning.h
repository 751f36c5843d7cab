// The tree code's warnings: "SpeedTree WARNING: " + the message + a line break on the error stream.
#pragma once

void SpeedTreeWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
