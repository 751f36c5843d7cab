#include "Engine/Scene/Sprite3D.h"

#include "Engine/Scene/SceneManager.h"

#include "Engine/Render/Camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "Comun/Matrix.h"
#include "Engine/Render/Video.h"
#include "Services/Log.h"

namespace {

// The world matrix that turns the sprite's local axes into the view's right, up and forward axes
// (the inverse of the view's rotation) and moves it to the position.
T_Matrix44 FacingMatrix(const D3DMATRIX& viewTransposed, const vector3<float>& position) {
    // The transposed view's upper 3x3 is the inverse of the view's rotation.
    T_Matrix44 world = T_Matrix44::Identity();
    world.m11 = viewTransposed.m[0][0]; world.m12 = viewTransposed.m[0][1]; world.m13 = viewTransposed.m[0][2];
    world.m21 = viewTransposed.m[1][0]; world.m22 = viewTransposed.m[1][1]; world.m23 = viewTransposed.m[1][2];
    world.m31 = viewTransposed.m[2][0]; world.m32 = viewTransposed.m[2][1]; world.m33 = viewTransposed.m[2][2];
    world.m41 = position.x;
    world.m42 = position.y;
    world.m43 = position.z;
    return world;
}

vector3<float> Transform(const vector3<float>& p, const T_Matrix44& m) {
    return {p.x * m.m11 + p.y * m.m21 + p.z * m.m31 + m.m41, p.x * m.m12 + p.y * m.m22 + p.z * m.m32 + m.m42,
            p.x * m.m13 + p.y * m.m23 + p.z * m.m33 + m.m43};
}

// True when the world box lies at least partly inside the six planes of the current view and
// projection. The transposed view-projection's rows are the clip-space columns.
bool IsBoxInView(const vector3<float>& max, const vector3<float>& min) {
    const D3DMATRIX& t = C_Video::GetInstance().GetTransposedViewProjectionMatrix();
    auto row = [&](int i) { return std::array<float, 4>{t.m[i][0], t.m[i][1], t.m[i][2], t.m[i][3]}; };
    const std::array<float, 4> cx = row(0), cy = row(1), cz = row(2), cw = row(3);
    std::array<std::array<float, 4>, 6> planes;
    for (int k = 0; k < 4; ++k) {
        planes[0][k] = cw[k] + cx[k];
        planes[1][k] = cw[k] - cx[k];
        planes[2][k] = cw[k] + cy[k];
        planes[3][k] = cw[k] - cy[k];
        planes[4][k] = cz[k];
        planes[5][k] = cw[k] - cz[k];
    }
    for (const std::array<float, 4>& p : planes) {
        // The corner farthest along the plane's normal.
        const float x = p[0] >= 0.0f ? max.x : min.x;
        const float y = p[1] >= 0.0f ? max.y : min.y;
        const float z = p[2] >= 0.0f ? max.z : min.z;
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0.0f) return false;
    }
    return true;
}

// How far the anchor moves a w x h rectangle whose top-left corner sits at the origin.
std::pair<float, float> AnchorOffset(int anchor, float w, float h) {
    float dx = 0.0f, dy = 0.0f;
    switch (anchor) {
    case C_Sprite3D::ANCHOR_TOP_CENTRE: dx = -w / 2.0f; break;
    case C_Sprite3D::ANCHOR_TOP_RIGHT: dx = -w; break;
    case C_Sprite3D::ANCHOR_CENTRE: dx = -w / 2.0f; dy = h / 2.0f; break;
    case C_Sprite3D::ANCHOR_BOTTOM_LEFT: dy = h; break;
    case C_Sprite3D::ANCHOR_BOTTOM_CENTRE: dx = -w / 2.0f; dy = h; break;
    case C_Sprite3D::ANCHOR_BOTTOM_RIGHT: dx = -w; dy = h; break;
    default: break;
    }
    return {dx, dy};
}

}  // namespace

C_Sprite3D::C_Sprite3D() { Rebuild(); }

C_Sprite3D::~C_Sprite3D() { ReleaseTexture(); }

