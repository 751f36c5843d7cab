// The vertex ring the dynamic shadow volumes share: one dynamic buffer of positions that every
// volume appends to within a frame, discarded and refilled from the start when it runs out. Also
// the end of the shadow-volume pass (device states put back) and the matrix of the next volume draw.
#pragma once

#include <cstdint>

#include "Comun/Matrix.h"
#include "Platform/D3D9/Device.h"

struct T_DynamicVertexRing {
    static constexpr std::uint32_t kStride = 12;  // x, y, z

    IDirect3DVertexBuffer9* buffer = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t next = 0;
    bool locked = false;
    bool discardNext = true;
    // Creation parameters, kept with the buffer.
    DWORD usage = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    std::uint32_t sizeBytes = 0;
    DWORD fvf = 0;

    // A buffer of capacity vertices, dynamic and write-only in the default pool; false (logged)
    // when the device refuses it or there is none.
    bool Create(IDirect3DDevice9* device, DWORD vertexFormat, std::uint32_t vertexCapacity);
    // Room for count vertices and the number of the first of them; null (first 0, nothing changed)
    // for a request larger than the ring, without a buffer, or when the lock fails. A request that
    // would pass the end starts again at vertex 0 and discards what the device may still be drawing.
    void* Lock(std::uint32_t count, std::uint32_t* first);
    void Unlock();
    void Release();
};

// The ring the dynamic shadow volumes write to; exists while at least one of them lives.
T_DynamicVertexRing& GetShadowVolumeRing();

// Puts the device back after the shadow volumes (culling, shading, depth, stencil, blending,
// colour writes) and applies the camera again (the current scene camera when null).
class C_Camera;
void EndShadowVolumePass(C_Camera* camera = nullptr);

// The world matrix the next shadow-volume draw uses.
void SetShadowVolumeMatrix(const T_Matrix44& matrix);
const T_Matrix44& GetShadowVolumeMatrix();
