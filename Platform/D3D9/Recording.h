// The recording back end: a complete in-memory device that keeps real memory for textures,
// surfaces and buffers (locks work, clears and copies change the pixels), keeps every state, and
// logs every call that reaches it, in order, for tests of caching and call order. Device loss is
// simulated: LoseDevice, then TestCooperativeLevel answers D3DERR_DEVICELOST, then
// D3DERR_DEVICENOTRESET; Reset succeeds only once no default-pool resource is held.
//
// Log lines read "Method(arg,arg,...)": integers in decimal, colours as 0xAARRGGBB, floats with
// %g, objects as #id (ids count from 1 per device in creation order, including the implicit swap
// chain #1, its back buffer #2 and the automatic depth-stencil surface #3 when there is one, and
// the level surfaces of a texture, numbered right after the texture) or
// null, rectangles as (left,top,right,bottom), matrices and constants as [v,v,...], vertex and
// index data of the UP draws as "data". Resource methods log with their object first:
// "LockRect(#5,0,null,0)", "Unlock(#7)". AddRef and Release are not logged.
#pragma once

#include "Platform/D3D9/Device.h"

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// A new recording Direct3D object with one reference; its adapters are a copy of
// RecordingDefaults().adapters at the time of the call.
IDirect3D9* CreateRecordingDirect3D();

struct RecordedCall {
    std::string name;  // "SetRenderState"
    std::string args;  // "7,1"
    std::string Text() const { return name + "(" + args + ")"; }
};

// One adapter of the recording Direct3D object.
struct RecordingAdapter {
    D3DADAPTER_IDENTIFIER9 identifier{};
    D3DCAPS9 caps{};
    D3DDISPLAYMODE desktop{};
    std::vector<D3DDISPLAYMODE> modes;  // every format; EnumAdapterModes filters by format
    std::vector<D3DFORMAT> unsupportedFormats;  // CheckDeviceFormat answers D3DERR_NOTAVAILABLE
    UINT maxMultiSample = 8;                    // highest multisample type CheckDeviceMultiSampleType accepts
};

// Process-wide settings every new recording Direct3D object and device starts from.
struct RecordingSettings {
    std::vector<RecordingAdapter> adapters;
    // CreateDevice fails this many times with createDeviceFailure before it succeeds again.
    int createDeviceFailures = 0;
    HRESULT createDeviceFailure = D3DERR_NOTAVAILABLE;
    // Bytes of D3DPOOL_DEFAULT textures and surfaces a device holds before creation fails with
    // D3DERR_OUTOFVIDEOMEMORY; GetAvailableTextureMem answers what is left.
    std::size_t videoMemory = std::size_t(256) << 20;
};

// The settings new objects copy. Tests change them and put them back with ResetRecordingDefaults.
RecordingSettings& RecordingDefaults();
void ResetRecordingDefaults();
// One adapter as the defaults describe it: identifier "Recording device", caps of a shader
// model 3 card (4096 textures, 16x anisotropy, 8 stages, 4 blend matrices, two-sided stencil,
// full-screen gamma, dynamic textures), desktop 1920x1080 X8R8G8B8 at 60 Hz and the modes 640x480,
// 800x600, 1024x768, 1280x720, 1280x960, 1280x1024, 1600x900 and 1920x1080 at 60 and 75 Hz in
// X8R8G8B8 and at 60 Hz in R5G6B5.
RecordingAdapter MakeDefaultRecordingAdapter();

// Every state the device holds (what Get* would answer), readable without logging a call.
struct RecordedState {
    std::array<DWORD, D3DRS_COUNT> renderStates{};
    std::array<std::array<DWORD, D3DTSS_COUNT>, D3DMAXTEXTURESTAGES> stageStates{};
    std::array<std::array<DWORD, D3DSAMP_COUNT>, D3DMAXSAMPLERS> samplerStates{};
    std::map<DWORD, D3DMATRIX> transforms;  // those set since the last reset; others are identity
    std::array<IDirect3DBaseTexture9*, D3DMAXSAMPLERS> textures{};
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    std::array<std::array<float, 4>, 6> clipPlanes{};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    DWORD fvf = 0;
    struct Stream {
        IDirect3DVertexBuffer9* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    };
    std::array<Stream, 16> streams{};
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    std::array<std::array<float, 4>, 256> vertexConstants{};
    std::array<std::array<float, 4>, 256> pixelConstants{};
    std::array<IDirect3DSurface9*, 4> renderTargets{};
    IDirect3DSurface9* depthStencil = nullptr;

