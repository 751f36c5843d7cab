// The one graphics device object: device life (creation, mode changes, reset, release), the cached
// device states, transforms, targets, scenes and draw counters, and the gamma ramps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/D3D9/Device.h"

constexpr int kVideoMaxModes = 128;
constexpr int kVideoMaxRefreshRates = 32;
constexpr int kVideoStages = 8;
constexpr int kVideoStreams = 4;
constexpr int kVideoWorldMatrices = 4;

struct DisplayModeInfo {
    UINT width = 0;
    UINT height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT refreshCount = 0;
    std::array<UINT, kVideoMaxRefreshRates> refreshRates{};
};

struct AdapterInfo {
    D3DADAPTER_IDENTIFIER9 identifier{};
    D3DCAPS9 caps{};
    UINT modeCount = 0;
    std::array<DisplayModeInfo, kVideoMaxModes> modes{};
    bool pureDevice = false;
    bool fullScreenGamma = false;
    UINT maxSimultaneousTextures = 0;
    UINT maxTextureBlendStages = 0;
    bool depth24Stencil8[2] = {};  // adapter format R5G6B5, X8R8G8B8
    bool dxt1[2] = {};
    bool multisample[2][16] = {};  // entry k: type k + 1
    bool anisotropy = false;
    UINT maxAnisotropy = 0;
    bool twoSidedStencil = false;
    bool renderTargetTextures[4] = {};  // R5G6B5/R5G6B5, R5G6B5/X8R8G8B8, X8R8G8B8/R5G6B5, X8R8G8B8/X8R8G8B8
    bool bumpEnvMap = false;
    bool dynamicTextures = false;
    UINT maxVertexBlendMatrices = 0;
    UINT maxVertexBlendMatrixIndex = 0;
    UINT maxTextureWidth = 0;
    UINT maxTextureHeight = 0;
};

struct AdapterTable {
    UINT count = 0;
    std::vector<AdapterInfo> adapters;
};

struct VideoModeRequest {
    HWND window = nullptr;
    std::int8_t adapter = 0;
    UINT width = 0;
    UINT height = 0;
    std::uint8_t bitsPerPixel = 32;
    bool windowed = true;
    bool depth24 = true;
    std::uint8_t multisample = 0;
    std::int32_t anisotropy = 0;
    bool waitRetrace = false;
};

struct ScissorRecord {
    int x = 0, y = 0, width = 0, height = 0;
};

// The clip rectangle and whether the clip test is on: what a nested clipped drawing puts back.
struct VideoClipState {
    ScissorRecord rect;
    bool enabled = false;
};

struct VideoRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// What the active-light list needs of a light: its disable operation removes it from the list.
class IVideoLight {
public:
    virtual void Disable() = 0;

protected:
    ~IVideoLight() = default;
};

// Fills the table from a fresh Direct3D object of the device back end; runs once at start-up.
void EnumerateAdapters(AdapterTable& table);
AdapterTable& GetAdapterTable();

// Format names and bit counts.
int BitsFromFormat(D3DFORMAT format);
int AlphaBits(D3DFORMAT format);
int RedBits(D3DFORMAT format);
int GreenBits(D3DFORMAT format);
int BlueBits(D3DFORMAT format);
std::string TextBetween(const std::string& text, const std::string& open, const std::string& close);

// Fixed-function vertex format helpers.
BYTE FvfBlendWeightCount(DWORD fvf);
DWORD FvfTexCoordInfo(DWORD fvf);

class C_Video {
public:
    static C_Video* GetInstancePtr();
    static C_Video& GetInstance() { return *GetInstancePtr(); }
    // The instance when one exists; never makes one (code that also runs in tools without a device).
    static C_Video* PeekInstance();
    // Destroys the instance; its destructor releases the device (ReleaseDevice) and the lights.
    static void Release();

