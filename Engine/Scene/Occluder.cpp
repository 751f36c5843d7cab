#include "Engine/Scene/Occluder.h"

#include <cstring>

#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Services/Log.h"

// Shared by all occluders. SetMaxPolls turns 0 into 1, so the loop in GetVisiblePixels asks the
// device at least once.
std::uint32_t CDynamicObjectOccluder::s_maxPolls = CDynamicObjectOccluder::kDefaultMaxPolls;

// Two triangles for each of the six faces, in the order z min, z max, y min, x max, y max, x min.
// The numbers rely on the corner numbering of BoxCorners and must change with it.
const std::uint16_t CDynamicObjectOccluder::kBoxIndices[36] = {
    0, 2, 3, 3, 1, 0, 4, 5, 7, 7, 6, 4, 0, 1, 5, 5, 4, 0, 1, 3, 7, 7, 5, 1, 3, 2, 6, 6, 7, 3, 2, 0, 4, 4, 6, 2,
};

void CDynamicObjectOccluder::BoxCorners(const float minCorner[3], const float maxCorner[3], float out[8][3])
{
    // Each bit of k picks one axis: k = 5 is binary 101, so the corner takes the maximum x, the
    // minimum y and the maximum z.
    for (int k = 0; k < 8; ++k)
        for (int axis = 0; axis < 3; ++axis) out[k][axis] = (k >> axis) & 1 ? maxCorner[axis] : minCorner[axis];
}

CDynamicObjectOccluder::CDynamicObjectOccluder(CDynamicObject* object) : m_object(object)
{
    C_Video* video = C_Video::PeekInstance();
    IDirect3DDevice9* device = video ? video->GetDevice() : nullptr;
    if (!device) {
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicObjectOccluder::CDynamicObjectOccluder", "Sin dispositivo");
        return;
    }
    m_lastResult = device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &m_query);
    // A failed query does not stop the construction: the box and buffers are still made, and the
    // error stays in m_lastResult for the later calls to return.
    if (FAILED(m_lastResult)) {
        m_query = nullptr;
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicObjectOccluder::CDynamicObjectOccluder",
               "CreateQuery(OCCLUSION) fallo (0x%08X)", static_cast<unsigned>(m_lastResult));
    }
    if (m_object) {
        vector3<float> boxMax, boxMin;
        // The box is copied once, here. If the object moves afterwards, the test still uses the
        // old place.
        m_object->GetBoundingBox(boxMax, boxMin);
        m_boxMin[0] = boxMin.x, m_boxMin[1] = boxMin.y, m_boxMin[2] = boxMin.z;
        m_boxMax[0] = boxMax.x, m_boxMax[1] = boxMax.y, m_boxMax[2] = boxMax.z;
    }
    CreateBuffers(device);
}

CDynamicObjectOccluder::~CDynamicObjectOccluder()
{
    if (m_query) m_query->Release();
    ReleaseDeviceData();
}

void CDynamicObjectOccluder::ReleaseDeviceData()
{
    if (m_vertices) m_vertices->Release();
    if (m_indices) m_indices->Release();
    // Cleared so that a second call does nothing and CreateBuffers knows it must build the buffers
    // again.
    m_vertices = nullptr;
    m_indices = nullptr;
}

bool CDynamicObjectOccluder::CreateBuffers(IDirect3DDevice9* device)
{
    if (m_vertices && m_indices) return true;
    // Reached when at least one buffer is absent; a lone survivor is dropped so that both are made
    // as a pair.
    ReleaseDeviceData();
    if (!device) return false;
    // Eight corners of three floats take 96 bytes, the size of the corners array copied below.
    if (FAILED(device->CreateVertexBuffer(8 * 12, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT, &m_vertices,
                                          nullptr)) ||
        FAILED(device->CreateIndexBuffer(sizeof kBoxIndices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                         &m_indices, nullptr))) {
        ZR_LOG(LOG_LEVEL_ERROR, "CDynamicObjectOccluder::CreateBuffers", "No se pudo crear la caja");
        ReleaseDeviceData();
        return false;
    }
    float corners[8][3];
    BoxCorners(m_boxMin, m_boxMax, corners);
    void* data = nullptr;
    if (SUCCEEDED(m_vertices->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK)) && data) {
        std::memcpy(data, corners, sizeof corners);
        m_vertices->Unlock();
    }
    data = nullptr;
    if (SUCCEEDED(m_indices->Lock(0, 0, &data, 0)) && data) {
        std::memcpy(data, kBoxIndices, sizeof kBoxIndices);
        m_indices->Unlock();
    }
    return true;
}

