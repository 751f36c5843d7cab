// Fuzzes the image readers. The first byte picks how the rest is presented: as it is, or behind a
// DDS, GIF, BMP or JPEG magic so that short runs reach past the recognition. A decoded image that is small
// goes on through the DXT decoder, the mip chain, the normal map and both writers, and the written
// files must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "FuzzSupport.h"
#include "Platform/Image/ImageFile.h"

using namespace Platform;

namespace {

// A small A8R8G8B8 image with a pattern, so that DXT blocks get more than one colour.
ImageData Pattern(std::uint32_t width, std::uint32_t height, std::uint32_t faces) {
    ImageData image;
    image.width = width;
    image.height = height;
    image.faces = faces;
    if (faces == 6) image.resourceType = ImageResourceType::CubeTexture;
    for (std::uint32_t face = 0; face < faces; ++face) {
        ImageLevel level = MakeLevel(ImageFormat::A8R8G8B8, width, height);
        for (std::size_t i = 0; i < level.bytes.size(); ++i)
            level.bytes[i] = static_cast<std::uint8_t>((i * 37 + face * 51) ^ (i >> 4) * 90);
        image.levels.push_back(std::move(level));
    }
    return image;
}

// Files from the image writers (BMP, DDS with mips, cube faces and DXT), plus a TGA made by hand,
// which has no writer; all as they are (first byte 0: no magic added).
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    const char raw[1] = {0};
    const std::string_view none(raw, 1);
    auto add = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        seeds.Add(name, none, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    };
    std::vector<std::uint8_t> out;
    const ImageData plain = Pattern(8, 6, 1);
    for (std::uint32_t bits : {24u, 32u})
        if (WriteBmp(plain, bits, out) == ImageResult::Ok) add("bmp" + std::to_string(bits) + ".bmp", out);
    ImageData chain = Pattern(16, 8, 1);
    if (GenerateMipChain(chain, 0) == ImageResult::Ok && WriteDds(chain, out) == ImageResult::Ok)
        add("mips.dds", out);
    ImageData cube = Pattern(4, 4, 6);
    if (WriteDds(cube, out) == ImageResult::Ok) add("cube.dds", out);
    for (std::uint32_t format : {ImageFormat::DXT1, ImageFormat::DXT3, ImageFormat::DXT5}) {
        ImageData encoded;
        if (EncodeDxt(chain, format, encoded) == ImageResult::Ok && WriteDds(encoded, out) == ImageResult::Ok)
            add("dxt" + std::to_string(format >> 24 & 0xF) + ".dds", out);
    }
    // Uncompressed true-colour TGA, 3 x 2, 24 bits, rows bottom-up.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = 3;
    tga[14] = 2;
    tga[16] = 24;
    for (int i = 0; i < 3 * 2 * 3; ++i) tga.push_back(static_cast<char>(i * 13));
    seeds.Add("rgb24.tga", none, tga);
    // JPEG, colour and grey, from stb_image_write.
    auto jpeg = [&](const std::string& name, int components) {
        std::vector<std::uint8_t> texels(std::size_t(16) * 8 * components);
        for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(i * 29);
        std::vector<std::uint8_t> file;
        stbi_write_jpg_to_func(
            [](void* context, void* data, int size) {
                auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
                bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
            },
            &file, 16, 8, components, texels.data(), 80);
        add(name, file);
    };
    jpeg("colour.jpg", 3);
    jpeg("grey.jpg", 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const kMagic[] = {"", "DDS ", "GIF89a", "BM", "\xFF\xD8\xFF"};
    const char* magic = kMagic[data[0] % 5];
    std::vector<std::uint8_t> input(magic, magic + std::char_traits<char>::length(magic));
    input.insert(input.end(), data + 1, data + size);

    ImageInfo info;
    ImageResult infoResult = GetImageInfoFromMemory(input.data(), input.size(), info);
    ImageData image;
    ImageInfo decodedInfo;
    ImageResult result = DecodeImageFromMemory(input.data(), input.size(), image, &decodedInfo);
    // The header check and the decoder agree, except where only decoding finds the data bad.
    if (infoResult != ImageResult::Ok && result == ImageResult::Ok) std::abort();
    if (result != ImageResult::Ok) return 0;
    if (image.levels.size() != std::size_t(image.faces) * image.mipLevels) std::abort();
    for (const ImageLevel& level : image.levels)
        if (level.bytes.size() != LevelByteSize(image.format, level.width, level.height, level.depth)) std::abort();
    if (std::uint64_t(image.width) * image.height * image.depth > 64 * 64) return 0;

    if (IsDxtFormat(image.format)) {
        ImageData decoded;
        if (DecodeDxt(image, decoded) != ImageResult::Ok) std::abort();
    }
    std::vector<std::uint8_t> written;
    if (image.resourceType != ImageResourceType::VolumeTexture) {
        ImageData normals;
        if (ComputeNormalMap(image, NormalMap::ComputeOcclusion, NormalMap::ChannelLuminance, 3.0f, normals) !=
            ImageResult::Ok)
            std::abort();
        // DXT chains go through the block coder, which is too slow to run on every input.
        ImageData chain = image;
        if (!IsDxtFormat(image.format) && GenerateMipChain(chain, 0) != ImageResult::Ok) std::abort();
        if (WriteBmp(image, 24, written) != ImageResult::Ok) std::abort();
        ImageData back;
        if (DecodeImageFromMemory(written.data(), written.size(), back) != ImageResult::Ok) std::abort();
    }
    if (WriteDds(image, written) != ImageResult::Ok) std::abort();
    ImageData back;
    if (DecodeImageFromMemory(written.data(), written.size(), back) != ImageResult::Ok) std::abort();
    if (back.levels.size() != image.levels.size()) std::abort();
    for (std::size_t i = 0; i < back.levels.size(); ++i)
        if (back.levels[i].bytes != image.levels[i].bytes) std::abort();
    return 0;
}