    // ---- Lifetime and device
    // Device request in the order the main window passes it.
    bool CreateDevice(HWND window, BYTE adapter, int width, int height, BYTE bpp, bool windowed, bool depth24,
                      BYTE multisample, int anisotropy, bool waitRetrace);
    bool CreateDevice(const VideoModeRequest& request);
    HRESULT Init(VideoModeRequest& request);
    HRESULT SetupMatrix();
    HRESULT CreateDirect3D();
    bool Reset(const VideoModeRequest& request);
    bool ChangeDisplayMode(const D3DDISPLAYMODE& mode, BYTE multisample);
    bool ChangeDisplayMode(int width, int height, int refreshRate, int surfaceFormat, int multisample);
    bool ResetDevice();
    HRESULT TestCooperativeLevel();
    // Releases swap chain, device and Direct3D, logging what remains; answers the last count.
    ULONG ReleaseDevice();

    // ---- Modes offered to the settings screens
    bool GetOfferedModes(std::vector<D3DDISPLAYMODE>& modes) const;
    bool IsModeOffered(D3DDISPLAYMODE& mode) const;
    // The menus' names for the two above: the 32-bit modes from 1024 x 720 in the adapter's order
    // (false when the adapter lists none), and whether a width x height is among them (when not,
    // the mode becomes the last of a non-empty list).
    bool GetDisplayModes(std::vector<D3DDISPLAYMODE>& modes) const { return GetOfferedModes(modes); }
    bool CheckDisplayMode(D3DDISPLAYMODE& mode) const { return IsModeOffered(mode); }
    bool GetMultisampleTypes(std::vector<int>& types) const;
    bool GetAnisotropyLevels(std::vector<int>& levels) const;
    // Number of anisotropy levels (levels 0 .. count - 1).
    int GetMaxAnisotropy() const;
    void SetMaxAnisotropyForTesting(int count) { m_maxAnisotropyOverride = count; }
    // The configuration's anisotropy setting as a level of this device: 1 asks for the lowest and
    // 5000 for the highest of the even levels from 2 up (0 when there is none); others stand.
    int32_t ResolveAnisotropySetting(int32_t setting) const;

