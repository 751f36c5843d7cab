// The draw calls the device itself has made, whoever made them (the video layer or code that
// draws on the device directly, as the forest does); zero on a device that keeps no count.
#pragma once

#include <cstdint>

std::uint64_t DeviceDrawCalls();
