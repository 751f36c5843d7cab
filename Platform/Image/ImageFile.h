// Image files as the texture code reads and writes them: DDS, TGA, BMP and GIF readers, BMP and DDS
// writers, DXT coding, resampling, mip chains and normal maps.
//
// Formats are Direct3D 9's numeric codes. A decoded image keeps DXT levels as stored (the device
// takes them compressed) and turns everything else into A8R8G8B8: 4 bytes per texel in the order
// B, G, R, A, rows top to bottom, no padding.
//
// Every input is checked before use: sizes, mip counts and offsets beyond the data give an error
// result, never a read past the buffer. Nothing here logs; callers log the result and its detail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

constexpr std::uint32_t MakeFourCC(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | (std::uint32_t(std::uint8_t(b)) << 8) |
           (std::uint32_t(std::uint8_t(c)) << 16) | (std::uint32_t(std::uint8_t(d)) << 24);
}

namespace ImageFormat {
constexpr std::uint32_t Unknown = 0;
constexpr std::uint32_t R8G8B8 = 20;
constexpr std::uint32_t A8R8G8B8 = 21;
constexpr std::uint32_t X8R8G8B8 = 22;
constexpr std::uint32_t R5G6B5 = 23;
constexpr std::uint32_t X1R5G5B5 = 24;
constexpr std::uint32_t A1R5G5B5 = 25;
constexpr std::uint32_t A4R4G4B4 = 26;
constexpr std::uint32_t A8 = 28;
constexpr std::uint32_t X4R4G4B4 = 30;
constexpr std::uint32_t A8B8G8R8 = 32;
constexpr std::uint32_t X8B8G8R8 = 33;
constexpr std::uint32_t P8 = 41;
constexpr std::uint32_t L8 = 50;
constexpr std::uint32_t A8L8 = 51;
constexpr std::uint32_t DXT1 = MakeFourCC('D', 'X', 'T', '1');
constexpr std::uint32_t DXT2 = MakeFourCC('D', 'X', 'T', '2');
constexpr std::uint32_t DXT3 = MakeFourCC('D', 'X', 'T', '3');
constexpr std::uint32_t DXT4 = MakeFourCC('D', 'X', 'T', '4');
constexpr std::uint32_t DXT5 = MakeFourCC('D', 'X', 'T', '5');
}  // namespace ImageFormat

bool IsDxtFormat(std::uint32_t format);

// Bits per texel of a format: 4 for DXT1, 8 for the other DXT formats, 0 when unknown.
std::uint32_t BitsPerPixel(std::uint32_t format);
// Texels of the packed formats above (R8G8B8 ... A8L8, not P8 or DXT) to B, G, R, A bytes and
// back. Missing colour channels read 0 and missing alpha 255; luminance is written from
// 0.2125 R + 0.7154 G + 0.0721 B; X bits are written as ones. False for any other format.
bool UnpackTexels(std::uint32_t format, const std::uint8_t* src, std::size_t count, std::uint8_t* bgra);
bool PackTexels(std::uint32_t format, const std::uint8_t* bgra, std::size_t count, std::uint8_t* dst);

// Resource types with Direct3D's numbers.
enum class ImageResourceType : std::uint32_t { Texture = 3, VolumeTexture = 4, CubeTexture = 5 };

// File formats with D3DX's numbers; GIF has none there and takes the first free one.
enum class ImageFileFormat : std::uint32_t { Bmp = 0, Jpg = 1, Tga = 2, Dds = 4, Gif = 9 };

enum class ImageResult {
    Ok,
    NotRecognised,  // no known header
    Truncated,      // the data ends before what the header announces
    InvalidData,    // a header value that cannot be (sizes, counts, flags)
    Unsupported,    // a valid file of a kind not handled (DX10 header, RLE bitmap, float formats)
    TooLarge,       // beyond the size limits below
    InvalidCall,    // bad arguments
};

const char* ImageResultText(ImageResult result);

// Limits on what a file may announce: a side of 16384 texels and 64 M texels per face.
constexpr std::uint32_t kImageMaxSide = 16384;
constexpr std::uint64_t kImageMaxTexels = 64ull << 20;
constexpr std::uint32_t kImageMaxVolumeDepth = 2048;

// What D3DXGetImageInfoFromFileInMemory reports: the file's own format (P8 for palette images,
// R8G8B8 for 24-bit ones, ...), not the decoded one.
struct ImageInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t mipLevels = 1;
    std::uint32_t format = ImageFormat::Unknown;
    ImageResourceType resourceType = ImageResourceType::Texture;
    ImageFileFormat fileFormat = ImageFileFormat::Bmp;
};

// One mip level of one face: width x height x depth texels. rowPitch is the bytes of one row of
// texels, or of one row of 4x4 blocks for DXT; a volume slice is rowPitch x rows bytes.
struct ImageLevel {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t rowPitch = 0;
    std::vector<std::uint8_t> bytes;
};

struct ImageData {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t faces = 1;  // 6 for a cube
    std::uint32_t mipLevels = 1;
    std::uint32_t format = ImageFormat::A8R8G8B8;  // A8R8G8B8 or DXT1..DXT5
    ImageResourceType resourceType = ImageResourceType::Texture;
    // Face-major: face 0 levels 0..n-1, then face 1 (cube faces in the order +X -X +Y -Y +Z -Z).
    std::vector<ImageLevel> levels;

    ImageLevel& Level(std::uint32_t face, std::uint32_t mip) { return levels[face * mipLevels + mip]; }
    const ImageLevel& Level(std::uint32_t face, std::uint32_t mip) const {
        return levels[face * mipLevels + mip];
    }
};

