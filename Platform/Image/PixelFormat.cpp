// Packed uncompressed texel layouts and their conversion to and from B, G, R, A bytes.
#include <cmath>

#include "Platform/Image/ImageFile.h"
#include "Platform/Image/Internal.h"

namespace Platform {

using namespace imagedetail;

namespace {

// Describes packed layouts by their channel masks and converts texels through them. UnpackTexels
// and PackTexels look the layout up once, join or split each texel as a little-endian integer, and
// leave channel scaling to Get and Put. A mask of 0 marks a channel the layout lacks. The bits of
// a mask must be contiguous, because the shifted mask serves as the channel's maximum.
constexpr PackedFormat kPackedFormats[] = {
    {ImageFormat::A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false},
    {ImageFormat::X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0, false},
    {ImageFormat::A8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, false},
    {ImageFormat::X8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0, false},
    {ImageFormat::R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0, false},
    {ImageFormat::R5G6B5, 16, 0xF800, 0x7E0, 0x1F, 0, false},
    {ImageFormat::X1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0, false},
    {ImageFormat::A1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, false},
    {ImageFormat::A4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0xF000, false},
    {ImageFormat::X4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0, false},
    {ImageFormat::A8, 8, 0, 0, 0, 0xFF, false},
    {ImageFormat::L8, 8, 0xFF, 0, 0, 0, true},
    {ImageFormat::A8L8, 16, 0xFF, 0, 0, 0xFF00, true},
};

// mask must not be 0, or no set bit is ever found; Get and Put return before calling in that case.
// 0x7E0 gives 5.
int Shift(std::uint32_t mask) {
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    return shift;
}

// Scales 0..max to 0..255, rounding to nearest. For mask 0xF800 max is 31, and a field of 16 gives
// (4080 + 15) / 31 = 132.
std::uint8_t Get(std::uint32_t texel, std::uint32_t mask) {
    if (!mask) return 0;
    int shift = Shift(mask);
    std::uint32_t max = mask >> shift;
    return std::uint8_t((((texel & mask) >> shift) * 255 + max / 2) / max);
}

// Reverses Get: 132 under 0xF800 gives (4092 + 127) / 255 = 16 again. A value above 255 would
// spill out of the mask.
std::uint32_t Put(std::uint32_t value, std::uint32_t mask) {
    if (!mask) return 0;
    int shift = Shift(mask);
    std::uint32_t max = mask >> shift;
    return ((value * max + 127) / 255) << shift;
}

}  // namespace

namespace imagedetail {

const PackedFormat* FindPackedFormat(std::uint32_t format) {
    for (const PackedFormat& f : kPackedFormats)
        if (f.format == format) return &f;
    return nullptr;
}

// Only an exact match counts, so callers must expect nullptr for other mask sets.
const PackedFormat* FindPackedFormat(std::uint32_t bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                     std::uint32_t a, bool luminance) {
    for (const PackedFormat& f : kPackedFormats)
        if (f.bits == bits && f.r == r && f.g == g && f.b == b && f.a == a && f.luminance == luminance) return &f;
    return nullptr;
}

}  // namespace imagedetail

// 0 means the format is not known here. DXT1 stores a 4 by 4 block in 8 bytes, hence 4 bits per
// texel; the other DXT forms use 16 bytes.
std::uint32_t BitsPerPixel(std::uint32_t format) {
    if (const PackedFormat* f = FindPackedFormat(format)) return f->bits;
    if (format == ImageFormat::DXT1) return 4;
    if (IsDxtFormat(format)) return 8;
    if (format == ImageFormat::P8) return 8;
    return 0;
}

bool UnpackTexels(std::uint32_t format, const std::uint8_t* src, std::size_t count, std::uint8_t* bgra) {
    const PackedFormat* f = FindPackedFormat(format);
    if (!f) return false;
    std::uint32_t bytes = f->bits / 8;
    for (std::size_t i = 0; i < count; ++i, src += bytes, bgra += 4) {
        std::uint32_t t = 0;
        for (std::uint32_t k = 0; k < bytes; ++k) t |= std::uint32_t(src[k]) << (8 * k);
        std::uint8_t r = Get(t, f->r);
        bgra[0] = f->luminance ? r : Get(t, f->b);
        bgra[1] = f->luminance ? r : Get(t, f->g);
        bgra[2] = r;
        // Get returns 0 for a missing mask, which would make the texel transparent, so opaque is
        // set here.
        bgra[3] = f->a ? Get(t, f->a) : 255;
    }
    return true;
}

bool PackTexels(std::uint32_t format, const std::uint8_t* bgra, std::size_t count, std::uint8_t* dst) {
    const PackedFormat* f = FindPackedFormat(format);
    if (!f) return false;
    std::uint32_t bytes = f->bits / 8;
    // Shifting a 32-bit 1 by 32 is undefined, so that width is handled apart.
    std::uint32_t all = f->bits == 32 ? 0xFFFFFFFFu : (1u << f->bits) - 1;
    std::uint32_t unused = f->luminance || f->format == ImageFormat::A8 ? 0 : all & ~(f->r | f->g | f->b | f->a);
    for (std::size_t i = 0; i < count; ++i, bgra += 4, dst += bytes) {
        std::uint32_t red = bgra[2];
        // The weights add up to 1, so white stays 255 and red keeps within Put's range.
        if (f->luminance)
            red = std::uint32_t(std::lround(0.2125 * bgra[2] + 0.7154 * bgra[1] + 0.0721 * bgra[0]));
        std::uint32_t t = Put(red, f->r) | Put(bgra[3], f->a);
        if (!f->luminance) t |= Put(bgra[1], f->g) | Put(bgra[0], f->b);
        t |= unused;  // X bits are written as ones
        for (std::uint32_t k = 0; k < bytes; ++k) dst[k] = std::uint8_t(t >> (8 * k));
    }
    return true;
}

}  // namespace Platform
