// Shared by the readers and writers of this folder only.
#pragma once

#include <cstring>

#include "Platform/Image/ImageFile.h"

namespace Platform::imagedetail {

inline std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline ImageResult Fail(std::string* detail, ImageResult result, const char* text) {
    if (detail) *detail = text;
    return result;
}

bool IsDds(const std::uint8_t* data, std::size_t size);
bool IsGif(const std::uint8_t* data, std::size_t size);
bool IsBmp(const std::uint8_t* data, std::size_t size);
bool IsTga(const std::uint8_t* data, std::size_t size);
bool IsJpeg(const std::uint8_t* data, std::size_t size);

// With image null only the header is read and checked (against the data size too).
ImageResult ReadDds(const std::uint8_t* data, std::size_t size, ImageInfo& info, ImageData* image,
                    std::string* detail);
ImageResult ReadTga(const std::uint8_t* data, std::size_t size, ImageInfo& info, ImageData* image,
                    std::string* detail);
ImageResult ReadBmp(const std::uint8_t* data, std::size_t size, ImageInfo& info, ImageData* image,
                    std::string* detail);
ImageResult ReadGif(const std::uint8_t* data, std::size_t size, ImageInfo& info, ImageData* image,
                    std::string* detail);
ImageResult ReadJpeg(const std::uint8_t* data, std::size_t size, ImageInfo& info, ImageData* image,
                     std::string* detail);

// A packed uncompressed layout: bits per texel and the channel masks (luminance in the red mask).
struct PackedFormat {
    std::uint32_t format;
    std::uint32_t bits;
    std::uint32_t r, g, b, a;
    bool luminance;
};
const PackedFormat* FindPackedFormat(std::uint32_t format);
const PackedFormat* FindPackedFormat(std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                     std::uint32_t a, bool luminance);

// Checks the announced 2D size against the limits.
ImageResult CheckSize(std::uint64_t width, std::uint64_t height, std::string* detail);

}  // namespace Platform::imagedetail
