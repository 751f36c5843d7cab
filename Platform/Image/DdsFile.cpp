// DDS: the 4-byte magic, a 124-byte header, then for each face every level, largest first.
#include <algorithm>

#include "Platform/Image/ImageFile.h"
#include "Platform/Image/Internal.h"

namespace Platform {

using namespace imagedetail;

namespace {

// MakeFourCC puts the first character in the lowest byte, so this is 0x20534444.
constexpr std::uint32_t kMagic = MakeFourCC('D', 'D', 'S', ' ');
// Offset 128, where level 0 of face 0 begins. The field offsets in ReadDds count from after the
// magic instead, so they are 4 lower than file offsets.
constexpr std::size_t kHeaderEnd = 4 + 124;

constexpr std::uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                        DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000, DDSD_LINEARSIZE = 0x80000,
                        DDSD_DEPTH = 0x800000;
constexpr std::uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_ALPHA = 0x2, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40,
                        DDPF_LUMINANCE = 0x20000;
constexpr std::uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
constexpr std::uint32_t DDSCAPS2_CUBEMAP = 0x200, DDSCAPS2_ALLFACES = 0xFC00, DDSCAPS2_VOLUME = 0x200000;

}  // namespace

namespace imagedetail {

// The size test comes first, so an empty input with a null pointer is not dereferenced.
bool IsDds(const std::uint8_t* data, std::size_t size) { return size >= 4 && U32(data) == kMagic; }

// Parses and checks the header, then decodes only when image is given. info must arrive with its
// defaults: depth and resourceType are written for cubes or volumes alone, and the later size sums
// use info.depth. On failure info may be partly filled, while image is left as it was.
ImageResult ReadDds(const std::uint8_t* data, std::size_t size, ImageInfo& info, ImageData* image,
                    std::string* detail) {
    // All the fixed offsets read below, and the subtraction size - kHeaderEnd further down, rely
    // on this test.
    if (size < kHeaderEnd) return Fail(detail, ImageResult::Truncated, "DDS header cut short");
    const std::uint8_t* h = data + 4;
    if (U32(h) != 124 || U32(h + 72) != 32) return Fail(detail, ImageResult::InvalidData, "DDS header size");
    std::uint32_t flags = U32(h + 4);
    std::uint32_t height = U32(h + 8), width = U32(h + 12), depth = U32(h + 20), mips = U32(h + 24);
    std::uint32_t pfFlags = U32(h + 76), fourCC = U32(h + 80), bits = U32(h + 84);
    std::uint32_t rMask = U32(h + 88), gMask = U32(h + 92), bMask = U32(h + 96), aMask = U32(h + 100);
    std::uint32_t caps2 = U32(h + 108);

    // Must precede the size arithmetic: it bounds both sides and their product.
    ImageResult result = CheckSize(width, height, detail);
    if (result != ImageResult::Ok) return result;

    info.width = width;
    info.height = height;
    info.fileFormat = ImageFileFormat::Dds;
    std::uint32_t faces = 1;
    // The cube bit wins when a file sets both cube and volume. Faces are stored without any index
    // of their own, so a file lacking some of them could not be laid out by the loops below.
    if (caps2 & DDSCAPS2_CUBEMAP) {
        if ((caps2 & DDSCAPS2_ALLFACES) != DDSCAPS2_ALLFACES)
            return Fail(detail, ImageResult::Unsupported, "DDS cube map without all six faces");
        if (width != height) return Fail(detail, ImageResult::InvalidData, "DDS cube map not square");
        faces = 6;
        info.resourceType = ImageResourceType::CubeTexture;
    } else if ((caps2 & DDSCAPS2_VOLUME) && (flags & DDSD_DEPTH) && depth > 1) {
        // The product is taken in 64 bits and covers all slices: 1024 x 1024 passes with depth 64,
        // which is exactly kImageMaxTexels, and fails with 65. A volume bit without DDSD_DEPTH, or
        // with a depth of 0 or 1, does not come here and is read as a plain texture.
        if (depth > kImageMaxVolumeDepth || std::uint64_t(width) * height * depth > kImageMaxTexels)
            return Fail(detail, ImageResult::TooLarge, "DDS volume beyond the limit");
        info.resourceType = ImageResourceType::VolumeTexture;
        info.depth = depth;
    }
    // A count of 0, or one whose flag is not set, means a single level.
    std::uint32_t levels = (flags & DDSD_MIPMAPCOUNT) && mips > 0 ? mips : 1;
    // This also bounds the shifts by m below: a side of 16384 allows 15 levels, so a shift is at
    // most 14.
    if (levels > FullMipCount(width, height, info.depth))
        return Fail(detail, ImageResult::InvalidData, "DDS mip count beyond the full chain");
    info.mipLevels = levels;

    // From here on a null packed means DXT blocks, and a non-null one means texels to unpack. The
    // size sum and the copy loop both branch on it.
    const PackedFormat* packed = nullptr;
    if (pfFlags & DDPF_FOURCC) {
        if (fourCC == MakeFourCC('D', 'X', '1', '0'))
            return Fail(detail, ImageResult::Unsupported, "DDS with an extended header");
        // The code field can hold either a DXT code or the numeric code of a packed format, so
        // both are tried.
        if (IsDxtFormat(fourCC)) {
            info.format = fourCC;
        } else if ((packed = FindPackedFormat(fourCC)) != nullptr) {
            info.format = fourCC;
        } else {
            return Fail(detail, ImageResult::Unsupported, "DDS pixel format code");
        }
    } else {
        bool luminance = (pfFlags & DDPF_LUMINANCE) != 0;
        // Masks that the flags do not vouch for are cleared, since leftover values in those fields
        // would spoil the match in FindPackedFormat. Luminance keeps its mask in the red field
        // alone, and an alpha-only format has no colour masks.
        if (!(pfFlags & DDPF_ALPHAPIXELS) && !(pfFlags & DDPF_ALPHA)) aMask = 0;
        if (luminance) gMask = bMask = 0;
        if ((pfFlags & DDPF_ALPHA) && !(pfFlags & (DDPF_RGB | DDPF_LUMINANCE))) rMask = gMask = bMask = 0;
        packed = FindPackedFormat(bits, rMask, gMask, bMask, aMask, luminance);
        if (!packed) return Fail(detail, ImageResult::Unsupported, "DDS pixel format masks");
        info.format = packed->format;
    }

    // Every level of every face must lie inside the data.
    std::uint64_t needed = 0;
    // Sides are clamped to 1 because the shorter one reaches 0 first: in a 256 x 64 image, level 8
    // has 64 >> 8 = 0. DXT levels round up to whole blocks, so a 4 x 4 DXT1 chain of three levels
    // needs 8 + 8 + 8 = 24 bytes.
    for (std::uint32_t m = 0; m < levels; ++m) {
        std::uint32_t w = std::max(width >> m, 1u), hh = std::max(height >> m, 1u), d = std::max(info.depth >> m, 1u);
        needed += packed ? std::uint64_t(w) * hh * d * (packed->bits / 8) : LevelByteSize(info.format, w, hh, d);
    }
    needed *= faces;
    // Bytes after the last level are accepted. The copy loop has no bounds test of its own and
    // depends on this one, so its steps must add up to the same total.
    if (needed > size - kHeaderEnd) return Fail(detail, ImageResult::Truncated, "DDS data shorter than its levels");
    // Callers that pass no image get the full set of checks without the cost of a decode.
    if (!image) return ImageResult::Ok;

    // Built in a local and moved out at the end.
    ImageData out;
    out.width = width;
    out.height = height;
    out.depth = info.depth;
    out.faces = faces;
    out.mipLevels = levels;
    out.resourceType = info.resourceType;
    // Packed texels are widened to four bytes each; DXT blocks stay compressed.
    out.format = packed ? ImageFormat::A8R8G8B8 : info.format;
    out.levels.reserve(std::size_t(faces) * levels);
    const std::uint8_t* at = data + kHeaderEnd;
    for (std::uint32_t f = 0; f < faces; ++f) {
        for (std::uint32_t m = 0; m < levels; ++m) {
            // MakeLevel raises a shifted side of 0 to 1, which matches the clamping in the size
            // sum.
            ImageLevel level = MakeLevel(out.format, width >> m, height >> m, info.depth >> m);
            std::size_t texels = std::size_t(level.width) * level.height * level.depth;
            // The read position moves by the stored size, not the decoded one: a 16-bit texel
            // takes 2 bytes from the file and fills 4 in the level.
            if (packed) {
                UnpackTexels(packed->format, at, texels, level.bytes.data());
                at += texels * (packed->bits / 8);
            } else {
                std::copy(at, at + level.bytes.size(), level.bytes.begin());
                at += level.bytes.size();
            }
            out.levels.push_back(std::move(level));
        }
    }
    *image = std::move(out);
    return ImageResult::Ok;
}

}  // namespace imagedetail

// The returned pointer aims into data, so it lasts only as long as the caller's buffer. info,
// texels and bytes are written on success only.
ImageResult GetDdsTopLevelTexels(const void* data, std::size_t size, ImageInfo& info, const std::uint8_t** texels,
                                 std::size_t* bytes, std::string* detail) {
    if (!data || !texels || !bytes) return ImageResult::InvalidCall;
    const auto* in = static_cast<const std::uint8_t*>(data);
    if (!IsDds(in, size)) return Fail(detail, ImageResult::NotRecognised, "not a DDS file");
    // A fresh ImageInfo gives ReadDds the defaults it needs and keeps a failed read away from the
    // caller's info.
    ImageInfo read;
    // The reader checks that every level lies inside the data.
    const ImageResult result = ReadDds(in, size, read, nullptr, detail);
    if (result != ImageResult::Ok) return result;
    // ReadDds does not hand back its PackedFormat, so it is looked up again from the format code.
    const PackedFormat* packed = IsDxtFormat(read.format) ? nullptr : FindPackedFormat(read.format);
    if (!packed || packed->bits % 8 != 0)
        return Fail(detail, ImageResult::Unsupported, "DDS top level not of a packed byte format");
    // Only level 0 of face 0 is returned, with all slices of a volume. It directly follows the
    // header; at 64 x 64 and 16 bits it is 8192 bytes.
    info = read;
    *texels = in + kHeaderEnd;
    *bytes = std::size_t(read.width) * read.height * read.depth * (packed->bits / 8);
    return ImageResult::Ok;
}

// All checks run before out is cleared, so a refused image leaves out unchanged. The Put32 calls
// are the file layout itself: their order and number must give 128 bytes and match the offsets
// ReadDds uses.
ImageResult WriteDds(const ImageData& image, std::vector<std::uint8_t>& out) {
    bool dxt = IsDxtFormat(image.format);
    if (!dxt && image.format != ImageFormat::A8R8G8B8) return ImageResult::InvalidCall;
    if (image.width == 0 || image.height == 0 || image.mipLevels == 0 ||
        image.levels.size() != std::size_t(image.faces) * image.mipLevels)
        return ImageResult::InvalidCall;
    // Every level must have the size of its place in the chain.
    for (std::uint32_t f = 0; f < image.faces; ++f)
        for (std::uint32_t m = 0; m < image.mipLevels; ++m) {
            // Level() does not check its index; the count test above makes it valid here.
            const ImageLevel& level = image.Level(f, m);
            // The file stores no offsets for its levels. A reader derives them from the header's
            // sizes, so one level of the wrong length would shift everything after it.
            if (level.width != std::max(image.width >> m, 1u) || level.height != std::max(image.height >> m, 1u) ||
                level.depth != std::max(image.depth >> m, 1u) ||
                level.bytes.size() != LevelByteSize(image.format, level.width, level.height, level.depth))
                return ImageResult::InvalidCall;
        }
    bool cube = image.resourceType == ImageResourceType::CubeTexture;
    bool volume = image.resourceType == ImageResourceType::VolumeTexture;
    if ((cube && image.faces != 6) || (!cube && image.faces != 1)) return ImageResult::InvalidCall;

    out.clear();
    Put32(out, kMagic);
    Put32(out, 124);
    std::uint32_t flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_MIPMAPCOUNT;
    flags |= dxt ? DDSD_LINEARSIZE : DDSD_PITCH;
    if (volume) flags |= DDSD_DEPTH;
    Put32(out, flags);
    Put32(out, image.height);
    Put32(out, image.width);
    // For DXT this is the byte size of one slice of level 0, for example 32 for 8 x 8 DXT1.
    // Otherwise it is the bytes in one row.
    Put32(out, dxt ? std::uint32_t(image.levels[0].bytes.size() / image.levels[0].depth) : image.width * 4);
    Put32(out, volume ? image.depth : 0);
    Put32(out, image.mipLevels);
    // Eleven reserved words bring the pixel format block to offset 72 after the magic.
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    Put32(out, 32);
    if (dxt) {
        Put32(out, DDPF_FOURCC);
        Put32(out, image.format);
        // Stands for the bit count and four masks, so the caps land at the same offset in both
        // branches.
        for (int i = 0; i < 5; ++i) Put32(out, 0);
    } else {
        Put32(out, DDPF_RGB | DDPF_ALPHAPIXELS);
        Put32(out, 0);
        Put32(out, 32);
        // Red, green, blue and alpha masks; read as a little-endian word, they describe the B, G,
        // R, A byte order of the levels.
        Put32(out, 0xFF0000);
        Put32(out, 0xFF00);
        Put32(out, 0xFF);
        Put32(out, 0xFF000000);
    }
    std::uint32_t caps = DDSCAPS_TEXTURE;
    if (image.mipLevels > 1) caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP;
    if (cube || volume) caps |= DDSCAPS_COMPLEX;
    Put32(out, caps);
    // A volume of depth 1 is written with this bit but comes back from ReadDds as a plain texture.
    Put32(out, cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_ALLFACES : volume ? DDSCAPS2_VOLUME : 0);
    for (int i = 0; i < 3; ++i) Put32(out, 0);
    // The levels are already face by face, largest first, which is the file's order.
    for (const ImageLevel& level : image.levels) out.insert(out.end(), level.bytes.begin(), level.bytes.end());
    return ImageResult::Ok;
}

}  // namespace Platform