    // ---- Surfaces and resource creation
    bool CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration);
    bool CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer);
    bool CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer);
    bool CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                                   DWORD quality, BOOL discard, IDirect3DSurface9** surface);
    bool CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                     IDirect3DSurface9** surface);
    bool CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                       IDirect3DTexture9** texture);
    IDirect3DSurface9* GetBackBuffer();
    IDirect3DSurface9* GetDepthStencilSurface();
    // size: x is the copy width, y the copy height; null copies the whole source.
    bool CopySurfaceToBackBuffer(int x, int y, IDirect3DSurface9* source, const POINT* size = nullptr);
    float GetAvailableTextureMemory();
    DWORD GetPixelShaderVersion();

    // ---- Pictures and formats
    bool SaveScreenshot(const char* prefix);
    static const char* GetFormatName(D3DFORMAT format);

    // ---- Gamma
    void BuildGammaRamps();
    bool SetBrightness(float brightness);
    bool SetGammaRamp(int from, int to, float factor);
    const D3DGAMMARAMP& GetGammaRamp(int index) const;
    void SetDeviceGammaRamp(const D3DGAMMARAMP& ramp);
    void GetDeviceGammaRamp(D3DGAMMARAMP& ramp);
    const D3DGAMMARAMP& GetOutputGammaRamp() const { return m_outputRamp; }
    // Shows the last frame again through the ramp just set, where the device applies the ramp
    // when it presents: a fade between frames is seen step by step. Nothing inside a scene.
    void PresentGammaChange();

    // ---- Lights
    bool AddLight(IVideoLight* light);
    bool RemoveLight(IVideoLight* light);
    void DisableAllLights();
    const std::vector<IVideoLight*>& GetLights() const { return m_lights; }

    // ---- Defaults, scenes and frames
    void ResetRenderStates();
    // Called by ResetRenderStates so the shader classes forget their current programs.
    using ShaderResetHook = void (*)();
    static void SetShaderResetHook(ShaderResetHook hook);
    HRESULT BeginScene();
    HRESULT EndScene();
    bool Present();
    bool Clear(D3DCOLOR color);
    bool ClearTarget(D3DCOLOR color);
    bool ClearDepth(D3DCOLOR color);

    // ---- Draw calls (counted per scene on success)
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT primitiveCount);

    // ---- Render and sampler states
    HRESULT SetZEnable(bool on);
    HRESULT SetZWrite(bool on);
    HRESULT SetStencilEnable(bool on);
    HRESULT SetAlphaBlend(bool on);
    HRESULT SetAlphaTest(bool on);
    HRESULT SetAlphaRef(BYTE reference);
    HRESULT SetAlphaFunc(int function);
    HRESULT SetBlendMode(int preset);
    HRESULT SetCulling(bool on);
    HRESULT SetCullMode(int direction);
    HRESULT SetWireframe(bool on);
    HRESULT ToggleWireframe();
    HRESULT SetMultisampleAntialias(bool on);
    HRESULT SetTextureClamp(int stage, bool clamp);
    // Any address mode (U and V) on one stage; border and mirror modes are recorded too, so that a
    // later wrap or clamp is sent again.
    HRESULT SetTextureAddress(int stage, DWORD mode);

    // ---- Texture stages and pipeline
    HRESULT SetTexture(int stage, IDirect3DBaseTexture9* texture);
    HRESULT SetColorOp(int stage, DWORD operation);
    HRESULT SetColorArg(int stage, int which, DWORD argument);
    DWORD GetColorOp(int stage) const;
    DWORD GetColorArg(int stage, int which) const;
    HRESULT SetAlphaOp(int stage, DWORD operation);
    HRESULT SetAlphaArg(int stage, int which, DWORD argument);
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
    bool SetVertexShader(IDirect3DVertexShader9* shader, bool apply = true);
    bool SetPixelShader(IDirect3DPixelShader9* shader);
    HRESULT SetFVF(DWORD fvf);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset);
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count);
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count);

    // ---- Transforms (matrices are not copied; null means identity)
    bool SetWorldMatrix(const D3DMATRIX* matrix, int index = 0, bool useCache = true);
    bool SetViewMatrix(const D3DMATRIX* matrix);
    bool SetProjectionMatrix(const D3DMATRIX* matrix);
    const D3DMATRIX& GetTransposedWorldMatrix(int index);
    const D3DMATRIX& GetTransposedViewMatrix();
    const D3DMATRIX& GetTransposedProjectionMatrix();
    const D3DMATRIX& GetTransposedViewProjectionMatrix();
    const D3DMATRIX& GetWorldTransposed(int index) { return GetTransposedWorldMatrix(index); }
    const D3DMATRIX& GetViewTransposed() { return GetTransposedViewMatrix(); }
    const D3DMATRIX& GetProjectionTransposed() { return GetTransposedProjectionMatrix(); }
    const D3DMATRIX& GetViewProjectionTransposed() { return GetTransposedViewProjectionMatrix(); }

    // ---- Viewport, scissor and render targets
    bool SetViewportRect(int x, int y, int width, int height);
    bool ResetViewport();
    bool SetScissorRect(int x, int y, int width, int height);
    bool DisableScissor();
    bool ApplyScissor();
    ScissorRecord GetScissorRecord() const { return m_scissor; }
    bool IsScissorEnabled() const { return m_scissorOn; }
    VideoClipState GetClipState() const { return {m_scissor, m_scissorOn}; }
    // Puts a saved clip back: its rectangle, and the clip test on or off as it was.
    bool RestoreClipState(const VideoClipState& state);
    bool SetRenderTarget(IDirect3DSurface9* surface, IDirect3DSurface9* depth);
    bool RestoreRenderTarget();
    IDirect3DSurface9* GetSavedRenderTarget() const { return m_savedColor; }

    // ---- Public state
    IDirect3DDevice9* GetDevice() const { return m_device; }
    bool IsCreated() const { return m_device != nullptr; }
    // False without a device, on the recording stand-in or without a display: then Present waits
    // for nothing.
    bool PresentsToDisplay() const;
    HWND GetWindow() const { return m_window; }
    // The mode size the shell asked for last (creation request or display-mode change).
    int GetWidth() const { return m_modeWidth; }
    int GetHeight() const { return m_modeHeight; }
    // True when the device is there with this mode size and multisampling: a change to it would
    // reset the device for nothing.
    bool IsCurrentMode(int width, int height, int multisample) const {
        return m_device && width == m_modeWidth && height == m_modeHeight && multisample == m_modeMultisample;
    }
    // The working surface (viewport) that 2D code measures against.
    const VideoRect& GetViewport() const { return m_viewport; }
    int GetViewportWidth() const { return m_viewport.width; }
    int GetViewportHeight() const { return m_viewport.height; }
    const VideoRect& GetWindowRect() const { return m_windowRect; }
    int GetAdapterOrdinal() const { return m_adapterOrdinal; }
    const AdapterInfo& GetAdapter() const { return m_adapter; }
    bool IsMixedVertexProcessing() const { return m_mixedVertexProcessing; }
    UINT GetPresentationInterval() const { return m_presentParams.PresentationInterval; }
    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_presentParams; }
    const D3DDISPLAYMODE& GetDisplayMode() const { return m_displayMode; }
    const VideoModeRequest& GetRequest() const { return m_request; }
    bool GetWaitRetrace() const { return m_request.waitRetrace; }
    bool IsSceneOpen() const { return m_sceneOpen; }
    int GetPrimitivesThisScene() const { return m_primitives; }
    int GetDrawCallsThisScene() const { return m_drawCalls; }
    IDirect3DVertexShader9* GetVertexShader() const { return m_vertexShader; }
    IDirect3DPixelShader9* GetPixelShader() const { return m_pixelShader; }
    const D3DMATRIX* GetWorldMatrix(int index = 0) const { return m_world[index & 3]; }
    bool IsAlphaTestOn() const { return m_alphaTest; }
    bool IsAlphaBlendOn() const { return m_alphaBlend; }
    bool IsWireframe() const { return m_wireframe; }
    bool IsCullingOn() const { return m_culling; }
    int GetCullDirection() const { return m_cullDirection; }
    int GetBlendMode() const { return m_blendMode; }
    bool IsZEnabled() const { return m_zEnable; }
    bool IsZWriteOn() const { return m_zWrite; }
    bool IsAnisotropicFiltering() const { return m_anisotropic; }
    IDirect3DBaseTexture9* GetTexture(int stage) const { return m_textures[stage & 7]; }
    IDirect3DVertexBuffer9* GetStreamBuffer(int stream) const { return m_streams[stream & 3]; }
    float* GetFog() { return m_fog; }
    float* GetShaderColor() { return m_shaderColor; }
    HRESULT GetLastResult() const { return m_lastResult; }

    // ---- Testing
    // Makes the next CreateDevice calls fail (tests of the start-up fallback).
    void SetCreateFailuresForTesting(int count) { m_failCreates = count; }
    // The recording back end used as a stand-in keeps no call log unless a test asks for it.
    void SetKeepDeviceLogForTesting(bool keep) { m_keepDeviceLog = keep; }
    // Off: the cached state setters pass every call to the device even when the value is already
    // set (the benchmark weighs the cache). The cached values are still kept up to date.
    void SetStateCacheEnabledForTesting(bool on) { m_stateCache = on; }
    bool IsStateCacheEnabled() const { return m_stateCache; }

