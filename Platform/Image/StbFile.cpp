// TGA, BMP and GIF: the headers are checked here against the data (stb_image reads zeros past the
// end of its buffer rather than failing), then stb_image decodes.
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Platform/Image/ImageFile.h"
#include "Platform/Image/Internal.h"

namespace Platform {

using namespace imagedetail;

namespace {

// Recognises and reads three file types in two stages. Each reader first validates the header and
// checks that the pixel data fits in the file, fills info, and stops there if image is null.
// Otherwise Decode hands the whole file to stb_image, compares the resulting size with info and
// swaps red and blue. Readers rely on the matching Is function having accepted the data. StbFree
// lets a unique_ptr release stb_image's buffer on every return path.
struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

// Decodes with stb_image into one A8R8G8B8 level (stb gives R, G, B, A; the record keeps B, G, R, A).
ImageResult Decode(const std::uint8_t* data, std::size_t size, const ImageInfo& info, ImageData& image,
                   std::string* detail) {
    // stb_image takes the length as an int, so anything larger has to be refused before the cast.
    if (size > std::size_t(0x7FFFFFFF)) return Fail(detail, ImageResult::TooLarge, "file too large");
    int w = 0, h = 0, comp = 0;
    // The final 4 requests four channels whatever the file holds, and the copy loop below depends
    // on that.
    std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(data, int(size), &w, &h, &comp, 4));
    if (!pixels) {
        if (detail) *detail = stbi_failure_reason() ? stbi_failure_reason() : "decoder failed";
        return ImageResult::InvalidData;
    }
    // The copy loop reads as many bytes as info's size implies, so a smaller decoded picture would
    // be read past its end.
    if (std::uint32_t(w) != info.width || std::uint32_t(h) != info.height)
        return Fail(detail, ImageResult::InvalidData, "decoded size differs from the header");
    ImageData out;
    out.width = info.width;
    out.height = info.height;
    ImageLevel level = MakeLevel(ImageFormat::A8R8G8B8, out.width, out.height);
    const stbi_uc* src = pixels.get();
    for (std::size_t i = 0, n = level.bytes.size(); i < n; i += 4) {
        level.bytes[i] = src[i + 2];
        level.bytes[i + 1] = src[i + 1];
        level.bytes[i + 2] = src[i];
        level.bytes[i + 3] = src[i + 3];
    }
    out.levels.push_back(std::move(level));
    // The caller's image is replaced only here, so a failed decode leaves it unchanged.
    image = std::move(out);
    return ImageResult::Ok;
}

// Type 9 is the run-length form of type 1.
bool IndexedTga(std::uint8_t type) { return type == 1 || type == 9; }

}  // namespace

