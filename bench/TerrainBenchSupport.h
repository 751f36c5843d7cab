// What the terrain benchmarks share: a quiet log, a private cache folder for the level tables, a
// recording device, and a rolling height field with a little noise.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Engine/Terrain/TerrainCache.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Recording.h"
#include "Services/Log.h"

namespace terrainbench {

// No log file, no message boxes, and the terrain's cache in a temporary folder removed at exit.
inline void QuietLogAndPrivateCache(const char* name) {
    C_Log::GetInstancePtr()->SetFileName("/dev/null");
    C_Log::GetInstancePtr()->SetMessageBoxes(false);
    static std::string cache;
    cache = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(cache.data())) return;
    S3D::SetTerrainCacheFolder(cache.c_str());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(cache, ignored);
    });
}

// A recording device with a side x side back buffer; null (and *d3d possibly null) on failure.
inline IDirect3DDevice9* RecordingDevice(IDirect3D9** d3d, UINT side) {
    *d3d = Platform::CreateRecordingDirect3D();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = side;
    pp.BackBufferHeight = side;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    if (!*d3d ||
        (*d3d)->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device) != D3D_OK)
        return nullptr;
    return device;
}

// side x side raw samples of gentle hills (about 120 world units high at Y scale 0.02) with noise.
inline std::vector<std::uint16_t> RollingHeights(std::uint32_t side, std::mt19937& rng) {
    std::uniform_int_distribution<int> noise(-200, 200);
    std::vector<std::uint16_t> heights(std::size_t{side} * side);
    for (std::uint32_t r = 0; r < side; ++r)
        for (std::uint32_t c = 0; c < side; ++c)
            heights[std::size_t{r} * side + c] =
                static_cast<std::uint16_t>(6000 + 3000 * std::sin(r * 0.013) * std::cos(c * 0.021) + noise(rng));
    return heights;
}

}  // namespace terrainbench
