/*
 * Draws the camera's view on the minimap as a textured triangle cut to the minimap's square.
 * Update casts rays through the two upper screen corners, Build turns them into a triangle in
 * minimap space and clips it, WritePolygon puts the result into a dynamic vertex buffer, and
 * Render draws it with the minimap's world matrix. The minimap object is borrowed: it has to stay
 * alive from Init until Release. m_written and m_vertexCount tell Render whether there is a
 * polygon to draw.
 */
#include "Rts/Interface/VisionCone.h"

#include <algorithm>
#include <cmath>

#include "Comun/MatrixOps.h"
#include "Comun/Primitives.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/Interface/HudPanelModel.h"
#include "Rts/Mapa.h"
#include "Services/Log.h"

namespace {

// This has to match T_ConeVertex, a position followed by one texture pair, because the fixed
// pipeline reads the buffer by it.
constexpr DWORD kConeFvf = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr char kConeTexture[] = "RTS\\Textures\\Interface\\Screen Interface\\conoVision.tga";
constexpr float kParallel = 0.00001f;
// The apex takes the middle of the picture's bottom edge, and the far side spans the middle half
// of its top edge.
constexpr float kApexU = 0.5f, kApexV = 1.0f, kLeftU = 0.25f, kRightU = 0.75f, kFarV = 0.0f;

// The texture coordinates are blended along with the position, so a clipped cone shows a cut
// picture and not a squeezed one.
T_ConeVertex Lerp(const T_ConeVertex& a, const T_ConeVertex& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.u + (b.u - a.u) * t,
            a.v + (b.v - a.v) * t};
}

float Side(const plane3<float>& plane, const T_ConeVertex& v) { return plane.Evaluate({v.x, v.y, v.z}); }

// The first terrain hit of the ray within the cone's reach, else the point at that reach.
vector3<float> FarPoint(const T_Ray& ray, bool* hit) {
    *hit = false;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    C_Mapa::T_RayHit found;
    C_Mapa::T_Ray mapRay;
    const float direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    std::copy(direction, direction + 3, mapRay.direction);
    std::copy(origin, origin + 3, mapRay.origin);
    C_Mapa::T_RayFilter terrainOnly;
    terrainOnly.flags = C_Mapa::kRayTerrain;
    // Without a map, or without terrain within reach, hit stays false; Update then passes null and
    // Build works out the far point itself.
    if (map && map->IntersectRay(mapRay, CRTSVisionCone::kRayLength, &found, terrainOnly, false) == C_Mapa::kRayHitTerrain) {
        *hit = true;
        return {found.point[0], found.point[1], found.point[2]};
    }
    return ray.origin + ray.direction * CRTSVisionCone::kRayLength;
}

}  // namespace

// ---- Vertex buffer ---------------------------------------------------------------------------

bool T_ConeVertexBuffer::Create(std::uint32_t vertices) {
    Release();
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->GetDevice() || vertices == 0) return false;
    // Direct3D 9 does not allow dynamic buffers in the managed pool. A buffer in the default pool
    // has to be released before the device can be reset.
    if (!video->CreateVertexBuffer(vertices * sizeof(T_ConeVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kConeFvf,
                                   D3DPOOL_DEFAULT, &buffer) ||
        !buffer) {
        buffer = nullptr;
        return false;
    }
    capacity = vertices;
    next = 0;
    restart = true;
    return true;
}

// Hands out room for count vertices and tells in first where they start, which the draw call
// needs. It gives null when there is no buffer, when a lock is still open, or when count is zero
// or above the capacity.
T_ConeVertex* T_ConeVertexBuffer::Lock(std::uint32_t count, std::uint32_t* first) {
    if (first) *first = 0;
    if (!buffer || locked || count == 0 || count > capacity) return nullptr;
    std::uint32_t start = next;
    DWORD flags = D3DLOCK_NOOVERWRITE;
    // Appending with NOOVERWRITE promises not to touch vertices the GPU may still be reading. When
    // the rest is too short, DISCARD asks for fresh memory from 0: with a capacity of 15 and next
    // at 9, another 9 vertices would end at 18, so they start over.
    if (restart || next + count > capacity) {
        start = 0;
        flags = D3DLOCK_DISCARD;
    }
    void* data = nullptr;
    if (FAILED(buffer->Lock(start * sizeof(T_ConeVertex), count * sizeof(T_ConeVertex), &data, flags)) || !data)
        return nullptr;
    // Cleared only after a successful lock, so a failed one leaves the next attempt to discard as
    // well.
    restart = false;
    locked = true;
    next = start + count;
    if (first) *first = start;
    return static_cast<T_ConeVertex*>(data);
}

