// What the terrain tests share: a recording device, a camera, a private working folder (which
// holds the terrain cache folder) and height fields made by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Recording.h"
#include "TestSupport.h"

namespace terraintest {

class TerrainFixture : public ::testing::Test {
protected:
    void SetUp() override {
        d3d = Platform::CreateRecordingDirect3D();
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        // The default cache folder "Cache\" is relative to the working folder, which is temporary in
        // every test (this one, or a log capture's made after it), so the cache never outlives a test.
        S3D::SetTerrainCacheFolder(nullptr);
    }
    void TearDown() override {
        terrain.reset();
        S3D::SetTerrainCacheFolder(nullptr);
        if (device) device->Release();
        if (d3d) d3d->Release();
    }
    S3D::Terrain& MakeTerrain(bool hasFarTerrain = false) {
        terrain = std::make_unique<S3D::Terrain>(device, hasFarTerrain);
        return *terrain;
    }

    testsupport::ScopedTempDir temp;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    S3D::ViewProjCamera camera;
    std::unique_ptr<S3D::Terrain> terrain;
};

// Rough ground: a few sines and seeded noise, raw values in 1000 .. 9000.
inline std::vector<std::uint16_t> RoughHeights(std::uint32_t rowLength, std::uint32_t rowCount, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-300, 300);
    std::vector<std::uint16_t> h(std::size_t{rowLength} * rowCount);
    for (std::uint32_t r = 0; r < rowCount; ++r) {
        for (std::uint32_t c = 0; c < rowLength; ++c) {
            const double v = 5000.0 + 2000.0 * std::sin(r * 0.05) * std::cos(c * 0.031) + noise(random);
            h[std::size_t{r} * rowLength + c] = static_cast<std::uint16_t>(v);
        }
    }
    return h;
}

}  // namespace terraintest
