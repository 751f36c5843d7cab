// What the camera sees, drawn on the battle minimap: a translucent textured triangle with its apex
// at the camera's map point, opened along the camera's heading as far as the camera looks over the
// terrain, clipped on the processor to the minimap's square so that it never draws outside it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Comun/Matrix.h"
#include "Comun/Plane.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"

class CDynamicObject;
class CTexture;
struct IDirect3DVertexBuffer9;

// One vertex of the cone: minimap position and texture coordinates (20 bytes).
struct T_ConeVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(T_ConeVertex) == 20);

// A dynamic vertex buffer written with discard-or-append locking, so that the per-frame write
// never waits for the device.
struct T_ConeVertexBuffer {
    IDirect3DVertexBuffer9* buffer = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t next = 0;
    bool locked = false;
    bool restart = true;

    bool Create(std::uint32_t vertices);
    // Room for count vertices; the first one's index in *first. Null without a buffer, for too
    // many vertices or when the lock fails.
    T_ConeVertex* Lock(std::uint32_t count, std::uint32_t* first);
    void Unlock();
    void Release();
};

class CRTSVisionCone {
public:
    static constexpr std::uint32_t kBufferVertices = 30;
    static constexpr float kRayLength = 1500.0f;
    static constexpr float kMinSize = 0.1f;
    static constexpr float kSurfaceHeight = 0.001f;

    CRTSVisionCone();
    ~CRTSVisionCone();
    CRTSVisionCone(const CRTSVisionCone&) = delete;
    CRTSVisionCone& operator=(const CRTSVisionCone&) = delete;

    // The minimap object the cone is drawn on (not owned); false for none.
    bool Init(CDynamicObject* minimap);
    void Release();
    // From the current camera and the terrain: the cone's shape, turned and clipped.
    void Update(unsigned mapW, unsigned mapH);
    void Render();

    // The shape from a camera at eye whose screen's top corners look along leftDir and rightDir;
    // the far points where the rays meet the terrain (null: 1500 along the ray). yaw turns the
    // cone about the vertical. Then clipped to the square; the polygon is what is drawn.
    void Build(const vector3<float>& eye, const vector3<float>& leftDir, const vector3<float>& rightDir,
               const vector3<float>* leftHit, const vector3<float>* rightHit, float yaw, unsigned mapW,
               unsigned mapH);
    // The polygon clipped to the four planes (kept: plane . p >= 0); empty when one removes all.
    static std::vector<T_ConeVertex> Clip(std::vector<T_ConeVertex> polygon,
                                          const std::array<plane3<float>, 4>& planes);
    static const std::array<plane3<float>, 4>& SquarePlanes();
    // Map to minimap: (x - W/2) / W with integer halves.
    static vector3<float> ToMinimap(const vector3<float>& p, unsigned mapW, unsigned mapH);

    bool IsInitialised() const { return m_initialised; }
    bool HasBuffer() const { return m_buffer.buffer != nullptr; }
    bool HasTexture() const { return m_texture != nullptr; }
    int GetVertexCount() const { return m_vertexCount; }
    const std::vector<T_ConeVertex>& GetPolygon() const { return m_polygon; }
    float GetHalfWidth() const { return m_halfWidth; }
    float GetDepth() const { return m_depth; }
    int GetDrawCount() const { return m_draws; }

private:
    void WritePolygon();

    CDynamicObject* m_minimap = nullptr;
    std::array<vector3<float>, 3> m_local{};
    std::array<vector3<float>, 3> m_transformed{};
    std::vector<T_ConeVertex> m_polygon;
    int m_vertexCount = 0;
    T_ConeVertexBuffer m_buffer;
    std::uint32_t m_firstVertex = 0;
    bool m_written = false;
    TRefPtr<CTexture> m_texture;
    T_Matrix44 m_world = T_Matrix44::Identity();
    float m_halfWidth = kMinSize, m_depth = kMinSize;
    bool m_initialised = false;
    int m_draws = 0;
};