void T_ConeVertexBuffer::Unlock() {
    if (!locked) return;
    if (buffer) buffer->Unlock();
    locked = false;
}

void T_ConeVertexBuffer::Release() {
    Unlock();
    if (buffer) buffer->Release();
    buffer = nullptr;
    capacity = next = 0;
    restart = true;
}

// ---- Cone ------------------------------------------------------------------------------------

CRTSVisionCone::CRTSVisionCone() = default;
CRTSVisionCone::~CRTSVisionCone() { Release(); }

// Each plane faces inwards, so a point is inside when all four distances are zero or more, which
// is x and z from -0.5 to 0.5. A point at x = 0.7 gets -0.2 from the second plane and is cut.
const std::array<plane3<float>, 4>& CRTSVisionCone::SquarePlanes() {
    static const std::array<plane3<float>, 4> planes = {
        plane3<float>{1.0f, 0.0f, 0.0f, 0.5f}, plane3<float>{-1.0f, 0.0f, 0.0f, 0.5f},
        plane3<float>{0.0f, 0.0f, -1.0f, 0.5f}, plane3<float>{0.0f, 0.0f, 1.0f, 0.5f}};
    return planes;
}

vector3<float> CRTSVisionCone::ToMinimap(const vector3<float>& p, unsigned mapW, unsigned mapH) {
    const float w = static_cast<float>(std::max(mapW, 1u)), h = static_cast<float>(std::max(mapH, 1u));
    return {(p.x - static_cast<float>(mapW >> 1)) / w, p.y, (p.z - static_cast<float>(mapH >> 1)) / h};
}

bool CRTSVisionCone::Init(CDynamicObject* minimap) {
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSVisionCone::Init", "Vision Cone: Initializing");
    // Tested before Release, so a call with null leaves a cone that was already set up untouched.
    if (!minimap) {
        ZR_LOG(LOG_LEVEL_ERROR, "CRTSVisionCone::Init", "Vision Cone: Initialization Error. Null Dynamic object received");
        return false;
    }
    Release();
    m_minimap = minimap;
    m_world = T_Matrix44::Identity();
    m_halfWidth = m_depth = 0.5f;
    m_local = {vector3<float>{0.0f, kSurfaceHeight, 0.0f}, vector3<float>{-0.5f, kSurfaceHeight, 0.5f},
               vector3<float>{0.5f, kSurfaceHeight, 0.5f}};
    m_polygon = {{0.0f, kSurfaceHeight, 0.0f, kApexU, kApexV},
                 {-0.5f, kSurfaceHeight, 0.5f, kLeftU, kFarV},
                 {0.5f, kSurfaceHeight, 0.5f, kRightU, kFarV}};
    // Without its buffer or picture the cone is simply not drawn.
    if (!m_buffer.Create(kBufferVertices)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CRTSVisionCone::Init", "Vision Cone: Initialization Error. Error Initializing cone vertex");
    } else {
        WritePolygon();
    }
    {
        const CModelPackScope packs(hudpanel::kInterfacePack, -1);
        m_texture = CTexture::GetTexture(kConeTexture, 0);
    }
    if (!m_texture)
        ZR_LOG(LOG_LEVEL_ERROR, "CRTSVisionCone::Init", "Vision Cone: Initialization Error. Error loading vision cone texture");
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSVisionCone::Init", "Vision Cone: Initialized Ok");
    m_initialised = true;
    return true;
}

void CRTSVisionCone::Release() {
    m_buffer.Release();
    m_texture.ReleaseRefPtr();
    m_polygon.clear();
    m_vertexCount = 0;
    m_minimap = nullptr;
    m_initialised = false;
}

