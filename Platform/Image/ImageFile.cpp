/*
 * Picks the reader for a block of image bytes by testing its header, and supplies the size rules
 * that the readers, the writer and the DXT code share. Both public entry points go through one
 * dispatcher, which runs without an image when only the information is wanted. The level helpers
 * must agree with each other, because buffers are allocated with them and file lengths are checked
 * against them.
 */
#include "Platform/Image/ImageFile.h"

#include <algorithm>

#include "Platform/Image/Internal.h"

namespace Platform {

using namespace imagedetail;

bool IsDxtFormat(std::uint32_t format) {
    return format == ImageFormat::DXT1 || format == ImageFormat::DXT2 || format == ImageFormat::DXT3 ||
           format == ImageFormat::DXT4 || format == ImageFormat::DXT5;
}

// Values outside the enumerators leave the switch and give "?".
const char* ImageResultText(ImageResult result) {
    switch (result) {
    case ImageResult::Ok: return "ok";
    case ImageResult::NotRecognised: return "not a known image file";
    case ImageResult::Truncated: return "truncated image file";
    case ImageResult::InvalidData: return "invalid image header";
    case ImageResult::Unsupported: return "unsupported image kind";
    case ImageResult::TooLarge: return "image too large";
    case ImageResult::InvalidCall: return "invalid call";
    }
    return "?";
}

// Halves the largest side, rounding down, until it is 1: a side of 5 goes 5, 2, 1 and gives 3
// levels. Zero sides count as 1.
std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    std::uint32_t largest = std::max({width, height, depth, 1u});
    std::uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// Zero sides count as 1, so callers may pass sizes shifted down by the mip index. The result is
// 64-bit and must be checked or bounded before it is narrowed to size_t.
std::uint64_t LevelByteSize(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    std::uint64_t w = std::max(width, 1u), h = std::max(height, 1u), d = std::max(depth, 1u);
    if (format == ImageFormat::A8R8G8B8) return w * h * d * 4;
    if (IsDxtFormat(format)) {
        std::uint64_t block = format == ImageFormat::DXT1 ? 8 : 16;
        // Sides round up to whole blocks: 10 x 6 DXT5 takes 3 x 2 blocks of 16 bytes, 96 per
        // slice.
        return ((w + 3) / 4) * ((h + 3) / 4) * block * d;
    }
    return 0;
}

// The stored sizes are the clamped ones, so loops over a level can use them directly. Formats
// other than A8R8G8B8 and DXT get empty bytes.
ImageLevel MakeLevel(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    ImageLevel level;
    level.width = std::max(width, 1u);
    level.height = std::max(height, 1u);
    level.depth = std::max(depth, 1u);
    if (IsDxtFormat(format))
        level.rowPitch = ((level.width + 3) / 4) * (format == ImageFormat::DXT1 ? 8 : 16);
    else
        level.rowPitch = level.width * 4;
    level.bytes.assign(std::size_t(LevelByteSize(format, width, height, depth)), 0);
    return level;
}

namespace imagedetail {

ImageResult CheckSize(std::uint64_t width, std::uint64_t height, std::string* detail) {
    if (width == 0 || height == 0) return Fail(detail, ImageResult::InvalidData, "zero width or height");
    // Each side can pass while the product fails: 8192 x 8192 is exactly the limit, 16384 x 16384
    // is four times over it.
    if (width > kImageMaxSide || height > kImageMaxSide || width * height > kImageMaxTexels)
        return Fail(detail, ImageResult::TooLarge, "width or height beyond the limit");
    return ImageResult::Ok;
}

}  // namespace imagedetail

namespace {

// A null pointer is accepted only with size 0.
ImageResult Read(const void* data, std::size_t size, ImageInfo& info, ImageData* image, std::string* detail) {
    if (!data && size) return Fail(detail, ImageResult::InvalidCall, "no data");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Readers depend on this reset; ReadDds, for one, leaves depth alone unless the file is a
    // volume.
    info = ImageInfo{};
    // The DDS magic is tested first: a DDS header can look like a TGA one.
    if (IsDds(bytes, size)) return ReadDds(bytes, size, info, image, detail);
    if (IsGif(bytes, size)) return ReadGif(bytes, size, info, image, detail);
    if (IsBmp(bytes, size)) return ReadBmp(bytes, size, info, image, detail);
    if (IsJpeg(bytes, size)) return ReadJpeg(bytes, size, info, image, detail);
    // TGA has no magic number at its start, so it is tried after the formats that do.
    if (IsTga(bytes, size)) return ReadTga(bytes, size, info, image, detail);
    return Fail(detail, ImageResult::NotRecognised, "no DDS, GIF, BMP, JPEG or TGA header");
}

}  // namespace

// With no image the reader does not return decoded texels. info is reset even when the header is
// then refused.
ImageResult GetImageInfoFromMemory(const void* data, std::size_t size, ImageInfo& info, std::string* detail) {
    return Read(data, size, info, nullptr, detail);
}

// Works on locals, so a failure changes neither image nor info; only detail may be written.
ImageResult DecodeImageFromMemory(const void* data, std::size_t size, ImageData& image, ImageInfo* info,
                                  std::string* detail) {
    ImageInfo local;
    ImageData decoded;
    ImageResult result = Read(data, size, local, &decoded, detail);
    if (result != ImageResult::Ok) return result;
    image = std::move(decoded);
    if (info) *info = local;
    return ImageResult::Ok;
}

}  // namespace Platform