int C_Sprite3D::Init(float width, float height, float uMin, float vMin, float uMax, float vMax, int sizeMode,
                     CTexture* texture, int blendPreset) {
    if (!texture) return 0;
    m_texture = texture;
    m_blendPreset = blendPreset;
    m_uMin = uMin;
    m_vMin = vMin;
    m_uMax = uMax;
    m_vMax = vMax;
    ApplySizeMode(width, height, sizeMode);
    m_fill = 1.0f;
    m_fillMode = FILL_FROM_LEFT;
    m_anchor = ANCHOR_TOP_LEFT;
    m_diffuse = blendPreset == 1 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    m_second = 0xFF000000u;
    Rebuild();
    return 0;
}

void C_Sprite3D::ApplySizeMode(float width, float height, int sizeMode) {
    if (sizeMode > 3) return;
    if (!std::isfinite(width) || !std::isfinite(height)) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Sprite3D::SetSize", "Sprite size is not a number; size kept");
        return;
    }
    if (sizeMode == 1 || sizeMode == 2) {
        const float tw = m_texture ? float(m_texture->GetWidth()) : 0.0f;
        const float th = m_texture ? float(m_texture->GetHeight()) : 0.0f;
        const float rw = (m_uMax - m_uMin) * tw;
        const float rh = (m_vMax - m_vMin) * th;
        const float ratio = sizeMode == 1 ? rw / rh : rh / rw;
        // No texture or an empty rectangle gives no proportions: the given size stands.
        if (!std::isfinite(ratio)) {
            ZR_LOG(LOG_LEVEL_WARNING, "C_Sprite3D::SetSize", "Sprite texture rectangle is empty; size taken as given");
        } else if (sizeMode == 1) {
            width = ratio * height;
        } else {
            height = ratio * width;
        }
    }
    m_width = width;
    m_height = height;
}

void C_Sprite3D::SetSize(float width, float height, int sizeMode) {
    ApplySizeMode(width, height, sizeMode);
    Rebuild();
}

void C_Sprite3D::SetTextureRect(float uMin, float vMin, float uMax, float vMax) {
    m_uMin = uMin;
    m_vMin = vMin;
    m_uMax = uMax;
    m_vMax = vMax;
    Rebuild();
}

void C_Sprite3D::SetFill(float fraction, int fillMode) {
    // A fraction outside 0..1 would stretch the sprite past its rectangle.
    m_fill = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    m_fillMode = fillMode;
    Rebuild();
}

void C_Sprite3D::SetAnchor(int anchor) {
    m_anchor = anchor;
    Rebuild();
}

void C_Sprite3D::Rebuild() {
    // An unknown fill mode keeps the geometry as it is (anchor included, so it is not moved twice).
    if (m_fillMode < FILL_FROM_BOTTOM || m_fillMode > FILL_FROM_LEFT) return;
    const float w = m_width, h = m_height, f = m_fill;
    float x0 = 0.0f, x1 = w, yTop = 0.0f, yBottom = -h;
    float u0 = m_uMin, u1 = m_uMax, v0 = m_vMin, v1 = m_vMax;
    switch (m_fillMode) {
    case FILL_FROM_BOTTOM:
        yTop = -h + h * f;
        v0 = m_vMax - (m_vMax - m_vMin) * f;
        break;
    case FILL_FROM_TOP:
        yBottom = -h * f;
        v1 = m_vMin + (m_vMax - m_vMin) * f;
        break;
    case FILL_FROM_RIGHT:
        x0 = w * (1.0f - f);
        u0 = m_uMax - (m_uMax - m_uMin) * f;
        break;
    default:
        x1 = w * f;
        u1 = m_uMin + (m_uMax - m_uMin) * f;
        break;
    }
    const T_Sprite3DVertex topLeft{x0, yTop, 0.0f, 0x00FFFFFFu, 0xFF000000u, u0, v0};
    const T_Sprite3DVertex topRight{x1, yTop, 0.0f, 0x00FFFFFFu, 0xFF000000u, u1, v0};
    const T_Sprite3DVertex bottomLeft{x0, yBottom, 0.0f, 0x00FFFFFFu, 0xFF000000u, u0, v1};
    const T_Sprite3DVertex bottomRight{x1, yBottom, 0.0f, 0x00FFFFFFu, 0xFF000000u, u1, v1};
    m_vertices[0] = topLeft;
    m_vertices[1] = topRight;
    m_vertices[2] = bottomLeft;
    m_vertices[3] = topRight;
    m_vertices[4] = bottomRight;
    m_vertices[5] = bottomLeft;
    const auto [dx, dy] = AnchorOffset(m_anchor, w, h);
    for (T_Sprite3DVertex& v : m_vertices) {
        v.x += dx;
        v.y += dy;
    }
}