// Cuts a convex polygon by one plane after another, each pass working on the result of the one
// before. A pass keeps the inside corners and adds a point where an edge crosses the plane. A
// triangle can gain one corner per plane, so at most seven come out; an empty result means it lay
// wholly outside.
std::vector<T_ConeVertex> CRTSVisionCone::Clip(std::vector<T_ConeVertex> polygon,
                                               const std::array<plane3<float>, 4>& planes) {
    std::vector<T_ConeVertex> out;
    for (const plane3<float>& plane : planes) {
        out.clear();
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            const T_ConeVertex& a = polygon[i];
            const T_ConeVertex& b = polygon[(i + 1) % n];
            const float da = Side(plane, a), db = Side(plane, b);
            if (da >= 0.0f) out.push_back(a);
            // The crossing lies at da / (da - db) along the edge: distances 0.3 and -0.1 give
            // 0.75. The threshold avoids dividing by almost nothing when both ends practically lie
            // on the plane.
            if ((da >= 0.0f) != (db >= 0.0f) && std::fabs(da - db) > kParallel) out.push_back(Lerp(a, b, da / (da - db)));
        }
        polygon.swap(out);
        if (polygon.empty()) break;
    }
    return polygon;
}

void CRTSVisionCone::Build(const vector3<float>& eye, const vector3<float>& leftDir, const vector3<float>& rightDir,
                           const vector3<float>* leftHit, const vector3<float>* rightHit, float yaw, unsigned mapW,
                           unsigned mapH) {
    vector3<float> l = leftDir, r = rightDir;
    l.SafeNormalize();
    r.SafeNormalize();
    const vector3<float> farL = leftHit ? *leftHit : eye + l * kRayLength;
    const vector3<float> farR = rightHit ? *rightHit : eye + r * kRayLength;
    // Both sides take the shorter of the two reaches, so the triangle stays symmetrical about the
    // view direction even when one ray hits near terrain and the other goes far.
    const float k = std::min((farL - eye).Length(), (farR - eye).Length());
    const vector3<float> c = ToMinimap(eye, mapW, mapH);
    const vector3<float> left = ToMinimap(eye + l * k, mapW, mapH);
    // Rounding can take the dot just past one, where the arc cosine has no answer.
    const float dot = std::clamp(l.x * r.x + l.y * r.y + l.z * r.z, -1.0f, 1.0f);
    const float a = std::acos(dot);
    const float d = std::hypot(left.x - c.x, left.z - c.z);
    // The side length d is split by half the angle between the rays: 90 degrees and d = 0.4 give a
    // depth and a half width of about 0.283 each. The minimum keeps the triangle from collapsing
    // to a line.
    m_depth = std::max(kMinSize, std::fabs(std::cos(a * 0.5f) * d));
    m_halfWidth = std::max(kMinSize, std::fabs(std::sin(a * 0.5f) * d));
    m_local = {vector3<float>{0.0f, kSurfaceHeight, 0.0f}, vector3<float>{-m_halfWidth, kSurfaceHeight, m_depth},
               vector3<float>{m_halfWidth, kSurfaceHeight, m_depth}};
    m_world = matrix_ops::RotationY(yaw);
    // The apex is at the local origin, so turning first and shifting afterwards pivots the cone
    // about the eye's place on the minimap. Shifting first would swing it around the map's centre.
    for (std::size_t i = 0; i < 3; ++i) {
        m_transformed[i] = matrix_ops::TransformCoord(m_local[i], m_world);
        m_transformed[i].x += c.x;
        m_transformed[i].z += c.z;
    }
    const float u[3] = {kApexU, kLeftU, kRightU}, v[3] = {kApexV, kFarV, kFarV};
    std::vector<T_ConeVertex> triangle;
    for (std::size_t i = 0; i < 3; ++i)
        triangle.push_back({m_transformed[i].x, m_transformed[i].y, m_transformed[i].z, u[i], v[i]});
    m_polygon = Clip(std::move(triangle), SquarePlanes());
    WritePolygon();
}