HRESULT CDynamicObjectOccluder::BeginQuery()
{
    // Outside the ready state nothing is issued and the previous result comes back, so a success
    // code alone does not prove that a query began.
    if (m_state != kReady || !m_query) return m_lastResult;
    m_lastResult = m_query->Issue(D3DISSUE_BEGIN);
    if (SUCCEEDED(m_lastResult)) m_state = kBegun;
    return m_lastResult;
}

// The state is not checked here: the caller must place this between BeginQuery and EndQuery for
// the pixels to be counted. The shaders, vertex format, stage settings, stream and indices set
// here are not restored.
HRESULT CDynamicObjectOccluder::DrawProxy()
{
    if (!m_object) return E_FAIL;
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->GetDevice() || !CreateBuffers(video->GetDevice())) return E_FAIL;
    // The node box is already in world space.
    video->SetWorldMatrix(nullptr, 0, false);
    video->SetVertexShader(nullptr);
    video->SetPixelShader(nullptr);
    video->SetFVF(D3DFVF_XYZ);
    // Stage 0 passes the diffuse colour through and the later stages are off, so no texture takes
    // part.
    video->SetColorOp(0, D3DTOP_SELECTARG1);
    video->SetColorArg(0, 0, D3DTA_DIFFUSE);
    for (int stage = 1; stage <= 4; ++stage) video->SetColorOp(stage, D3DTOP_DISABLE);
    video->SetStreamSource(0, m_vertices, 12, 0);
    video->SetIndices(m_indices);
    video->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 12);
    // Without a query the box is still drawn, but the caller gets the stored creation error.
    return m_query ? D3D_OK : m_lastResult;
}

HRESULT CDynamicObjectOccluder::EndQuery()
{
    if (m_state != kBegun || !m_query) return m_lastResult;
    m_lastResult = m_query->Issue(D3DISSUE_END);
    if (SUCCEEDED(m_lastResult)) m_state = kEnded;
    return m_lastResult;
}

std::uint32_t CDynamicObjectOccluder::GetVisiblePixels()
{
    // A second call after a successful read also ends here with 0 and E_FAIL; the count remains
    // available from GetPixelCount.
    if (m_state != kEnded || !m_query) {
        m_lastResult = E_FAIL;
        return 0;
    }
    DWORD pixels = 0;
    HRESULT hr = S_FALSE;
    for (std::uint32_t poll = 0; poll < s_maxPolls; ++poll) {
        // The flush flag makes the driver submit its pending commands; without it the query's end
        // could stay queued while this loop polls.
        hr = m_query->GetData(&pixels, sizeof pixels, D3DGETDATA_FLUSH);
        if (hr != S_FALSE) break;
    }
    m_lastResult = hr;
    // S_FALSE is a success code to the SUCCEEDED macro, so the answer is compared with S_OK
    // itself. On the other results the state stays ended, which allows another call.
    if (hr == S_OK) {
        m_state = kRead;
        m_visiblePixels = pixels;
        return m_visiblePixels;
    }
    if (hr == S_FALSE)
        ZR_LOG(LOG_LEVEL_WARNING, "CDynamicObjectOccluder::GetVisiblePixels", "Consulta sin respuesta tras %u intentos",
               s_maxPolls);
    else
        ZR_LOG(LOG_LEVEL_WARNING, "CDynamicObjectOccluder::GetVisiblePixels", "GetData fallo (0x%08X)",
               static_cast<unsigned>(hr));
    return 0;
}