private:
    C_Video();
    ~C_Video();
    C_Video(const C_Video&) = delete;
    C_Video& operator=(const C_Video&) = delete;

    HRESULT Keep(HRESULT hr) { m_lastResult = hr; return hr; }
    void FetchSurfaces();
    void SendCullMode();
    void SendGammaRamp(const D3DGAMMARAMP& tableRamp);
    void CountDraw(HRESULT hr, UINT primitives);
    // Fills presentation parameters and rectangles for a request; false when no mode fits.
    bool BuildPresentParameters(const VideoModeRequest& request, bool forReset, D3DPRESENT_PARAMETERS& params,
                                VideoRect& windowRect, VideoRect& viewport) const;

    VideoModeRequest m_request;
    HWND m_window = nullptr;
    int m_adapterOrdinal = -1;
    AdapterInfo m_adapter;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DSwapChain9* m_swapChain = nullptr;
    D3DDISPLAYMODE m_displayMode{};
    D3DPRESENT_PARAMETERS m_presentParams{};
    VideoRect m_viewport;
    VideoRect m_windowRect;
    bool m_windowed = true;
    bool m_mixedVertexProcessing = false;

    IDirect3DSurface9* m_currentColor = nullptr;
    IDirect3DSurface9* m_savedColor = nullptr;
    IDirect3DSurface9* m_currentDepth = nullptr;
    IDirect3DSurface9* m_savedDepth = nullptr;

    bool m_sceneOpen = false;
    int m_primitives = 0;
    int m_drawCalls = 0;

    bool m_multisampleAntialias = false;
    bool m_anisotropic = false;
    bool m_culling = true;
    int m_cullDirection = 0;
    std::array<IDirect3DBaseTexture9*, kVideoStages> m_textures{};
    std::array<DWORD, kVideoStages> m_colorOp{};
    std::array<std::array<DWORD, 2>, kVideoStages> m_colorArg{};
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    IDirect3DVertexShader9* m_vertexShader = nullptr;
    IDirect3DPixelShader9* m_pixelShader = nullptr;
    std::array<IDirect3DVertexBuffer9*, kVideoStreams> m_streams{};
    IDirect3DIndexBuffer9* m_indices = nullptr;
    int m_blendMode = 0;
    bool m_alphaBlend = false;
    bool m_alphaTest = false;
    BYTE m_alphaRef = 1;

    std::array<const D3DMATRIX*, kVideoWorldMatrices> m_world{};
    std::array<D3DMATRIX, kVideoWorldMatrices> m_worldSent{};  // values last sent, for the cache
    std::array<bool, kVideoWorldMatrices> m_worldSentValid{};
    const D3DMATRIX* m_view = nullptr;
    const D3DMATRIX* m_projection = nullptr;
    std::array<bool, kVideoWorldMatrices> m_worldStale{};
    bool m_projectionStale = true;
    bool m_viewStale = true;
    bool m_viewProjectionStale = true;
    std::array<D3DMATRIX, kVideoWorldMatrices> m_worldT{};
    D3DMATRIX m_projectionT{};
    D3DMATRIX m_viewT{};
    D3DMATRIX m_viewProjectionT{};

    bool m_zEnable = true;
    bool m_zWrite = true;
    DWORD m_fvf = 0;
    bool m_stencil = false;
    std::array<bool, kVideoStages> m_clamp{};
    std::array<DWORD, kVideoStages> m_otherAddress{};  // 0: wrap or clamp as m_clamp says
    bool m_wireframe = false;

    ScissorRecord m_scissor;
    RECT m_scissorRect{};
    bool m_scissorOn = false;

    float m_fog[6] = {0.0f, 1000.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float m_shaderColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<IVideoLight*> m_lights;
    HRESULT m_lastResult = 0;
    D3DGAMMARAMP m_outputRamp{};
    std::array<D3DGAMMARAMP, 4> m_ramps{};

    int m_modeWidth = 0;
    int m_modeHeight = 0;
    int m_modeMultisample = 0;
    int m_maxAnisotropyOverride = -1;
    int m_configListener = 0;
    int m_failCreates = 0;
    bool m_keepDeviceLog = false;
    bool m_stateCache = true;
    // True when the cache may skip a call because the value is already set.
    bool Unchanged(bool same) const { return m_stateCache && same; }
};