    D3DMATRIX Transform(D3DTRANSFORMSTATETYPE state) const;
};

// The test face of a recording device. Obtain it with AsRecording(device).
class RecordingDevice : public IDirect3DDevice9 {
public:
    // The call log.
    virtual const std::vector<RecordedCall>& Calls() const = 0;
    virtual std::vector<std::string> CallLines() const = 0;                  // Text() of every call
    virtual std::vector<std::string> CallLines(std::string_view name) const = 0;  // of one method
    virtual std::size_t CountCalls(std::string_view name) const = 0;
    virtual void ClearCalls() = 0;
    // Stops (false) or resumes logging; the device works the same either way.
    virtual void SetLogging(bool on) = 0;

    // Device loss. After LoseDevice, TestCooperativeLevel answers D3DERR_DEVICELOST lostPolls
    // times and D3DERR_DEVICENOTRESET from then on; with lostPolls < 0 it stays lost until
    // AllowReset. Present answers D3DERR_DEVICELOST while lost or not reset, Reset answers
    // D3DERR_DEVICELOST while lost. Other calls succeed as on a lost device.
    virtual void LoseDevice(int lostPolls = 1) = 0;
    virtual void AllowReset() = 0;
    virtual bool IsLost() const = 0;  // lost or waiting for a reset
    // Descriptions ("Texture#5 pool 0") of what keeps Reset from succeeding.
    virtual std::vector<std::string> ResetBlockers() const = 0;
    // Objects alive (held by the caller or bound), implicit ones excluded.
    virtual std::size_t LiveObjects() const = 0;
    virtual std::size_t LiveObjects(D3DPOOL pool) const = 0;
    virtual ULONG RefCount() const = 0;

    // The next count calls of that method answer hr without doing anything (still logged).
    virtual void FailNext(std::string_view method, HRESULT hr, int count = 1) = 0;

    // Counters since creation.
    virtual UINT DrawCalls() const = 0;
    virtual UINT PrimitivesDrawn() const = 0;
    virtual UINT Presents() const = 0;
    virtual UINT Resets() const = 0;

    virtual const RecordedState& State() const = 0;
    virtual const D3DPRESENT_PARAMETERS& PresentParameters() const = 0;
    virtual DWORD BehaviorFlags() const = 0;
    virtual bool InScene() const = 0;
    virtual bool IsRecordingStateBlock() const = 0;
    // The log id of an object of this device (0 for null or a foreign object).
    virtual UINT IdOf(const IUnknown* object) const = 0;

    // Occlusion queries answer this many samples when set; otherwise the number of primitives drawn
    // between their Issue(BEGIN) and Issue(END). GetData answers S_FALSE pollsBeforeReady times first.
    virtual void SetOcclusionAnswer(bool use, DWORD samples) = 0;
    virtual void SetQueryPollsBeforeReady(int polls) = 0;
};

// The recording face of a recording object, null for any other.
RecordingDevice* AsRecording(IDirect3DDevice9* device);

class RecordingDirect3D : public IDirect3D9 {
public:
    virtual const std::vector<RecordedCall>& Calls() const = 0;
    virtual std::vector<std::string> CallLines() const = 0;
    virtual void ClearCalls() = 0;
    virtual std::vector<RecordingAdapter>& Adapters() = 0;
    virtual RecordingSettings& Settings() = 0;
    virtual ULONG RefCount() const = 0;
};

RecordingDirect3D* AsRecording(IDirect3D9* d3d);

}  // namespace Platform
