// A C_Video on the OpenGL back end (headless on Mesa), small textures made in memory, local view
// and projection matrices, and the back buffer read back as pixels.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/StateBlock.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "EngineRender/VideoTestSupport.h"

namespace scenetest {

inline D3DMATRIX Identity() {
    D3DMATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

// The window is the size of the frame.
class GLSceneTest : public videotest::GLVideoTest {
protected:
    static constexpr UINT kWidth = 320;
    static constexpr UINT kHeight = 240;

    GLSceneTest() {
        windowWidth = int(kWidth);
        windowHeight = int(kHeight);
    }
    void SetUp() override {
        GLVideoTest::SetUp();
        SetFrontView();
    }
    void TearDown() override {
        textures.clear();
        GLVideoTest::TearDown();
    }

    bool Open() { return GLVideoTest::Open(true, kWidth, kHeight); }

    // View x and y map to pixels (x, kHeight - y); view z 0..100 is the depth range.
    void SetOrthoProjection() {
        projection = D3DMATRIX{};
        projection.m[0][0] = 2.0f / float(kWidth);
        projection.m[1][1] = 2.0f / float(kHeight);
        projection.m[2][2] = 1.0f / 100.0f;
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = -1.0f;
        projection.m[3][3] = 1.0f;
    }
    // Looking along +z from 50 units back: world (x, y) is pixel (x, kHeight - y).
    void SetFrontView() {
        SetOrthoProjection();
        view = Identity();
        view.m[3][2] = 50.0f;
    }
    // Looking down from 50 units above the ground: world (x, z) is pixel (x, kHeight - z).
    void SetTopView() {
        SetOrthoProjection();
        view = D3DMATRIX{};
        view.m[0][0] = 1.0f;   // world x -> view x
        view.m[1][2] = -1.0f;  // world y -> -view z (up is towards the camera)
        view.m[2][1] = 1.0f;   // world z -> view y
        view.m[3][2] = 50.0f;
        view.m[3][3] = 1.0f;
    }
    void ApplyView() {
        video->SetViewMatrix(&view);
        video->SetProjectionMatrix(&projection);
    }

    // Pixel of a world point under the current view and projection (a pixel's centre is integral).
    vector2<float> ToPixel(const vector3<float>& p) const {
        float v[4];
        for (int c = 0; c < 4; ++c)
            v[c] = p.x * view.m[0][c] + p.y * view.m[1][c] + p.z * view.m[2][c] + view.m[3][c];
        float clip[4];
        for (int c = 0; c < 4; ++c)
            clip[c] = v[0] * projection.m[0][c] + v[1] * projection.m[1][c] + v[2] * projection.m[2][c] +
                      v[3] * projection.m[3][c];
        return {(clip[0] / clip[3] + 1.0f) * 0.5f * float(kWidth), (1.0f - clip[1] / clip[3]) * 0.5f * float(kHeight)};
    }

    // Starts a frame (black, render states reset) with the view applied.
    void Begin() {
        ASSERT_TRUE(BeginFrame());
        ApplyView();
    }
    // Ends the scene and reads the back buffer.
    void End() {
        ASSERT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        ASSERT_EQ(gltest::ReadBack(video->GetDevice(), pixels, w, h), D3D_OK);
        width = int(w);
        height = int(h);
        ASSERT_TRUE(PresentFrame());
    }
    DWORD Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xDEADBEEF;
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] & 0xFFFFFF;
    }
    DWORD Pixel(vector2<float> p) const { return Pixel(int(std::lround(p.x)), int(std::lround(p.y))); }
    // True when any pixel within `reach` of (x, y) has the colour (lines may land a pixel aside).
    bool LitNear(int x, int y, DWORD color, int reach = 1) const {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                if (Pixel(x + dx, y + dy) == color) return true;
        return false;
    }
    bool LitNear(vector2<float> p, DWORD color, int reach = 1) const {
        return LitNear(int(std::lround(p.x)), int(std::lround(p.y)), color, reach);
    }
    int CountColor(DWORD color) const {
        int n = 0;
        for (DWORD p : pixels) n += (p & 0xFFFFFF) == color;
        return n;
    }

    // A managed A8R8G8B8 texture of width x height texels, rows top first.
    CTexture* MakeTexture(const char* name, int w, int h, const std::vector<DWORD>& texels) {
        TRefPtr<CTexture> texture = videotest::NewArgbTexture(name, w, h);
        if (!texture || !texture->GetD3DTexture()) return nullptr;
        if (!videotest::FillTexels(*texture, w, h, [&](int x, int y) { return texels[std::size_t(y * w + x)]; }))
            return nullptr;
        textures.push_back(texture);
        return texture.Get();
    }
    // Red, green / blue, white: one colour per quadrant.
    CTexture* QuadrantTexture() {
        return MakeTexture("quadrants", 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    }

    D3DMATRIX view{};
    D3DMATRIX projection{};
    std::vector<TRefPtr<CTexture>> textures;
    std::vector<DWORD> pixels;
    int width = 0;
    int height = 0;
};

}  // namespace scenetest
