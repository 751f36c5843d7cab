// The screenshots a run's "shot" commands saved in the current folder, read back as pixels.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"

namespace gamerun {

// The pixels of a screenshot the script saved (BGRA rows), empty when there is none.
inline Platform::ImageData Screenshot(int n) {
    char name[64];
    std::snprintf(name, sizeof name, "zrhab_screenshot_shot%03d.bmp", n);
    const std::string bytes = testsupport::ReadFile(name);
    Platform::ImageData image;
    if (bytes.empty() || Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image) != Platform::ImageResult::Ok)
        image = Platform::ImageData{};
    return image;
}

// How many pixels of the rectangle differ between two screenshots of the same size.
inline int ChangedPixels(const Platform::ImageData& a, const Platform::ImageData& b, int left, int top, int right, int bottom) {
    if (a.levels.empty() || b.levels.empty() || a.width != b.width || a.height != b.height) return -1;
    const std::vector<std::uint8_t>& pa = a.levels[0].bytes;
    const std::vector<std::uint8_t>& pb = b.levels[0].bytes;
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::size_t at = (std::size_t(y) * a.width + std::size_t(x)) * 4;
            if (at + 3 < pa.size() && (pa[at] != pb[at] || pa[at + 1] != pb[at + 1] || pa[at + 2] != pb[at + 2])) ++changed;
        }
    return changed;
}

}  // namespace gamerun
