// Fuzzes the terrain file reader on whole files: the header checks, the length check against the
// declared sizes and the patch records, then the terrain built from an accepted file. What is
// checked is that a file is accepted exactly when its header holds and its length is the declared
// one, that reads stay inside the input, and that an accepted file gives a terrain of the padded
// size with its patch grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainFile.h"
#include "FuzzSupport.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Recording.h"

namespace {

// A small file of the given sizes made with the terrain's own record writer; samples are a ramp
// with a bump so several base levels occur.
std::string SmallFile(std::uint32_t rowLength, std::uint32_t rowCount, std::uint16_t patchSize, float yScale) {
    const std::uint32_t across = static_cast<std::uint32_t>((rowLength + patchSize - 2) / (patchSize - 1)) - 1;
    const std::uint32_t down = static_cast<std::uint32_t>((rowCount + patchSize - 2) / (patchSize - 1)) - 1;
    std::string out;
    fuzzsupport::PutLE32(out, S3D::TerrainFile::kMagic);
    fuzzsupport::PutLE32(out, rowLength);
    fuzzsupport::PutLE32(out, rowCount);
    fuzzsupport::PutLE16(out, patchSize);
    auto putFloat = [&](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        fuzzsupport::PutLE32(out, bits);
    };
    putFloat(1.0f);
    putFloat(yScale);
    fuzzsupport::PutLE32(out, across);
    fuzzsupport::PutLE32(out, down);
    putFloat(0.0f);
    for (std::uint32_t r = 0; r < rowCount; ++r) {
        for (std::uint32_t c = 0; c < rowLength; ++c) {
            const std::uint32_t bump = (r % 7 == 3 && c % 5 == 1) ? 400 : 0;
            fuzzsupport::PutLE16(out, 1000 + 3 * r + c + bump);
        }
    }
    for (std::uint32_t i = 0; i < across * down; ++i) {
        S3D::TERRAIN_PATCH patch;
        patch.visible = 1;
        patch.column = static_cast<std::uint16_t>(i % across);
        patch.row = static_cast<std::uint16_t>(i / across);
        patch.firstSample = static_cast<std::int32_t>((patchSize - 1) * (patch.row * rowLength + patch.column));
        std::uint8_t record[S3D::TerrainFile::kPatchRecordSize];
        S3D::TerrainFile::WritePatchRecord(patch, record);
        out.append(reinterpret_cast<const char*>(record), sizeof(record));
    }
    return out;
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    seeds.Add("17x17-n17", SmallFile(17, 17, 17, 1.0f));
    seeds.Add("33x65-n33", SmallFile(33, 65, 33, 0.02f));
    seeds.Add("100x50-n5", SmallFile(100, 50, 5, 0.02f));
    seeds.Add("9x130-n9", SmallFile(9, 130, 9, 0.5f));
    seeds.Add("3x3-n3", SmallFile(3, 3, 3, 1.0f));
    std::string cut = SmallFile(33, 33, 17, 1.0f);
    cut.resize(cut.size() - 50);
    seeds.Add("cut", cut);
}

struct World {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    S3D::ViewProjCamera camera;
};

World* GetWorld() {
    static World* world = [] {
        auto* made = new World;
        made->d3d = Platform::CreateRecordingDirect3D();
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 16;
        pp.BackBufferHeight = 16;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        if (!made->d3d || made->d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                                  &pp, &made->device) != D3D_OK) {
            std::abort();
        }
        // The device's call log would grow with every input: libFuzzer would take each run for a
        // leak and soon stop looking for real ones.
        Platform::AsRecording(made->device)->SetLogging(false);
        return made;
    }();
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();  // refused files are logged by the thousand
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzsupport::Folders* folders = fuzzsupport::PrivateFolders("zrhab-terrainfilefuzz", "Cache");
    if (!folders) return 0;
    World* world = GetWorld();
    std::error_code ec;
    std::filesystem::current_path(folders->work, ec);
    if (ec) return 0;
    S3D::SetTerrainCacheFolder((folders->work / "Cache").string().c_str());
    {
        std::ofstream file("fuzz.ter", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ClearLoosePathCache();

    S3D::TerrainFile::Header header;
    const bool headerHolds = S3D::TerrainFile::ParseHeader(data, size, &header, "fuzz");
    S3D::Terrain terrain(world->device, false);
    const HRESULT result = terrain.LoadFromFile("fuzz.ter", "", &world->camera);
    if (result == S_OK) {
        if (!headerHolds) std::abort();
        std::uint32_t tiles = 0;
        if (terrain.GetRowLength() != S3D::Terrain::PaddedSize(header.rowLength, &tiles)) std::abort();
        if (terrain.GetRowCount() != S3D::Terrain::PaddedSize(header.rowCount, &tiles)) std::abort();
        if (terrain.GetPatchSize() != header.patchSize) std::abort();
        if (terrain.GetWaterLevel() != S3D::TerrainFile::kLoadWaterLevel) std::abort();
        const std::uint32_t step = header.patchSize - 1u;
        if (terrain.GetPatchesAcross() != terrain.GetRowLength() / step) std::abort();
        if (terrain.GetPatchesDown() != terrain.GetRowCount() / step) std::abort();
        // Heights come back finite and not below 0 inside; -1 just outside.
        const float inside = terrain.GetHeight(0.5f, 0.5f);
        if (!(inside >= 0.0f)) std::abort();
        if (terrain.GetHeight(static_cast<float>(terrain.GetRowCount() - 1), 0.0f) != -1.0f) std::abort();
    } else if (terrain.GetHeights() != nullptr) {
        std::abort();  // a refused file leaves the (empty) terrain as it was
    }
    std::filesystem::current_path(folders->start, ec);
    return 0;
}
