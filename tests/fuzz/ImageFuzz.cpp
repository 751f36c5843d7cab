// Fuzzes the image readers. The first byte picks how the rest is presented: as it is, or behind a
// DDS, GIF or BMP magic so that short runs reach past the recognition. A decoded image that is small
// goes on through the DXT decoder, the mip chain, the normal map and both writers, and the written
// files must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Image/ImageFile.h"

using namespace Platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const kMagic[] = {"", "DDS ", "GIF89a", "BM"};
    const char* magic = kMagic[data[0] % 4];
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
