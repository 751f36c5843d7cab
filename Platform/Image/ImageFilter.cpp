// Resampling, mip chains and normal maps over A8R8G8B8 levels (B, G, R, A bytes).
#include <algorithm>
#include <array>
#include <cmath>

#include "Platform/Image/ImageFile.h"
#include "Platform/Image/Internal.h"

namespace Platform {

namespace {

// Resizes four-channel byte images, builds their mip chains and turns heights into normals.
// Resampling is separable: AxisTaps lists, for each destination index along one axis, the source
// indices and weights to sum, and ResampleLevel applies one such table across and one down.
// ResampleImage and GenerateMipChain run that over the faces, while ComputeNormalMap reads
// neighbours directly through EdgeIndex. DXT input is decoded first and, except for normal maps,
// encoded again. Results are built aside and moved to the output last, so a failed resize of plain
// texels leaves the caller's image as it was.
struct Tap {
    std::uint32_t index;
    float weight;
};

// Maps an index, negative ones included, into 0..size-1; size must not be 0. With size 4, index -1
// gives 3 under Wrap and 0 under Clamp.
std::uint32_t EdgeIndex(std::int64_t i, std::uint32_t size, ImageEdge edge) {
    std::int64_t n = size;
    switch (edge) {
    // In C++ % keeps the sign of i, so n is added and the sum reduced again: -1 with n 4 gives -1,
    // then 3.
    case ImageEdge::Wrap: return std::uint32_t(((i % n) + n) % n);
    case ImageEdge::Mirror: {
        // The mirrored pattern repeats every 2n texels and doubles the border texel: for n 4,
        // index 4 gives 3, and index -1 gives m 7 and then 0.
        std::int64_t period = 2 * n;
        std::int64_t m = ((i % period) + period) % period;
        return std::uint32_t(m < n ? m : period - 1 - m);
    }
    case ImageEdge::Clamp: break;
    }
    return std::uint32_t(std::clamp<std::int64_t>(i, 0, n - 1));
}

// The source texels (and their weights) behind each destination texel along one axis.
std::vector<std::vector<Tap>> AxisTaps(std::uint32_t src, std::uint32_t dst, ImageFilter filter, ImageEdge edge) {
    std::vector<std::vector<Tap>> taps(dst);
    // Averaging is for shrinking only; at an equal or larger size Box and Triangle take the
    // two-tap path at the end.
    bool area = (filter == ImageFilter::Box || filter == ImageFilter::Triangle) && dst < src;
    for (std::uint32_t d = 0; d < dst; ++d) {
        if (filter == ImageFilter::Point) {
            // Picks the source texel under the destination texel's centre, in integers so that no
            // rounding creeps in: from 5 to 2 texels, d 0 gives 5 / 4 = 1 and d 1 gives 15 / 4 =
            // 3.
            std::uint64_t i = (2 * std::uint64_t(d) + 1) * src / (2 * std::uint64_t(dst));
            taps[d].push_back({std::uint32_t(std::min<std::uint64_t>(i, src - 1)), 1.0f});
        } else if (area) {
            // Exact coverage in units of 1/dst of a source texel.
            std::uint64_t lo = std::uint64_t(d) * src, hi = lo + src;
            // Source texel i spans i * dst to (i + 1) * dst, and the destination texel spans lo to
            // hi, src units wide, so its weights add up to 1. From 5 to 2 texels, d 0 spans 0 to 5
            // and takes texels 0, 1 and 2 with weights 0.4, 0.4 and 0.2.
            for (std::uint64_t i = lo / dst; i < src && i * dst < hi; ++i) {
                std::uint64_t a = std::max(lo, i * dst), b = std::min(hi, (i + 1) * dst);
                if (b > a) taps[d].push_back({std::uint32_t(i), float(double(b - a) / double(src))});
            }
        } else {
            // The half texels line up centres rather than corners. From 2 to 4 texels, d 0 gives c
            // = -0.25, so i0 is -1 and t is 0.75, and EdgeIndex decides which texel stands in for
            // -1. At equal sizes t is 0 and a single tap copies the texel.
            double c = (d + 0.5) * double(src) / double(dst) - 0.5;
            double i0 = std::floor(c);
            float t = float(c - i0);
            taps[d].push_back({EdgeIndex(std::int64_t(i0), src, edge), 1.0f - t});
            if (t > 0.0f) taps[d].push_back({EdgeIndex(std::int64_t(i0) + 1, src, edge), t});
        }
    }
    return taps;
}

// Rounds halves up, so 127.5 becomes 128. The clamp has to come before the cast, because
// converting an out-of-range float to a byte is undefined.
std::uint8_t ToByte(float v) { return std::uint8_t(std::clamp(std::floor(v + 0.5f), 0.0f, 255.0f)); }

// The coder writes DXT1, DXT3 and DXT5; the premultiplied DXT2 and DXT4 come back as their plain forms.
std::uint32_t CodableDxt(std::uint32_t format) {
    // Call this with DXT formats only: the second test relies on the numeric order of the codes
    // and would turn an unrelated value into DXT3 or DXT5.
    return format == ImageFormat::DXT1 ? ImageFormat::DXT1
           : format <= ImageFormat::DXT3 ? ImageFormat::DXT3
                                         : ImageFormat::DXT5;
}

// Requires rows without gaps, since the callers compute offsets from width * 4. It tests sizes
// only; the format is left to the caller.
bool Is2DArgb(const ImageLevel& level) {
    return level.width && level.height && level.depth == 1 &&
           level.bytes.size() == std::size_t(level.width) * level.height * 4;
}

}  // namespace

// source and result may be the same object, because result is assigned after the last read. edge
// matters only when enlarging, where the two-tap path can reach past a border.
ImageResult ResampleLevel(const ImageLevel& source, std::uint32_t width, std::uint32_t height, ImageFilter filter,
                          ImageEdge edge, ImageLevel& result) {
    if (!Is2DArgb(source) || width == 0 || height == 0 || width > kImageMaxSide || height > kImageMaxSide)
        return ImageResult::InvalidCall;
    ImageLevel out = MakeLevel(ImageFormat::A8R8G8B8, width, height);
    // None does not scale: the shared top-left rectangle is copied, and texels beyond it stay as
    // MakeLevel left them.
    if (filter == ImageFilter::None) {
        std::uint32_t w = std::min(width, source.width), h = std::min(height, source.height);
        for (std::uint32_t y = 0; y < h; ++y)
            std::copy_n(source.bytes.begin() + std::size_t(y) * source.width * 4, std::size_t(w) * 4,
                        out.bytes.begin() + std::size_t(y) * width * 4);
        result = std::move(out);
        return ImageResult::Ok;
    }
    auto across = AxisTaps(source.width, width, filter, edge);
    auto down = AxisTaps(source.height, height, filter, edge);
    // Rows first, then columns, in floats.
    std::vector<float> rows(std::size_t(source.height) * width * 4);
    // The += below needs rows to start at zero, which the vector guarantees. Keeping floats
    // between the passes means each channel is rounded once, in ToByte.
    for (std::uint32_t y = 0; y < source.height; ++y) {
        const std::uint8_t* in = source.bytes.data() + std::size_t(y) * source.width * 4;
        float* row = rows.data() + std::size_t(y) * width * 4;
        for (std::uint32_t x = 0; x < width; ++x)
            for (const Tap& t : across[x])
                for (int c = 0; c < 4; ++c) row[x * 4 + c] += t.weight * in[t.index * 4 + c];
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* o = out.bytes.data() + std::size_t(y) * width * 4;
        for (std::uint32_t x = 0; x < width; ++x) {
            std::array<float, 4> sum{};
            for (const Tap& t : down[y])
                for (int c = 0; c < 4; ++c) sum[c] += t.weight * rows[(std::size_t(t.index) * width + x) * 4 + c];
            for (int c = 0; c < 4; ++c) o[x * 4 + c] = ToByte(sum[c]);
        }
    }
    result = std::move(out);
    return ImageResult::Ok;
}

// Resizes the top level of each face and drops the lower ones, so a mip chain has to be generated
// again afterwards.
ImageResult ResampleImage(ImageData& image, std::uint32_t width, std::uint32_t height, ImageFilter filter,
                          ImageEdge edge) {
    if (IsDxtFormat(image.format) && image.resourceType != ImageResourceType::VolumeTexture) {
        std::uint32_t format = CodableDxt(image.format);
        ImageData decoded;
        // Each step runs only if the one before it succeeded, and image is not written until
        // EncodeDxt.
        ImageResult result = DecodeDxt(image, decoded);
        if (result == ImageResult::Ok) result = ResampleImage(decoded, width, height, filter, edge);
        if (result == ImageResult::Ok) result = EncodeDxt(decoded, format, image);
        return result;
    }
    if (image.format != ImageFormat::A8R8G8B8 || image.resourceType == ImageResourceType::VolumeTexture ||
        image.levels.size() != std::size_t(image.faces) * image.mipLevels)
        return ImageResult::InvalidCall;
    std::vector<ImageLevel> levels(image.faces);
    for (std::uint32_t f = 0; f < image.faces; ++f) {
        ImageResult result = ResampleLevel(image.Level(f, 0), width, height, filter, edge, levels[f]);
        if (result != ImageResult::Ok) return result;
    }
    // Replaced only once every face has succeeded. Size and mip count change along with it, which
    // keeps levels.size() equal to faces * mipLevels.
    image.levels = std::move(levels);
    image.width = width;
    image.height = height;
    image.mipLevels = 1;
    return ImageResult::Ok;
}

// levels counts the top level too; 0 or a number above the full count gives the full chain.
// Existing lower levels are ignored and replaced.
ImageResult GenerateMipChain(ImageData& image, std::uint32_t levels, ImageFilter filter) {
    if (image.resourceType == ImageResourceType::VolumeTexture) return ImageResult::Unsupported;
    if (image.levels.size() != std::size_t(image.faces) * image.mipLevels || image.levels.empty())
        return ImageResult::InvalidCall;
    if (IsDxtFormat(image.format)) {
        std::uint32_t format = CodableDxt(image.format);
        ImageData decoded;
        ImageResult result = DecodeDxt(image, decoded);
        if (result == ImageResult::Ok) result = GenerateMipChain(decoded, levels, filter);
        if (result == ImageResult::Ok) result = EncodeDxt(decoded, format, image);
        return result;
    }
    if (image.format != ImageFormat::A8R8G8B8) return ImageResult::InvalidCall;
    std::uint32_t full = FullMipCount(image.width, image.height);
    if (levels == 0 || levels > full) levels = full;
    // None would crop each level to its corner instead of shrinking it.
    if (filter == ImageFilter::None) filter = ImageFilter::Box;
    std::vector<ImageLevel> out;
    out.reserve(std::size_t(image.faces) * levels);
    for (std::uint32_t f = 0; f < image.faces; ++f) {
        out.push_back(image.Level(f, 0));
        for (std::uint32_t m = 1; m < levels; ++m) {
            // Each level is made from the one above it: 5 by 3 gives 2 by 1, then 1 by 1. The
            // reference is last read before the push_back below adds to the same vector.
            const ImageLevel& above = out.back();
            ImageLevel next;
            ImageResult result = ResampleLevel(above, std::max(above.width / 2, 1u), std::max(above.height / 2, 1u),
                                               filter, ImageEdge::Clamp, next);
            if (result != ImageResult::Ok) return result;
            out.push_back(std::move(next));
        }
    }
    image.levels = std::move(out);
    image.mipLevels = levels;
    return ImageResult::Ok;
}

// Each mip level gets normals from its own heights, so slopes are per texel of that level. channel
// must be exactly one of the accepted values; a combination is rejected. normals may be the same
// object as heights.
ImageResult ComputeNormalMap(const ImageData& heights, std::uint32_t flags, std::uint32_t channel, float amplitude,
                             ImageData& normals) {
    const ImageData* source = &heights;
    ImageData decoded;
    if (IsDxtFormat(heights.format)) {
        ImageResult result = DecodeDxt(heights, decoded);
        if (result != ImageResult::Ok) return result;
        source = &decoded;
    }
    if (source->format != ImageFormat::A8R8G8B8 || source->resourceType == ImageResourceType::VolumeTexture ||
        source->levels.size() != std::size_t(source->faces) * source->mipLevels)
        return ImageResult::InvalidCall;
    if (channel != NormalMap::ChannelRed && channel != NormalMap::ChannelGreen &&
        channel != NormalMap::ChannelBlue && channel != NormalMap::ChannelAlpha &&
        channel != NormalMap::ChannelLuminance)
        return ImageResult::InvalidCall;

    ImageData out = *source;
    for (ImageLevel& level : out.levels) {
        if (!Is2DArgb(level)) return ImageResult::InvalidCall;
        std::uint32_t w = level.width, h = level.height;
        // Heights are copied out first, because the loops below overwrite the very bytes that
        // neighbouring texels still need.
        std::vector<float> height(std::size_t(w) * h);
        for (std::size_t i = 0; i < height.size(); ++i) {
            const std::uint8_t* t = &level.bytes[i * 4];
            float v = channel == NormalMap::ChannelRed     ? t[2]
                      : channel == NormalMap::ChannelGreen ? t[1]
                      : channel == NormalMap::ChannelBlue  ? t[0]
                      : channel == NormalMap::ChannelAlpha ? t[3]
                                                           : 0.2125f * t[2] + 0.7154f * t[1] + 0.0721f * t[0];
            height[i] = v / 255.0f * amplitude;
        }
        ImageEdge edgeU = (flags & NormalMap::MirrorU) ? ImageEdge::Mirror : ImageEdge::Wrap;
        ImageEdge edgeV = (flags & NormalMap::MirrorV) ? ImageEdge::Mirror : ImageEdge::Wrap;
        auto at = [&](std::int64_t x, std::int64_t y) {
            return height[std::size_t(EdgeIndex(y, h, edgeV)) * w + EdgeIndex(x, w, edgeU)];
        };
        // By default the normal leans away from rising ground; InvertSign makes it lean towards
        // it.
        float sign = (flags & NormalMap::InvertSign) ? 1.0f : -1.0f;
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                // Central difference across two texels. The cast keeps x = 0 from becoming
                // 4294967295, which at a width of 3 would wrap to texel 0 instead of 2.
                float dx = (at(x + 1, y) - at(std::int64_t(x) - 1, y)) * 0.5f;
                float dy = (at(x, y + 1) - at(x, std::int64_t(y) - 1)) * 0.5f;
                float nx = sign * dx, ny = sign * dy, nz = 1.0f;
                float length = std::sqrt(nx * nx + ny * ny + nz * nz);
                std::uint8_t* t = &level.bytes[(std::size_t(y) * w + x) * 4];
                // Maps -1..1 to 0..255. Flat ground gives R 128, G 128, B 255; with dx 0.5, dy 0
                // and the default sign, R is 70 and B is 242.
                t[2] = ToByte(nx / length * 127.5f + 127.5f);
                t[1] = ToByte(ny / length * 127.5f + 127.5f);
                t[0] = ToByte(nz / length * 127.5f + 127.5f);
                t[3] = 255;
                if (flags & NormalMap::ComputeOcclusion) {
                    // Each neighbour above this texel hides the sky by the sine of its elevation.
                    float centre = at(x, y), open = 0.0f;
                    for (int oy = -1; oy <= 1; ++oy)
                        for (int ox = -1; ox <= 1; ++ox) {
                            if (!ox && !oy) continue;
                            // Lower neighbours count as slope 0, and diagonal ones are divided by
                            // the square root of 2 because they lie farther away.
                            float slope = std::max(0.0f, at(std::int64_t(x) + ox, std::int64_t(y) + oy) - centre) /
                                          ((ox && oy) ? 1.41421356f : 1.0f);
                            // An unobstructed direction adds 1, so flat ground ends at alpha 255.
                            // One neighbour with slope 1 adds 0.29 instead, which brings alpha
                            // down to 232.
                            open += 1.0f - slope / std::sqrt(1.0f + slope * slope);
                        }
                    t[3] = ToByte(open / 8.0f * 255.0f);
                }
            }
        }
    }
    out.format = ImageFormat::A8R8G8B8;
    normals = std::move(out);
    return ImageResult::Ok;
}

}  // namespace Platform