// Levels of a full chain down to 1 x 1 x 1.
std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height, std::uint32_t depth = 1);
// Bytes of one level (all depth slices) in A8R8G8B8 or a DXT format; 0 for other formats.
std::uint64_t LevelByteSize(std::uint32_t format, std::uint32_t width, std::uint32_t height,
                            std::uint32_t depth = 1);
// A level of the given size, zero-filled, with its pitch set.
ImageLevel MakeLevel(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t depth = 1);

// Readers. The kind is found from the content: DDS magic, then GIF, then BMP, then TGA.
// detail, when given, receives a short English reason on failure.
ImageResult GetImageInfoFromMemory(const void* data, std::size_t size, ImageInfo& info,
                                   std::string* detail = nullptr);
ImageResult DecodeImageFromMemory(const void* data, std::size_t size, ImageData& image,
                                  ImageInfo* info = nullptr, std::string* detail = nullptr);
// The stored texels of a DDS file's top level, in the file's own packed format (not DXT), as a view
// into data: no conversion and no copy. The rows are tight (width x bits / 8 bytes each).
ImageResult GetDdsTopLevelTexels(const void* data, std::size_t size, ImageInfo& info, const std::uint8_t** texels,
                                 std::size_t* bytes, std::string* detail = nullptr);

// DXT coding. Decoding gives A8R8G8B8 levels of the same sizes. Encoding (DXT1, DXT3 or DXT5)
// takes an A8R8G8B8 image; DXT1 keeps 1-bit alpha (texels below 128 become transparent).
ImageResult DecodeDxt(const ImageData& source, ImageData& decoded);
ImageResult EncodeDxt(const ImageData& source, std::uint32_t dxtFormat, ImageData& encoded);
// One DXT level of 2D texels to BGRA bytes (width * 4 per row); false when bytes are too few.
bool DecodeDxtLevel(std::uint32_t dxtFormat, const std::uint8_t* blocks, std::size_t size, std::uint32_t width,
                    std::uint32_t height, std::uint8_t* bgra);

// Filters with D3DX's numbers (low byte of a filter word).
enum class ImageFilter : std::uint32_t { None = 1, Point = 2, Linear = 3, Triangle = 4, Box = 5 };
// What the linear filter reads beyond an edge.
enum class ImageEdge { Clamp, Wrap, Mirror };

// Scales one 2D A8R8G8B8 level. Point takes the nearest texel centre; Linear interpolates
// between texel centres; Box and Triangle average the covered area when shrinking and interpolate
// when enlarging. None copies what overlaps and leaves the rest transparent black.
ImageResult ResampleLevel(const ImageLevel& source, std::uint32_t width, std::uint32_t height, ImageFilter filter,
                          ImageEdge edge, ImageLevel& result);
// Scales level 0 of every face to the new size and drops the other levels. DXT images are
// decoded, scaled and encoded again (DXT2 and DXT4 come back as DXT3 and DXT5). No volumes.
ImageResult ResampleImage(ImageData& image, std::uint32_t width, std::uint32_t height, ImageFilter filter,
                          ImageEdge edge = ImageEdge::Clamp);
// Rebuilds levels 1.. of every face from level 0, each from the one above by a 2:1 box, to levels
// in all (0 for a full chain; more than the full chain is cut to it). DXT images are decoded,
// filtered and encoded again, as for ResampleImage. Volumes are not handled (Unsupported).
ImageResult GenerateMipChain(ImageData& image, std::uint32_t levels, ImageFilter filter = ImageFilter::Box);

// Normal maps from a height map, with D3DX's flag and channel numbers.
namespace NormalMap {
constexpr std::uint32_t MirrorU = 0x10000;
constexpr std::uint32_t MirrorV = 0x20000;
constexpr std::uint32_t InvertSign = 0x80000;
constexpr std::uint32_t ComputeOcclusion = 0x100000;
constexpr std::uint32_t ChannelRed = 1;
constexpr std::uint32_t ChannelBlue = 2;
constexpr std::uint32_t ChannelGreen = 4;
constexpr std::uint32_t ChannelAlpha = 8;
constexpr std::uint32_t ChannelLuminance = 16;
}  // namespace NormalMap

// Heights are the channel's value / 255 times amplitude; the slopes are central differences
// (h(x+1) - h(x-1)) / 2, wrapping at the edges unless mirrored. The normal (-dx, -dy, 1)
// normalised (x and y negated once more with InvertSign) is stored as R, G, B = n * 127.5 + 127.5
// rounded. Alpha is 255, or with ComputeOcclusion the share of the sky that the 8 neighbours leave
// open. Every level of the source is converted (DXT sources are decoded first); the result is
// A8R8G8B8 with the source's sizes.
ImageResult ComputeNormalMap(const ImageData& heights, std::uint32_t flags, std::uint32_t channel, float amplitude,
                             ImageData& normals);

// Writers return the file's bytes. A BMP holds level 0 of face 0 (DXT decoded first), bottom-up,
// 24 bits (rows padded to 4 bytes) or 32 bits (B, G, R, A). A DDS holds every level and face of an
// A8R8G8B8 or DXT image as it is.
ImageResult WriteBmp(const ImageData& image, std::uint32_t bitsPerPixel, std::vector<std::uint8_t>& out);
ImageResult WriteBmp(const std::uint8_t* bgra, std::uint32_t width, std::uint32_t height, std::uint32_t pitch,
                     std::uint32_t bitsPerPixel, std::vector<std::uint8_t>& out);
ImageResult WriteDds(const ImageData& image, std::vector<std::uint8_t>& out);

}  // namespace Platform
