// A small globe drawn with its tile materials, whose every tile holds territory 7 (code 3, red) on
// its left half and territory 9 (code 4, blue) on its right half, all of it land. The fixture
// builds it on the process's textures manager, draws frames and reads their pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/ObjGlobe.h"
#include "Engine/Scene/ObjGlobeMesh.h"
#include "EngineRender/LooseProgramsTestSupport.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Scene/Globe.h"
#include "TestSupport.h"

namespace globetest {

// Feeds a globe one hand-made set of pictures and turns each drawn frame into a plain list of
// colours that a test can compare. Build has to succeed before DrawFrame, which uses the camera
// and globe without checking them, and Pixels reads what the last DrawFrame left behind. The globe
// works through raw pointers to the pictures, the manager and the camera, so it has to go before
// any of them.
constexpr int kTwoTerritorySide = 64;
// Colours are 0xAARRGGBB. The alpha is 0xFF because the fill is blended by it, and a lower one
// would let the ground show through.
constexpr std::uint32_t kRed = 0xFFC02020u, kBlue = 0xFF2020C0u, kGreen = 0xFF20C020u;

class TwoTerritoryPictures : public IGlobeTilePictures {
public:
    static constexpr int kTileSide = 8;
    TwoTerritoryPictures() {
        ground.format = T_GlobeTileImage::kA8R8G8B8;
        ground.width = ground.height = kTileSide;
        // A row is 8 texels of 4 bytes, 32 bytes, so the whole picture takes 256.
        ground.pitch = kTileSide * 4;
        ground.bytes.resize(std::size_t(ground.pitch) * kTileSide);
        for (std::size_t i = 0; i < ground.bytes.size(); i += 4) {
            ground.bytes[i + 0] = 0x40;  // B
            ground.bytes[i + 1] = 0x80;  // G
            ground.bytes[i + 2] = 0x60;  // R
            ground.bytes[i + 3] = 0xFF;  // land
        }
        // Columns 0 to 3 get code 3 and columns 4 to 7 get code 4. These must match the codes
        // Build gives territories 7 and 9.
        ids = Plain(0);
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x) ids.bytes[std::size_t(y) * kTileSide + x] = x < kTileSide / 2 ? 3 : 4;
        borders = Plain(0);
    }
    // Level and tile are ignored, and any kind other than ground or ids gets the empty borders.
    // The pointer is to a member, so this object must outlive its users.
    const T_GlobeTileImage* GetPicture(int kind, int, int) const override {
        return kind == kGlobeGround ? &ground : kind == kGlobeTerritoryId ? &ids : &borders;
    }

private:
    static T_GlobeTileImage Plain(std::uint8_t value) {
        T_GlobeTileImage p;
        p.format = T_GlobeTileImage::kL8;
        // One byte per texel, so the pitch equals the width.
        p.width = p.height = p.pitch = kTileSide;
        p.bytes.assign(std::size_t(kTileSide) * kTileSide, value);
        return p;
    }
    T_GlobeTileImage ground, ids, borders;
};

class TwoTerritoryGlobeTest : public pixeltest::LooseProgramsTest {
protected:
    TwoTerritoryGlobeTest() { windowWidth = windowHeight = kTwoTerritorySide; }
    void TearDown() override {
        // The globe goes before the manager it was given.
        globe.reset();
        GetGlobeModel()->ReleaseModels();
        CMANGlobeTexturesManager::ReleaseInstance();
        LooseProgramsTest::TearDown();
    }

    // The globe with both territories in every slot, red and blue; false when the tile meshes
    // cannot be made.
    bool Build() {
        // On failure nothing else has been made yet: camera and globe stay null, so the caller
        // must not go on to draw.
        if (!GetGlobeModel()->SetModels(globemesh::BuildGlobe(6, globemesh::kModelRadius), nullptr)) return false;
        textures = CMANGlobeTexturesManager::GetInstancePtr();
        textures->SetColorCode(7, 3);
        textures->SetColorCode(9, 4);
        for (int slot = 0; slot < C_Globe::kTiles; ++slot) {
            textures->AddTerritoryToSlot(slot, 7);
            textures->AddTerritoryToSlot(slot, 9);
        }
        textures->SetFillColor(7, kRed);
        textures->SetFillColor(9, kBlue);
        const vector3<float> eye{0.0f, 8.0f, -28.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 1.0f, 0.25f, 100.0f);
        camera->Update();
        globe = std::make_unique<C_Globe>();
        globe->SetTexturesManager(textures);
        globe->SetTilePictures(&pictures);
        globe->SetCreateParts(false);
        globe->SetCamera(camera.get());
        globe->Init();
        globe->SetScale({0.05f, 0.05f, 0.05f});
        globe->SetPosition({0.0f, 0.0f, 0.0f});
        T_Ray ray{{0.0f, 0.0f, 1.0f}, eye};
        globe->Update(0.0f, ray);
        return true;
    }

    // One globe frame.
    void DrawFrame() {
        T_PassSet::ForgetLastApplied();
        EXPECT_TRUE(BeginFrame());
        camera->UpdateAndApply();
        globe->Render(0, nullptr);
        EXPECT_TRUE(EndFrameScene());
    }
    // The last frame's pixels, without alpha.
    std::vector<DWORD> Pixels() {
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        // 0xFFC02020 becomes 0xC02020, so compare against colours with their alpha masked off too.
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    // Members are destroyed in reverse order, so the globe goes first, then the camera, and the
    // pictures last.
    TwoTerritoryPictures pictures;
    CMANGlobeTexturesManager* textures = nullptr;
    std::unique_ptr<C_Camera> camera;
    std::unique_ptr<C_Globe> globe;
};

}  // namespace globetest
