// Asks the device whether a scene object would be seen: its bounding box is drawn inside an
// occlusion query and the number of pixels that passed the depth test is read back. One occluder
// answers one test (ready, begun, ended, read).
#pragma once

#include <cstdint>

#include "Platform/D3D9/Device.h"

class CDynamicObject;

class CDynamicObjectOccluder {
public:
    enum State : std::int32_t { kReady = 0, kBegun = 1, kEnded = 2, kRead = 3 };
    // Polls of an unanswered query before GetVisiblePixels gives up.
    static constexpr std::uint32_t kDefaultMaxPolls = 1u << 20;

    explicit CDynamicObjectOccluder(CDynamicObject* object);
    virtual ~CDynamicObjectOccluder();
    CDynamicObjectOccluder(const CDynamicObjectOccluder&) = delete;
    CDynamicObjectOccluder& operator=(const CDynamicObjectOccluder&) = delete;

    HRESULT BeginQuery();
    // Draws the box with the object's world matrix; colour and depth writes are the caller's.
    HRESULT DrawProxy();
    HRESULT EndQuery();
    // The pixel count once the query answers. The wait is bounded: after the poll limit, or when
    // the device answers an error, the result is 0, GetLastResult() tells why (S_FALSE: not yet
    // answered; the occluder stays ended and may be asked again) and the caller should not take
    // the object as hidden.
    std::uint32_t GetVisiblePixels();

    // The box buffers live in the default pool: released before a device reset, made again by the
    // next DrawProxy.
    void ReleaseDeviceData();

    State GetState() const { return m_state; }
    HRESULT GetLastResult() const { return m_lastResult; }
    std::uint32_t GetPixelCount() const { return m_visiblePixels; }
    bool HasQuery() const { return m_query != nullptr; }

    static void SetMaxPolls(std::uint32_t polls) { s_maxPolls = polls ? polls : 1; }
    static std::uint32_t GetMaxPolls() { return s_maxPolls; }

    // Box corner k: x from the maximum when bit 0 is set, y with bit 1, z with bit 2.
    static void BoxCorners(const float minCorner[3], const float maxCorner[3], float out[8][3]);
    static const std::uint16_t kBoxIndices[36];

private:
    bool CreateBuffers(IDirect3DDevice9* device);

    CDynamicObject* m_object = nullptr;
    IDirect3DVertexBuffer9* m_vertices = nullptr;
    IDirect3DIndexBuffer9* m_indices = nullptr;
    HRESULT m_lastResult = E_FAIL;
    IDirect3DQuery9* m_query = nullptr;
    State m_state = kReady;
    std::uint32_t m_visiblePixels = 0;
    float m_boxMin[3] = {0, 0, 0};
    float m_boxMax[3] = {0, 0, 0};

    static std::uint32_t s_maxPolls;
};
