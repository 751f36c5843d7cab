// DXT blocks through libsquish, one block per call. DXT3/DXT5 colour blocks always use four colours; DXT1 blocks with
// colour 0 <= colour 1 use three and transparent black.
#include <squish.h>

#include <algorithm>

#include "Platform/Image/ImageFile.h"
#include "Platform/Image/Internal.h"

namespace Platform {

namespace {

// DXT2 and DXT4 differ from DXT3 and DXT5 only in premultiplied alpha, so they share the block
// layouts. Any other value falls through to DXT5, so callers check the format first.
int SquishFlags(std::uint32_t format) {
    if (format == ImageFormat::DXT1) return squish::kDxt1;
    if (format == ImageFormat::DXT2 || format == ImageFormat::DXT3) return squish::kDxt3;
    return squish::kDxt5;
}

}  // namespace

// Handles a single slice; DecodeDxt calls it once per slice for volumes. bgra must have room for
// width * height * 4 bytes, which cannot be checked here.
bool DecodeDxtLevel(std::uint32_t dxtFormat, const std::uint8_t* blocks, std::size_t size, std::uint32_t width,
                    std::uint32_t height, std::uint8_t* bgra) {
    if (!IsDxtFormat(dxtFormat) || width == 0 || height == 0 || !blocks || !bgra) return false;
    // Partial blocks count as whole ones: 5 x 5 DXT1 needs 2 x 2 blocks, 32 bytes. Surplus bytes
    // are ignored.
    if (size < LevelByteSize(dxtFormat, width, height)) return false;
    // Block by block: the library's whole-image calls start a thread team for every level.
    int flags = SquishFlags(dxtFormat);
    std::size_t blockBytes = dxtFormat == ImageFormat::DXT1 ? 8 : 16;
    std::uint8_t rgba[64];
    // Blocks are stored row by row, so the source pointer simply advances. A block yields 16
    // texels even at an edge, and the inner bounds drop those outside: at width 6 the second block
    // writes two columns.
    for (std::uint32_t by = 0; by < height; by += 4) {
        for (std::uint32_t bx = 0; bx < width; bx += 4, blocks += blockBytes) {
            squish::Decompress(rgba, blocks, flags);
            for (std::uint32_t y = 0; y < 4 && by + y < height; ++y)
                for (std::uint32_t x = 0; x < 4 && bx + x < width; ++x) {
                    const std::uint8_t* in = rgba + (y * 4 + x) * 4;
                    // Widened before multiplying, so the offset is not computed in 32 bits.
                    std::uint8_t* out = bgra + ((std::size_t(by) + y) * width + bx + x) * 4;
                    // The library works in R, G, B, A order, so red and blue swap places.
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                    out[3] = in[3];
                }
        }
    }
    return true;
}

// decoded is assigned only after the last read of source, so both may be the same object, and a
// failure leaves decoded untouched.
ImageResult DecodeDxt(const ImageData& source, ImageData& decoded) {
    if (!IsDxtFormat(source.format) || source.levels.size() != std::size_t(source.faces) * source.mipLevels)
        return ImageResult::InvalidCall;
    // Copies the sizes, face count and type along with the levels; each level is then replaced.
    ImageData out = source;
    out.format = ImageFormat::A8R8G8B8;
    for (std::size_t i = 0; i < source.levels.size(); ++i) {
        const ImageLevel& in = source.levels[i];
        ImageLevel level = MakeLevel(ImageFormat::A8R8G8B8, in.width, in.height, in.depth);
        // With depth left at 1, this is one slice. DXT blocks are flat, so a volume is coded slice
        // by slice: 8 x 8 x 2 DXT5 reads 64 bytes and writes 256 per slice.
        std::size_t sliceIn = std::size_t(LevelByteSize(source.format, in.width, in.height));
        std::size_t sliceOut = std::size_t(in.width) * in.height * 4;
        // Must cover all slices before z * sliceIn is used as an offset.
        if (in.bytes.size() < sliceIn * in.depth) return ImageResult::InvalidCall;
        for (std::uint32_t z = 0; z < in.depth; ++z)
            DecodeDxtLevel(source.format, in.bytes.data() + z * sliceIn, sliceIn, in.width, in.height,
                           level.bytes.data() + z * sliceOut);
        out.levels[i] = std::move(level);
    }
    decoded = std::move(out);
    return ImageResult::Ok;
}

// The reverse of DecodeDxt, but DXT2 and DXT4 are not accepted as targets. As there, encoded is
// replaced only on success.
ImageResult EncodeDxt(const ImageData& source, std::uint32_t dxtFormat, ImageData& encoded) {
    if (source.format != ImageFormat::A8R8G8B8 ||
        (dxtFormat != ImageFormat::DXT1 && dxtFormat != ImageFormat::DXT3 && dxtFormat != ImageFormat::DXT5) ||
        source.levels.size() != std::size_t(source.faces) * source.mipLevels)
        return ImageResult::InvalidCall;
    ImageData out = source;
    out.format = dxtFormat;
    for (std::size_t i = 0; i < source.levels.size(); ++i) {
        const ImageLevel& in = source.levels[i];
        // An exact match is required, whereas DecodeDxt tolerates surplus bytes.
        if (in.bytes.size() != LevelByteSize(ImageFormat::A8R8G8B8, in.width, in.height, in.depth))
            return ImageResult::InvalidCall;
        ImageLevel level = MakeLevel(dxtFormat, in.width, in.height, in.depth);
        std::size_t sliceIn = std::size_t(in.width) * in.height * 4;
        std::size_t sliceOut = std::size_t(LevelByteSize(dxtFormat, in.width, in.height));
        std::size_t blockBytes = dxtFormat == ImageFormat::DXT1 ? 8 : 16;
        // Cluster fit is the library's slower, more careful colour search.
        int flags = SquishFlags(dxtFormat) | squish::kColourClusterFit;
        for (std::uint32_t z = 0; z < in.depth; ++z) {
            const std::uint8_t* bgra = in.bytes.data() + z * sliceIn;
            std::uint8_t* block = level.bytes.data() + z * sliceOut;
            for (std::uint32_t by = 0; by < in.height; by += 4) {
                for (std::uint32_t bx = 0; bx < in.width; bx += 4, block += blockBytes) {
                    // Texels past the edge are masked out of the fit.
                    std::uint8_t rgba[64] = {};
                    // Bit y * 4 + x marks a texel that exists. A 2 x 2 level sets bits 0, 1, 4 and
                    // 5, giving 0x33, so the zeroed rest does not pull the block's colours towards
                    // black.
                    int mask = 0;
                    for (std::uint32_t y = 0; y < 4 && by + y < in.height; ++y)
                        for (std::uint32_t x = 0; x < 4 && bx + x < in.width; ++x) {
                            const std::uint8_t* t = bgra + ((std::size_t(by) + y) * in.width + bx + x) * 4;
                            std::uint8_t* o = rgba + (y * 4 + x) * 4;
                            o[0] = t[2];
                            o[1] = t[1];
                            o[2] = t[0];
                            o[3] = t[3];
                            mask |= 1 << (y * 4 + x);
                        }
                    // Writes 8 bytes for DXT1 and 16 otherwise, the same step by which block
                    // advances.
                    squish::CompressMasked(rgba, mask, block, flags);
                }
            }
        }
        out.levels[i] = std::move(level);
    }
    encoded = std::move(out);
    return ImageResult::Ok;
}

}  // namespace Platform