void CRTSVisionCone::WritePolygon() {
    // Both marks are cleared first, so a polygon that vanished or a failed lock leaves nothing for
    // Render to draw.
    m_vertexCount = 0;
    m_written = false;
    if (m_polygon.size() < 3) return;
    m_vertexCount = static_cast<int>(m_polygon.size());
    // The convex polygon is written as a fan around its first corner, spelled out as a list: 5
    // corners give 3 triangles and 9 vertices. m_vertexCount keeps the corners, not the list
    // vertices.
    const std::uint32_t listVertices = static_cast<std::uint32_t>((m_polygon.size() - 2) * 3);
    std::uint32_t first = 0;
    T_ConeVertex* out = m_buffer.Lock(listVertices, &first);
    if (!out) return;
    m_firstVertex = first;
    m_written = true;
    for (std::size_t i = 1; i + 1 < m_polygon.size(); ++i) {
        *out++ = m_polygon[0];
        *out++ = m_polygon[i];
        *out++ = m_polygon[i + 1];
    }
    m_buffer.Unlock();
}

void CRTSVisionCone::Update(unsigned mapW, unsigned mapH) {
    if (!m_initialised) return;
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera) return;
    int w = 0, h = 0;
    C_Camera::GetScreenSize(w, h);
    T_Ray leftRay, rightRay;
    camera->GetPickRay(&leftRay, 0, 0);
    // Pixel columns run from 0 to w - 1, and row 0 is the top of the screen, where the view
    // reaches farthest. The maximum keeps the column from going negative when the width is 0.
    camera->GetPickRay(&rightRay, std::max(w - 1, 0), 0);
    bool leftHit = false, rightHit = false;
    const vector3<float> farL = FarPoint(leftRay, &leftHit);
    const vector3<float> farR = FarPoint(rightRay, &rightHit);
    const vector3<float>& f = camera->GetForward();
    Build(camera->GetPosition(), leftRay.direction, rightRay.direction, leftHit ? &farL : nullptr,
          rightHit ? &farR : nullptr, std::atan2(f.x, f.z), mapW, mapH);
}

void CRTSVisionCone::Render() {
    if (!m_initialised) return;
    // The next write starts again at vertex 0 with a discard, even when this call goes on to draw
    // nothing.
    m_buffer.restart = true;
    C_Video* video = C_Video::PeekInstance();
    // Nothing is drawn without the buffer or before this frame's polygon is in it.
    if (!video || !video->GetDevice() || !m_buffer.buffer || !m_written || m_vertexCount < 3 || !m_minimap) return;
    const T_Matrix44& world = m_minimap->GetWorldMatrix();
    video->SetWorldMatrix(reinterpret_cast<const D3DMATRIX*>(&world), 0, false);
    video->SetColorOp(0, D3DTOP_MODULATE);
    video->SetColorArg(0, 0, D3DTA_TEXTURE);
    video->SetAlphaOp(0, D3DTOP_MODULATE);
    video->SetAlphaArg(0, 0, D3DTA_TEXTURE);
    // Switching off stage 1 ends the texture stages there, so settings left by an earlier draw do
    // not mix in.
    video->SetColorOp(1, D3DTOP_DISABLE);
    video->SetAlphaOp(1, D3DTOP_DISABLE);
    video->SetBlendMode(1);
    video->SetTexture(0, m_texture ? m_texture->GetD3DTexture() : nullptr);
    video->SetVertexShader(nullptr);
    video->SetFVF(kConeFvf);
    video->SetStreamSource(0, m_buffer.buffer, sizeof(T_ConeVertex), 0);
    // A polygon of n corners makes n - 2 triangles, the count DrawPrimitive wants. Only draws that
    // succeed are counted.
    if (SUCCEEDED(video->DrawPrimitive(D3DPT_TRIANGLELIST, m_firstVertex, static_cast<UINT>(m_vertexCount - 2)))) ++m_draws;
    // Unbinding lets go of the reference the device holds on the buffer while it is the stream
    // source.
    video->SetStreamSource(0, nullptr, 0, 0);
}
