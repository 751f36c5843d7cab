// What the globe tests share: a recording device for the textures, hand-made tile pictures
// (ground 8x8 / 4x4 / 2x2 A8R8G8B8, id and border tiles L8 of the same sizes), a camera looking at
// the globe's centre from a chosen distance, and a globe built on them without its parts.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Scene/Globe.h"
#include "Platform/D3D9/Recording.h"
#include "TestSupport.h"

namespace globetest {

class HandPictures : public IGlobeTilePictures {
public:
    HandPictures() {
        for (int level = 0; level < 3; ++level) {
            const int side = 8 >> level;
            for (int kind = 0; kind < kGlobeTileKinds; ++kind) {
                T_GlobeTileImage& p = pictures[kind][level];
                p.format = kind == kGlobeGround ? T_GlobeTileImage::kA8R8G8B8 : T_GlobeTileImage::kL8;
                p.width = p.height = side;
                p.pitch = side * (kind == kGlobeGround ? 4 : 1);
                p.bytes.resize(static_cast<std::size_t>(p.pitch) * side);
                for (std::size_t i = 0; i < p.bytes.size(); ++i)
                    p.bytes[i] = static_cast<std::uint8_t>(i * 7 + level * 31 + kind * 11);
            }
        }
    }
    const T_GlobeTileImage* GetPicture(int kind, int level, int slot) const override {
        if (kind < 0 || kind >= kGlobeTileKinds || level < 0 || level > 2) return nullptr;
        if (noLevel.count(level) || (kind == kGlobeGround && missingGround.count({level, slot}))) return nullptr;
        return &pictures[kind][level];
    }
    std::array<std::array<T_GlobeTileImage, 3>, kGlobeTileKinds> pictures;
    std::set<std::pair<int, int>> missingGround;  // (level, tile)
    std::set<int> noLevel;                        // levels without any picture
};

class GlobeFixture : public ::testing::Test {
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
        recording = Platform::AsRecording(device);
        CTexture::SetDevice(device);
        SetCameraAt(25.0f);
    }
    void TearDown() override {
        globe.reset();
        CTexture::SetDevice(nullptr);
        C_Video::Release();
        if (device) device->Release();
        if (d3d) d3d->Release();
    }

    // The eye on the -z axis at that distance from the centre, looking at the centre.
    void SetCameraAt(float distance, float side = -1.0f) {
        const vector3<float> eye{0.0f, 0.0f, side * distance};
        const vector3<float> target{0.0f, 0.0f, 0.0f};
        const vector3<float> up{0.0f, 1.0f, 0.0f};
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 1.0f, 0.25f, 10000.0f);
        camera->Update();
        if (globe) globe->SetCamera(camera.get());
    }
    void Build() {
        globe = std::make_unique<C_Globe>();
        globe->SetTexturesManager(&textures);
        globe->SetTilePictures(&pictures);
        globe->SetCreateParts(false);
        globe->SetCamera(camera.get());
        globe->Init();
        globe->SetScale({0.05f, 0.05f, 0.05f});
        globe->SetPosition({0.0f, 0.0f, 0.0f});
    }
    // One update with a cursor ray from the eye towards the centre; the texture locks it made.
    std::size_t Frame() {
        recording->ClearCalls();
        T_Ray ray;
        ray.origin = camera->GetPosition();
        ray.direction = camera->GetTarget() - camera->GetPosition();
        ray.direction.SafeNormalize();
        globe->Update(0.02f, ray);
        return recording->CountCalls("LockRect");
    }
    int VisibleCount() const {
        int n = 0;
        for (int t = 0; t < C_Globe::kTiles; ++t) n += globe->GetFrameView().IsTileVisible(t);
        return n;
    }

    testsupport::ScopedTempDir temp;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    Platform::RecordingDevice* recording = nullptr;
    CMANGlobeTexturesManager textures{CMANGlobeTexturesManager::NoInit{}};
    HandPictures pictures;
    std::unique_ptr<C_Camera> camera;
    std::unique_ptr<C_Globe> globe;
};

}  // namespace globetest
