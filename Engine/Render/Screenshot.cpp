// Screenshots: the back buffer read back and written as a 24-bit BMP under the first free name.
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Engine/Render/Video.h"
#include "Platform/Image/ImageFile.h"
#include "Services/Log.h"

namespace {

bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the condition so the file is closed even after a short write. Its
    // result counts too, because buffered bytes may only reach the disk, and fail, at that point.
    return std::fclose(file) == 0 && ok;
}

}  // namespace

bool C_Video::SaveScreenshot(const char* prefix) {
    if (!m_device || !prefix) return false;
    std::string name;
    std::error_code error;
    // Numbers are tried upwards and the first gap wins: with shot000 and shot002 present, the
    // picture becomes shot001.
    for (int n = 0; n < 1000 && name.empty(); ++n) {
        char candidate[512];
        std::snprintf(candidate, sizeof candidate, "%sshot%03i.bmp", prefix, n);
        if (!std::filesystem::exists(candidate, error)) name = candidate;
    }
    if (name.empty()) {
        // Every name is taken: an existing picture is never overwritten.
        ZR_LOG(LOG_LEVEL_WARNING, "C_Video::SaveScreenshot", "No free screenshot name for %s", prefix);
        return false;
    }

    UINT width = 0, height = 0;
    // A call without a buffer asks only for the size, which the allocation below needs.
    m_device->ReadBackBuffer(nullptr, 0, &width, &height);
    if (width == 0 || height == 0) return false;
    // Four bytes per pixel, so 1920 x 1080 takes 8,294,400. The cast comes first so that the
    // product is formed in size_t.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    if (FAILED(Keep(m_device->ReadBackBuffer(pixels.data(), static_cast<UINT>(pixels.size()), &width, &height))))
        return false;
    std::vector<std::uint8_t> bytes;
    if (Platform::WriteBmp(pixels.data(), width, height, width * 4, 24, bytes) != Platform::ImageResult::Ok)
        return false;

    // The picture gets its final name only once it is completely written, so a failed write leaves
    // no broken .bmp behind.
    const std::string temp = name + ".tmp";
    if (!WriteWhole(temp, bytes)) {
        std::filesystem::remove(temp, error);
        ZR_LOG(LOG_LEVEL_WARNING, "C_Video::SaveScreenshot", "Cannot write %s", temp.c_str());
        return false;
    }
    std::filesystem::rename(temp, name, error);
    if (error) {
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}
