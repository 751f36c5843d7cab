/*
 * Hands out stretches of one device vertex buffer for writing and puts the device states back once
 * the volumes are drawn. Create makes the buffer, then each Lock must be matched by an Unlock
 * before the next Lock can succeed. The position in the ring moves on with every successful Lock
 * and returns to 0 when a request does not fit behind it. The ring and the volume matrix are
 * single objects shared by every caller.
 */
#include "Engine/Scene/ShadowVolumeRing.h"

#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"

namespace {
T_DynamicVertexRing g_ring;
T_Matrix44 g_volumeMatrix = T_Matrix44::Identity();
constexpr DWORD kRingUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | 0x10;  // 0x218
}  // namespace

bool T_DynamicVertexRing::Create(IDirect3DDevice9* device, DWORD vertexFormat, std::uint32_t vertexCapacity)
{
    Release();
    capacity = vertexCapacity;
    next = 0;
    locked = false;
    discardNext = true;
    usage = kRingUsage;
    pool = D3DPOOL_DEFAULT;
    fvf = vertexFormat;
    sizeBytes = vertexCapacity * kStride;
    // The last test keeps capacity * 12 within 32 bits; a size that wrapped round would create a
    // buffer far smaller than the capacity Lock relies on.
    if (!device || vertexCapacity == 0 || vertexCapacity > 0xFFFFFFFFu / kStride) {
        ZR_LOG(LOG_LEVEL_ERROR, "T_DynamicVertexRing::Create", "No se puede crear el anillo de %u vertices",
               vertexCapacity);
        return false;
    }
    const HRESULT hr = device->CreateVertexBuffer(sizeBytes, usage, fvf, pool, &buffer, nullptr);
    if (FAILED(hr) || !buffer) {
        buffer = nullptr;
        ZR_LOG(LOG_LEVEL_ERROR, "T_DynamicVertexRing::Create", "CreateVertexBuffer fallo (0x%08X)",
               static_cast<unsigned>(hr));
        return false;
    }
    return true;
}

void* T_DynamicVertexRing::Lock(std::uint32_t count, std::uint32_t* first)
{
    if (first) *first = 0;
    if (!buffer || count > capacity || locked) return nullptr;
    std::uint32_t start = next;
    DWORD flags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
    // With capacity 65536 and next at 65000, 600 vertices would end at 65600, so they go to vertex
    // 0 with a discard; 500 would end at 65500 and be appended without overwriting.
    const bool wrap = discardNext || next + count > capacity;
    if (wrap) {
        start = 0;
        flags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
    }
    void* data = nullptr;
    if (FAILED(buffer->Lock(start * kStride, count * kStride, &data, flags)) || !data) return nullptr;
    // Cleared only after a successful lock, so a failed first lock is tried again with a discard.
    if (wrap) discardNext = false;
    locked = true;
    next = start + count;
    if (first) *first = start;
    return data;
}

void T_DynamicVertexRing::Unlock()
{
    if (!locked) return;
    if (buffer) buffer->Unlock();
    locked = false;
}

void T_DynamicVertexRing::Release()
{
    // A buffer still locked is unlocked before its reference is given up.
    Unlock();
    if (buffer) buffer->Release();
    buffer = nullptr;
}

T_DynamicVertexRing& GetShadowVolumeRing() { return g_ring; }

void EndShadowVolumePass(C_Camera* camera)
{
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->GetDevice()) return;
    IDirect3DDevice9* d = video->GetDevice();
    video->SetCullMode(0);
    d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    video->SetZWrite(true);
    video->SetStencilEnable(false);
    video->SetZEnable(true);
    video->SetAlphaBlend(false);
    d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    d->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    if (!camera)
        if (korvex::ISceneManager* scene = GetSceneManager()) camera = scene->GetCamera();
    if (camera) camera->UpdateAndApply();
}

void SetShadowVolumeMatrix(const T_Matrix44& matrix) { g_volumeMatrix = matrix; }

const T_Matrix44& GetShadowVolumeMatrix() { return g_volumeMatrix; }