void C_Sprite3D::GetLocalBox(vector3<float>& max, vector3<float>& min) const {
    const float w = m_width, h = m_height;
    const auto [dx, dy] = AnchorOffset(m_anchor, w, h);
    // The rectangle of the full sprite, a little depth either side; sizes may be negative.
    min = {std::min(0.0f, w) + dx, std::min(-h, 0.0f) + dy, -0.1f};
    max = {std::max(0.0f, w) + dx, std::max(-h, 0.0f) + dy, 0.1f};
}

int C_Sprite3D::Render(bool visibilityTest) {
    C_Video& video = C_Video::GetInstance();
    // Nothing to draw without a texture (never initialised, or released).
    if (!m_texture || !video.GetDevice()) return 0;
    // The scene's camera, brought up to date and applied; without one the view and projection
    // already on the device stand.
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (camera) camera->UpdateAndApply();
    const T_Matrix44 world = FacingMatrix(video.GetTransposedViewMatrix(), m_position);

    if (visibilityTest) {
        // The box around all eight corners of the turned rectangle: two opposite corners alone
        // span too little once the sprite is turned with the view.
        vector3<float> localMax, localMin;
        GetLocalBox(localMax, localMin);
        vector3<float> boxMax{-INFINITY, -INFINITY, -INFINITY}, boxMin{INFINITY, INFINITY, INFINITY};
        for (int i = 0; i < 8; ++i) {
            const vector3<float> corner{(i & 1) ? localMax.x : localMin.x, (i & 2) ? localMax.y : localMin.y,
                                        (i & 4) ? localMax.z : localMin.z};
            const vector3<float> p = Transform(corner, world);
            boxMax = {std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z)};
            boxMin = {std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z)};
        }
        const bool visible = camera ? camera->IsBoxVisible(T_BBox2{boxMax, boxMin}, nullptr) : IsBoxInView(boxMax, boxMin);
        if (!visible) return 0;
    }

    T_Sprite3DVertex vertices[kVertexCount];
    for (int i = 0; i < kVertexCount; ++i) {
        const T_Sprite3DVertex& local = m_vertices[i];
        const vector3<float> p = Transform({local.x, local.y, local.z}, world);
        vertices[i] = {p.x, p.y, p.z, m_diffuse, m_second, local.u, local.v};
    }

    // Texture times diffuse, plus the second colour; alpha of texture times diffuse.
    video.SetColorOp(0, D3DTOP_MODULATE);
    video.SetColorArg(0, 0, D3DTA_TEXTURE);
    video.SetColorArg(0, 1, D3DTA_DIFFUSE);
    video.SetColorOp(1, D3DTOP_ADD);
    video.SetColorArg(1, 0, D3DTA_SPECULAR);
    video.SetColorArg(1, 1, D3DTA_CURRENT);
    video.SetColorOp(2, D3DTOP_DISABLE);
    video.SetAlphaOp(0, D3DTOP_MODULATE);
    video.SetAlphaArg(0, 0, D3DTA_TEXTURE);
    video.SetAlphaArg(0, 1, D3DTA_DIFFUSE);
    video.SetBlendMode(1);
    video.SetBlendMode(m_blendPreset);
    m_texture->Bind(0);
    video.SetVertexDeclaration(nullptr);
    video.SetFVF(FVF_SPRITE3D);
    video.SetTextureClamp(0, true);
    video.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof(T_Sprite3DVertex));
    return 0;
}

void C_Sprite3D::ReleaseTexture() { m_texture = nullptr; }

std::vector<C_Sprite3D*>& GetSprite3DList() {
    static std::vector<C_Sprite3D*> list;
    return list;
}

void RenderSprite3DList() {
    // By index: the list may grow while it is drawn.
    const std::vector<C_Sprite3D*>& list = GetSprite3DList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]) list[i]->Render(true);
}

void DestroySprite3DList() {
    std::vector<C_Sprite3D*>& list = GetSprite3DList();
    for (C_Sprite3D* sprite : list) {
        if (!sprite) continue;
        sprite->ReleaseTexture();
        delete sprite;
    }
    list.clear();
}
