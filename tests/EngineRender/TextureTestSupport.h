// A recording device for the texture tests and small image files written by the tests themselves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "GLTestSupport.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Texture.h"
#include "LogCapture.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Image/ImageFile.h"

namespace texturetest {

inline void Put16(std::string& out, std::uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}
inline void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// An uncompressed top-down TGA of 24 or 32 bits; texel (x, y) is B = x, G = y, R = 0x40, A = 0x80.
inline std::string MakeTga(std::uint32_t width, std::uint32_t height, std::uint32_t bits) {
    std::string out;
    out += std::string("\0\0\x02", 3);
    out += std::string(5, '\0');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(char(bits));
    out.push_back(char(bits == 32 ? 0x28 : 0x20));
    out.reserve(out.size() + std::size_t(width) * height * (bits / 8));
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            out.push_back(char(x));
            out.push_back(char(y));
            out.push_back(char(0x40));
            if (bits == 32) out.push_back(char(0x80));
        }
    return out;
}

// A DXT1 (or A8R8G8B8) DDS with `levels` levels (6 faces for a cube), through the image layer's writer.
inline std::string MakeDds(std::uint32_t width, std::uint32_t height, std::uint32_t levels, bool cube = false,
                           std::uint32_t format = Platform::ImageFormat::DXT1) {
    Platform::ImageData image;
    image.width = width;
    image.height = height;
    image.format = format;
    image.mipLevels = levels;
    image.faces = cube ? 6 : 1;
    image.resourceType = cube ? Platform::ImageResourceType::CubeTexture : Platform::ImageResourceType::Texture;
    for (std::uint32_t face = 0; face < image.faces; ++face)
        for (std::uint32_t mip = 0; mip < levels; ++mip)
            image.levels.push_back(
                Platform::MakeLevel(format, std::max(1u, width >> mip), std::max(1u, height >> mip)));
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(Platform::WriteDds(image, bytes), Platform::ImageResult::Ok);
    return std::string(bytes.begin(), bytes.end());
}

inline std::string MakeBmp(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> texels(std::size_t(width) * height * 4, 0x7F);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(Platform::WriteBmp(texels.data(), width, height, width * 4, 24, bytes), Platform::ImageResult::Ok);
    return std::string(bytes.begin(), bytes.end());
}

// A recording device made current for CTexture, a captured log whose directory is the working
// directory, and a loose data tree "Data/Tex/" in it.
class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::ResetRecordingDefaults();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        std::filesystem::create_directories(m_log.Dir() / "Data" / "Tex");
        ClearLoosePathCache();
        MakeDevice();
        SetTextureLevelDrop(0);
        CTexture::ResetCustomCounter();
        CTexture::RemoveEmptyEntriesForTesting();
        m_entriesAtStart = CTexture::GetRegistrySize();
    }
    void TearDown() override {
        CTexture::SetDevice(nullptr);
        if (m_device) m_device->Release();
        if (m_d3d) m_d3d->Release();
        SetTextureLevelDrop(0);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    void MakeDevice() {
        m_d3d = Platform::CreateDirect3D(Platform::DeviceBackend::Recording);
        ASSERT_NE(m_d3d, nullptr);
        m_params = gltest::WindowedParams(640, 480);
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &m_params,
                                      &m_device),
                  D3D_OK);
        m_recording = Platform::AsRecording(m_device);
        ASSERT_NE(m_recording, nullptr);
        CTexture::SetDevice(m_device);
    }

    // Writes a file of the loose tree; returns its game path ("Data\Tex\name").
    std::string Put(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(m_log.Dir() / "Data" / "Tex" / name, bytes);
        ClearLoosePathCache();
        return "Data\\Tex\\" + name;
    }

    std::size_t NewEntries() const { return CTexture::GetRegistrySize() - m_entriesAtStart; }

    testsupport::LogCapture m_log;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    Platform::RecordingDevice* m_recording = nullptr;
    D3DPRESENT_PARAMETERS m_params{};
    std::size_t m_entriesAtStart = 0;
};

}  // namespace texturetest
