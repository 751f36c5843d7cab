// Windows bitmaps: a 14-byte file header, a 40-byte info header, rows bottom-up.
#include <vector>

#include "Platform/Image/ImageFile.h"
#include "Platform/Image/Internal.h"

namespace Platform {

using namespace imagedetail;

// Serialises texels into a BMP held in memory. The first overload writes headers and rows from a
// raw buffer whose rows lie pitch bytes apart; the second takes an image's first level, decoding
// DXT if needed, and passes it on. out is cleared only after the arguments pass, so a rejected
// call leaves its contents alone.
ImageResult WriteBmp(const std::uint8_t* bgra, std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                     std::uint32_t bitsPerPixel, std::vector<std::uint8_t>& out) {
    if (!bgra || width == 0 || height == 0 || width > kImageMaxSide || height > kImageMaxSide ||
        pitch < width * 4 || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return ImageResult::InvalidCall;
    std::uint32_t bytes = bitsPerPixel / 8;
    // Rows are padded to a multiple of 4 bytes: 3 texels at 24 bits take 9 bytes and become 12.
    std::uint32_t row = (width * bytes + 3) & ~3u;
    std::uint32_t imageSize = row * height;
    out.clear();
    out.reserve(54 + std::size_t(imageSize));
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + imageSize);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, width);
    Put32(out, height);
    Put16(out, 1);
    Put16(out, bitsPerPixel);
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    // A positive height in the header announces bottom-up order, so the last source row goes
    // first. Comparing before the decrement ends the loop although y is unsigned.
    for (std::uint32_t y = height; y-- > 0;) {
        const std::uint8_t* texel = bgra + std::size_t(y) * pitch;
        // At 24 bits only B, G and R are copied, and the step of 4 skips alpha.
        for (std::uint32_t x = 0; x < width; ++x, texel += 4) out.insert(out.end(), texel, texel + bytes);
        out.insert(out.end(), row - width * bytes, 0);
    }
    return ImageResult::Ok;
}

ImageResult WriteBmp(const ImageData& image, std::uint32_t bitsPerPixel, std::vector<std::uint8_t>& out) {
    if (image.levels.empty()) return ImageResult::InvalidCall;
    const ImageData* source = &image;
    ImageData decoded;
    if (IsDxtFormat(image.format)) {
        ImageResult result = DecodeDxt(image, decoded);
        if (result != ImageResult::Ok) return result;
        source = &decoded;
    }
    if (source->format != ImageFormat::A8R8G8B8) return ImageResult::InvalidCall;
    const ImageLevel& level = source->levels[0];
    // The pitch passed below assumes rows without gaps.
    if (level.depth != 1 || level.bytes.size() != std::size_t(level.width) * level.height * 4)
        return ImageResult::InvalidCall;
    return WriteBmp(level.bytes.data(), level.width, level.height, level.width * 4, bitsPerPixel, out);
}

}  // namespace Platform