namespace imagedetail {

bool IsGif(const std::uint8_t* data, std::size_t size) {
    return size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

bool IsBmp(const std::uint8_t* data, std::size_t size) { return size >= 2 && data[0] == 'B' && data[1] == 'M'; }

// TGA has no signature at its start, so this only tests whether the header fields are plausible.
// It also guarantees the 18 bytes that ReadTga reads without a size test of its own.
bool IsTga(const std::uint8_t* data, std::size_t size) {
    if (size < 18) return false;
    std::uint8_t mapType = data[1], type = data[2], bits = data[16];
    if (mapType > 1) return false;
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11) return false;
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

ImageResult ReadTga(const std::uint8_t* data, std::size_t size, ImageInfo& info, ImageData* image,
                    std::string* detail) {
    std::uint8_t idLength = data[0], mapType = data[1], type = data[2], mapBits = data[7];
    std::uint16_t mapFirst = U16(data + 3), mapLength = U16(data + 5);
    std::uint32_t width = U16(data + 12), height = U16(data + 14);
    std::uint8_t bits = data[16], descriptor = data[17];
    ImageResult result = CheckSize(width, height, detail);
    if (result != ImageResult::Ok) return result;

    // info is written before the remaining checks, so its contents count only when the result is
    // Ok.
    info.width = width;
    info.height = height;
    info.fileFormat = ImageFileFormat::Tga;
    // Rounds up to whole bytes: 15 bits take 2.
    std::uint32_t pixelBytes = (bits + 7) / 8;
    std::uint64_t offset = 18 + std::uint64_t(idLength);
    if (IndexedTga(type)) {
        if (mapType != 1 || bits != 8 || mapLength == 0)
            return Fail(detail, ImageResult::InvalidData, "TGA colour map");
        if (mapFirst != 0) return Fail(detail, ImageResult::Unsupported, "TGA colour map not starting at 0");
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return Fail(detail, ImageResult::InvalidData, "TGA colour map entry size");
        // The colour map lies between the ID field and the pixels; 256 entries of 24 bits add 768
        // bytes.
        offset += std::uint64_t(mapLength) * ((mapBits + 7) / 8);
        info.format = ImageFormat::P8;
    } else {
        if (mapType != 0) return Fail(detail, ImageResult::Unsupported, "TGA colour map on a true-colour image");
        bool grey = type == 3 || type == 11;
        if (grey && bits != 8 && bits != 16) return Fail(detail, ImageResult::InvalidData, "TGA grey depth");
        if (!grey && bits == 8) return Fail(detail, ImageResult::InvalidData, "TGA colour depth");
        // For 15 and 16 bits of colour, the low four bits of the descriptor give the number of
        // alpha bits; any value but 0 selects the layout with alpha.
        if (grey)
            info.format = bits == 8 ? ImageFormat::L8 : ImageFormat::A8L8;
        else if (bits == 32)
            info.format = ImageFormat::A8R8G8B8;
        else if (bits == 24)
            info.format = ImageFormat::R8G8B8;
        else
            info.format = (descriptor & 0x0F) ? ImageFormat::A1R5G5B5 : ImageFormat::X1R5G5B5;
    }
    // This has to precede size - offset below, which is unsigned and would wrap.
    if (offset > size) return Fail(detail, ImageResult::Truncated, "TGA colour map cut short");

    std::uint64_t texels = std::uint64_t(width) * height;
    if (type >= 9) {
        // Walk the run-length packets: every texel must be covered inside the data.
        std::uint64_t at = offset, count = 0;
        // Each packet advances both at and count, so the walk ends even on meaningless data.
        while (count < texels) {
            if (at >= size) return Fail(detail, ImageResult::Truncated, "TGA run-length data cut short");
            std::uint8_t packet = data[at++];
            std::uint64_t run = (packet & 0x7F) + 1u;
            // With the top bit set, one stored texel is repeated run times; otherwise run texels
            // follow. At 3 bytes per texel, 0x83 covers 4 texels with 3 bytes and 0x03 covers 4
            // with 12.
            at += (packet & 0x80) ? pixelBytes : run * pixelBytes;
            count += run;
        }
        // The last packet can complete the count and still reach past the end, which the test
        // inside the loop would not see.
        if (at > size) return Fail(detail, ImageResult::Truncated, "TGA run-length data cut short");
    } else if (texels * pixelBytes > size - offset) {
        return Fail(detail, ImageResult::Truncated, "TGA pixel data cut short");
    }
    if (!image) return ImageResult::Ok;

    result = Decode(data, size, info, *image, detail);
    if (result != ImageResult::Ok) return result;
    if (descriptor & 0x10) {
        // Right-to-left rows.
        auto* texel = reinterpret_cast<std::uint32_t*>(image->levels[0].bytes.data());
        // Reversing whole 32-bit texels mirrors the row and keeps the byte order within each
        // texel.
        for (std::uint32_t y = 0; y < height; ++y) std::reverse(texel + std::size_t(y) * width, texel + std::size_t(y + 1) * width);
    }
    return ImageResult::Ok;
}

ImageResult ReadBmp(const std::uint8_t* data, std::size_t size, ImageInfo& info, ImageData* image,
                    std::string* detail) {
    // The 14-byte file header plus the smallest info header, enough for the fields read before the
    // next size test.
    if (size < 26) return Fail(detail, ImageResult::Truncated, "BMP header cut short");
    std::uint32_t dataOffset = U32(data + 10), headerSize = U32(data + 14);
    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0;
    // The 12-byte header stores unsigned 16-bit sizes; the longer ones store signed 32-bit sizes.
    if (headerSize == 12) {
        width = U16(data + 18);
        height = U16(data + 20);
        bits = U16(data + 24);
    } else if (headerSize >= 40 && headerSize <= 124) {
        if (size < 14 + std::size_t(headerSize)) return Fail(detail, ImageResult::Truncated, "BMP header cut short");
        width = std::int32_t(U32(data + 18));
        height = std::int32_t(U32(data + 22));
        bits = U16(data + 28);
        compression = U32(data + 30);
    } else {
        return Fail(detail, ImageResult::InvalidData, "BMP header size");
    }
    // height is 64 bits wide, so even -2147483648 can be negated.
    if (height < 0) height = -height;  // top-down rows
    if (width < 0) return Fail(detail, ImageResult::InvalidData, "BMP width");
    ImageResult result = CheckSize(std::uint64_t(width), std::uint64_t(height), detail);
    if (result != ImageResult::Ok) return result;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(detail, ImageResult::InvalidData, "BMP bits per pixel");
    // 0 is BI_RGB and 3 is BI_BITFIELDS; both store plain rows, which the size calculation below
    // requires.
    if (compression != 0 && compression != 3)
        return Fail(detail, ImageResult::Unsupported, "compressed BMP");
    // Rows end on 4-byte boundaries: 3 texels at 24 bits give (72 + 31) / 32 * 4 = 12 bytes.
    std::uint64_t row = (std::uint64_t(width) * bits + 31) / 32 * 4;
    // The order matters: dataOffset is known to be at most size before it is subtracted. The first
    // test keeps the pixels from starting inside the headers.
    if (dataOffset < 14 + headerSize || dataOffset > size || row * std::uint64_t(height) > size - dataOffset)
        return Fail(detail, ImageResult::Truncated, "BMP pixel data cut short");

    info.width = std::uint32_t(width);
    info.height = std::uint32_t(height);
    info.fileFormat = ImageFileFormat::Bmp;
    info.format = bits <= 8 ? ImageFormat::P8
                  : bits == 16 ? ImageFormat::X1R5G5B5
                  : bits == 24 ? ImageFormat::R8G8B8
                               : ImageFormat::X8R8G8B8;
    if (!image) return ImageResult::Ok;
    return Decode(data, size, info, *image, detail);
}

ImageResult ReadGif(const std::uint8_t* data, std::size_t size, ImageInfo& info, ImageData* image,
                    std::string* detail) {
    // 6 signature bytes plus the 7-byte screen descriptor.
    if (size < 13) return Fail(detail, ImageResult::Truncated, "GIF header cut short");
    std::uint32_t width = U16(data + 6), height = U16(data + 8);
    ImageResult result = CheckSize(width, height, detail);
    if (result != ImageResult::Ok) return result;
    // A tiny file cannot fill a huge screen: bound the texels by what LZW can expand to.
    if (std::uint64_t(width) * height > std::max<std::uint64_t>(std::uint64_t(size) * 4096, 1u << 16))
        return Fail(detail, ImageResult::InvalidData, "GIF screen far larger than its data");

    // Walk the blocks up to the end of the first image's data.
    std::size_t at = 13;
    // The low three bits n announce 2^(n+1) colours of 3 bytes, so 7 means 768 bytes. at may now
    // lie past the end, which the loop tests before reading.
    if (data[10] & 0x80) at += 3u << ((data[10] & 7) + 1);
    bool done = false;
    // Extensions are skipped until the first image descriptor; images after it are not examined.
    // Any other tag, the end-of-file marker included, is an error.
    while (!done) {
        if (at >= size) return Fail(detail, ImageResult::Truncated, "GIF cut short before its image");
        std::uint8_t tag = data[at++];
        if (tag == 0x2C) {
            // at is at most size here, because the byte before it was just read, so the
            // subtraction cannot wrap.
            if (size - at < 9) return Fail(detail, ImageResult::Truncated, "GIF image descriptor cut short");
            std::uint8_t flags = data[at + 8];
            at += 9;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            at += 1;  // LZW minimum code size
            // Set before the sub-block loop, which still walks this image's data before the outer
            // loop ends.
            done = true;
        } else if (tag == 0x21) {
            at += 1;  // label
        } else {
            return Fail(detail, ImageResult::InvalidData, "GIF block");
        }
        // Sub-blocks up to the empty one.
        for (;;) {
            if (at >= size) return Fail(detail, ImageResult::Truncated, "GIF data cut short");
            std::uint8_t length = data[at++];
            if (length == 0) break;
            // A length leading past the end is caught at the top of the loop, so the closing empty
            // block must itself lie inside the data.
            at += length;
        }
    }

    info.width = width;
    info.height = height;
    info.fileFormat = ImageFileFormat::Gif;
    info.format = ImageFormat::P8;
    if (!image) return ImageResult::Ok;
    return Decode(data, size, info, *image, detail);
}

}  // namespace imagedetail

}  // namespace Platform
