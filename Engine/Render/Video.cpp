/*
 * Owns the single graphics device and carries it through creation, mode changes, recovery after
 * loss and release, and also creates resources, copies pictures to the back buffer and keeps the
 * active-light list. Creation runs from the adapter table through the Direct3D object and the
 * presentation parameters to the device; a reset goes through the same parameter builder. Surface,
 * texture and shader pointers stored here are borrowed, so every reset or release must refresh or
 * clear them. Most device calls leave their result in m_lastResult for GetLastResult, which
 * ReleaseDevice sets back to 0.
 */
#include "Engine/Render/Video.h"

#include <algorithm>
#include <cstring>

#include "Platform/D3D9/Recording.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

// Created on the first GetInstancePtr call and destroyed only by Release. A pointer kept from
// before Release dangles, while a later GetInstancePtr builds a new object with no device.
C_Video* g_video = nullptr;

// D3DMATRIX has no default values of its own, so the braces zero it before the diagonal is set.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

void ShowError(const char* text) { MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONERROR); }

// The back end the device lives on: OpenGL when it has registered itself; otherwise the recording
// device stands in so the program still runs without a display.
IDirect3D9* NewDirect3D(bool* standIn) {
    const Platform::DeviceBackend kind = Platform::GetDefaultDeviceBackend();
    if (standIn) *standIn = false;
    if (kind == Platform::DeviceBackend::Recording && !Platform::IsDirect3DBackendAvailable(Platform::DeviceBackend::OpenGL)) {
        if (standIn) *standIn = true;
    }
    return Platform::CreateDirect3D(kind);
}

}  // namespace

C_Video* C_Video::GetInstancePtr() {
    if (!g_video) g_video = new C_Video();
    return g_video;
}

C_Video* C_Video::PeekInstance() { return g_video; }

void C_Video::Release() {
    delete g_video;
    g_video = nullptr;
}

// The device does not exist yet; this only gives the cached values a defined start and ties the
// object to the configuration.
C_Video::C_Video() {
    for (auto& op : m_colorOp) op = D3DTOP_MODULATE;
    for (auto& args : m_colorArg) args = {D3DTA_TEXTURE, D3DTA_CURRENT};
    // Identity equals its own transpose, so the transposed copies can be filled directly. The
    // world copies need this, because their stale flags start false and nothing marks them for
    // recomputing.
    const D3DMATRIX id = Identity();
    m_worldT.fill(id);
    m_projectionT = m_viewT = m_viewProjectionT = id;
    // The anisotropy setting names the lowest or highest level; only the device knows which that is.
    C_Config* config = C_Config::GetInstancePtr();
    // m_adapterOrdinal is still -1 here, so GetMaxAnisotropy answers from the first adapter of the
    // table, or 17 levels when the table is empty.
    config->ANISOTROPICO = ResolveAnisotropySetting(config->ANISOTROPICO);
    // A configuration read can bring the symbolic values 1 or 5000 back, so they are resolved
    // again whenever the texture group was read. The lambda holds this, which is why the
    // destructor must remove the listener.
    m_configListener = C_Config::AddListener([this](C_Config& read, uint32_t groups) {
        if (groups & C_Config::GROUP_VIDEO_TEXTURES) read.ANISOTROPICO = ResolveAnisotropySetting(read.ANISOTROPICO);
    });
}

// The listener goes first so that no configuration read can call into a half-destroyed object.
// Clearing the lights only drops pointers; the lights belong to others.
C_Video::~C_Video() {
    C_Config::RemoveListener(m_configListener);
    ReleaseDevice();
    m_lights.clear();
}

// Packs the loose arguments into a request. Negative sizes become 0 instead of wrapping to huge
// unsigned values, and the adapter byte is read as signed: 255 turns into -1, which the range
// check of the other overload refuses.
bool C_Video::CreateDevice(HWND window, BYTE adapter, int width, int height, BYTE bpp, bool windowed, bool depth24,
                           BYTE multisample, int anisotropy, bool waitRetrace) {
    VideoModeRequest request;
    request.window = window;
    request.adapter = static_cast<std::int8_t>(adapter);
    request.width = width > 0 ? static_cast<UINT>(width) : 0;
    request.height = height > 0 ? static_cast<UINT>(height) : 0;
    request.bitsPerPixel = bpp;
    request.windowed = windowed;
    request.depth24 = depth24;
    request.multisample = multisample;
    request.anisotropy = anisotropy;
    request.waitRetrace = waitRetrace;
    return CreateDevice(request);
}

// Returns true only with a working device and default states set. The request is copied because
// Init changes it, and the changed copy is what m_request keeps.
bool C_Video::CreateDevice(const VideoModeRequest& requestIn) {
    VideoModeRequest request = requestIn;
    m_lastResult = 0;
    // Each forced failure is used up by one call, before anything is touched, so an existing
    // device survives it.
    if (m_failCreates > 0) {
        --m_failCreates;
        m_lastResult = E_FAIL;
        return false;
    }
    if (!request.window) {
        m_lastResult = E_INVALIDARG;
        return false;
    }
    // A second creation starts clean.
    if (m_device || m_d3d) ReleaseDevice();
    // Must come after the ReleaseDevice above, which clears m_window.
    m_window = request.window;
    m_windowed = request.windowed;
    m_adapterOrdinal = request.adapter;
    AdapterTable& table = GetAdapterTable();
    // Enumeration fills the table once; later creations reuse it.
    if (table.count == 0) EnumerateAdapters(table);
    if (request.adapter < 0 || static_cast<UINT>(request.adapter) >= table.count) {
        m_lastResult = E_INVALIDARG;
        // With -1 GetMaxAnisotropy goes back to the first adapter of the table instead of reading
        // m_adapter, which does not belong to the refused ordinal.
        m_adapterOrdinal = -1;
        return false;
    }
    m_adapter = table.adapters[static_cast<std::size_t>(request.adapter)];

    if (FAILED(CreateDirect3D())) {
        m_lastResult = E_FAIL;
        ZR_LOG(LOG_LEVEL_ERROR, "C_Video::CreateDevice", "CreteD3D() failed!");
        return false;
    }
    HRESULT hr = Init(request);
    if (FAILED(hr)) {
        m_lastResult = hr;
        ZR_LOG(LOG_LEVEL_ERROR, "C_Video::CreateDevice", "CreateDevice() failed!");
        ReleaseDevice();
        // Set a second time because ReleaseDevice has just cleared m_lastResult, and callers read
        // the reason of the failure from it.
        m_lastResult = hr;
        return false;
    }
    hr = SetupMatrix();
    if (FAILED(hr)) {
        m_lastResult = hr;
        ZR_LOG(LOG_LEVEL_ERROR, "C_Video::CreateDevice", "SetupMatrix() failed!");
        return false;
    }
    // These go straight to the device, past the cached setters, so the device has known values
    // whatever the cache believes. m_alphaRef below is set to the same 1 that is sent here.
    m_device->SetRenderState(D3DRS_CLIPPING, TRUE);
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ALPHAREF, 1);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    SetupMatrix();
    m_cullDirection = 0;
    m_alphaRef = 1;
    ResetRenderStates();

    // Recorded only once everything has succeeded. The mode size is the requested one; in a window
    // the back buffer follows the client area and may differ from it.
    m_request = request;
    m_modeWidth = static_cast<int>(request.width);
    m_modeHeight = static_cast<int>(request.height);
    m_modeMultisample = request.multisample;
    m_scissor = {m_windowRect.x, m_windowRect.y, m_windowRect.width, m_windowRect.height};
    BuildGammaRamps();
    SetBrightness(1.0f);
    return true;
}

HRESULT C_Video::CreateDirect3D() {
    // An existing object is kept, so a repeated call neither leaks a reference nor repeats the
    // warning.
    if (m_d3d) return 0;
    bool standIn = false;
    m_d3d = NewDirect3D(&standIn);
    if (!m_d3d) return E_FAIL;
    if (standIn)
        ZR_LOG(LOG_LEVEL_WARNING, "C_Video::CreateDevice",
               "OpenGL device not available: using the recording device without output.");
    return 0;
}

// Only reads the members and writes to the output arguments. On failure pp has already been zeroed
// but the two rectangles are untouched, so Reset passes locals and commits them after the device
// accepts.
bool C_Video::BuildPresentParameters(const VideoModeRequest& request, bool forReset, D3DPRESENT_PARAMETERS& pp,
                                     VideoRect& windowRect, VideoRect& viewport) const {
    pp = D3DPRESENT_PARAMETERS{};
    // In a window the requested width and height play no part: the size comes from the client
    // area. A client area 1024 wide whose left edge is at screen x 100 gives corners 100 and 1124,
    // hence a width of 1024.
    if (request.windowed) {
        RECT client{};
        GetClientRect(m_window, &client);
        POINT topLeft{client.left, client.top};
        POINT bottomRight{client.right, client.bottom};
        ClientToScreen(m_window, &topLeft);
        ClientToScreen(m_window, &bottomRight);
        // The client rectangle's right and bottom are exclusive: the back buffer is the client size.
        const int width = bottomRight.x - topLeft.x;
        const int height = bottomRight.y - topLeft.y;
        windowRect = {topLeft.x, topLeft.y, width, height};
        // The viewport starts at 0,0 because it is measured inside the back buffer, while
        // windowRect holds screen positions.
        viewport = {0, 0, width, height};
        pp.BackBufferWidth = static_cast<UINT>(width);
        pp.BackBufferHeight = static_cast<UINT>(height);
        pp.BackBufferFormat = m_displayMode.Format;
        pp.Windowed = TRUE;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    } else {
        bool found = false;
        D3DFORMAT format = D3DFMT_UNKNOWN;
        // Creation searches the list stored with the adapter. Size and bit count must match
        // exactly and the first match supplies the format; there is no nearest mode.
        if (!forReset) {
            for (UINT i = 0; i < m_adapter.modeCount && !found; ++i) {
                const DisplayModeInfo& mode = m_adapter.modes[i];
                if (mode.width == request.width && mode.height == request.height &&
                    BitsFromFormat(mode.format) == request.bitsPerPixel) {
                    found = true;
                    format = mode.format;
                }
            }
        } else {
            // A reset looks at what the adapter offers now.
            const UINT adapter = static_cast<UINT>(m_adapterOrdinal);
            const UINT count = m_d3d ? m_d3d->GetAdapterModeCount(adapter, D3DFMT_X8R8G8B8) : 0;
            for (UINT i = 0; i < count && !found; ++i) {
                D3DDISPLAYMODE mode{};
                // One mode that cannot be read is skipped, so it does not end the search.
                if (FAILED(m_d3d->EnumAdapterModes(adapter, D3DFMT_X8R8G8B8, i, &mode))) continue;
                if (mode.Width == request.width && mode.Height == request.height &&
                    BitsFromFormat(mode.Format) == request.bitsPerPixel &&
                    SUCCEEDED(m_d3d->CheckDeviceType(adapter, D3DDEVTYPE_HAL, mode.Format, mode.Format, FALSE))) {
                    found = true;
                    format = mode.Format;
                }
            }
        }
        // Without a match there is no valid back-buffer format for full screen, so the caller must
        // not go on to the device.
        if (!found) return false;
        const int width = static_cast<int>(request.width);
        const int height = static_cast<int>(request.height);
        windowRect = {0, 0, width, height};
        viewport = {0, 0, width, height};
        pp.BackBufferWidth = request.width;
        pp.BackBufferHeight = request.height;
        pp.BackBufferFormat = format;
        pp.Windowed = FALSE;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }
    pp.FullScreen_RefreshRateInHz = 0;
    // At creation a wish to wait for the retrace overrides the interval chosen by either branch
    // above.
    if (!forReset && request.waitRetrace) pp.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.BackBufferCount = 2;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = m_window;
    // The device makes the depth surface itself and makes it anew on a reset, so no code here has
    // to create or size one.
    pp.EnableAutoDepthStencil = TRUE;
    // The 16-bit choice has no stencil bits; stencil work needs a request with depth24 set.
    pp.AutoDepthStencilFormat = request.depth24 ? D3DFMT_D24S8 : D3DFMT_D16;
    pp.Flags = 0;
    return true;
}

// Turns a checked request into a live device. It needs m_d3d, m_window, m_adapterOrdinal and
// m_adapter set by CreateDevice, and on a failure after the first check it releases everything, so
// the caller's second ReleaseDevice finds nothing left.
HRESULT C_Video::Init(VideoModeRequest& request) {
    if (!m_d3d || !m_window) return E_INVALIDARG;
    const UINT adapter = static_cast<UINT>(m_adapterOrdinal);
    m_mixedVertexProcessing = m_adapter.pureDevice;
    // Must run before the parameters are built, because a windowed back buffer takes its format
    // from m_displayMode.
    m_d3d->GetAdapterDisplayMode(adapter, &m_displayMode);
    // Multisampling is never used.
    request.multisample = 0;
    D3DPRESENT_PARAMETERS pp{};
    if (!BuildPresentParameters(request, false, pp, m_windowRect, m_viewport)) {
        m_lastResult = E_INVALIDARG;
        ShowError("Unable to initialize requested video mode");
        ReleaseDevice();
        return E_FAIL;
    }
    m_presentParams = pp;

    const DWORD behaviour = D3DCREATE_NOWINDOWCHANGES |
                            (m_mixedVertexProcessing ? D3DCREATE_MIXED_VERTEXPROCESSING
                                                     : D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    HRESULT hr = m_d3d->CreateDevice(adapter, D3DDEVTYPE_HAL, m_window, behaviour, &m_presentParams, &m_device);
    // Direct3D may correct the back-buffer count in the parameters when it refuses them, so a
    // second call with the same structure can succeed where the first failed.
    if (FAILED(hr)) hr = m_d3d->CreateDevice(adapter, D3DDEVTYPE_HAL, m_window, behaviour, &m_presentParams, &m_device);
    if (FAILED(hr)) {
        m_device = nullptr;
        ShowError("Hardware aceleration not found!");
        ReleaseDevice();
        return hr;
    }
    if (Platform::RecordingDevice* recording = Platform::AsRecording(m_device)) {
        if (!m_keepDeviceLog && !Platform::IsDirect3DBackendAvailable(Platform::DeviceBackend::OpenGL))
            recording->SetLogging(false);  // a stand-in running for hours must not keep every call
    }
    m_device->GetSwapChain(0, &m_swapChain);
    // From here on m_displayMode describes the swap chain, replacing the desktop mode read before
    // creation.
    if (m_swapChain) m_swapChain->GetDisplayMode(&m_displayMode);
    FetchSurfaces();

    C_Log* log = C_Log::GetInstancePtr();
    log->LogNormal(1, "Resolucion de pantalla: %d %d", m_displayMode.Width, m_displayMode.Height);
    log->LogNormal(1, "Resolucion superficie de trabajo: %d %d", m_viewport.width, m_viewport.height);
    log->LogNormal(1, "Formato de pixel: %s", GetFormatName(m_displayMode.Format));
    log->LogNormal(1, "No. de back-buffers: %d", 2);
    // Success is 1, not 0, so the result must be tested with FAILED or SUCCEEDED and never
    // compared with 0.
    return 1;
}

// Has to follow every creation and reset, since a reset replaces the surfaces the old pointers
// named. A failed query leaves null.
void C_Video::FetchSurfaces() {
    // Held without a reference: the device keeps them alive while they are bound.
    m_currentColor = nullptr;
    m_currentDepth = nullptr;
    if (!m_device) return;
    if (SUCCEEDED(m_device->GetRenderTarget(0, &m_currentColor)) && m_currentColor) m_currentColor->Release();
    else m_currentColor = nullptr;
    if (SUCCEEDED(m_device->GetDepthStencilSurface(&m_currentDepth)) && m_currentDepth) m_currentDepth->Release();
    else m_currentDepth = nullptr;
}

HRESULT C_Video::SetupMatrix() {
    if (!m_device) return E_INVALIDARG;
    const D3DMATRIX id = Identity();
    HRESULT first = 0;
    for (D3DTRANSFORMSTATETYPE state : {D3DTS_WORLDMATRIX(0), D3DTS_VIEW, D3DTS_PROJECTION}) {
        const HRESULT hr = m_device->SetTransform(state, &id);
        // All three transforms are attempted even after a failure; the first error is the one
        // reported.
        if (FAILED(hr) && first == 0) first = hr;
    }
    return first;
}

// Changes the mode of a living device. Members change only after the device has accepted the new
// parameters, and m_request is left alone.
bool C_Video::Reset(const VideoModeRequest& request) {
    if (!m_device) return false;
    D3DPRESENT_PARAMETERS pp{};
    VideoRect windowRect, viewport;
    if (!BuildPresentParameters(request, true, pp, windowRect, viewport)) {
        // The device and its mode stay as they were.
        ZR_LOG(LOG_LEVEL_ERROR, "C_Video::Reset", "Unable to initialize requested video mode!!!");
        return false;
    }
    // The device may write into the structure it is given, so it gets a copy and m_presentParams
    // receives the values as built.
    D3DPRESENT_PARAMETERS attempt = pp;
    if (FAILED(Keep(m_device->Reset(&attempt)))) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Video::Reset", "Video reset failed!!!");
        return false;
    }
    m_windowed = request.windowed;
    m_presentParams = pp;
    m_windowRect = windowRect;
    m_viewport = viewport;
    // The reference taken by Init is given up here and the new chain is only borrowed to read its
    // display mode. m_swapChain stays null until the next creation, which ReleaseDevice allows
    // for.
    if (m_swapChain) {
        m_swapChain->Release();
        m_swapChain = nullptr;
    }
    IDirect3DSwapChain9* chain = nullptr;
    if (SUCCEEDED(m_device->GetSwapChain(0, &chain)) && chain) {
        chain->GetDisplayMode(&m_displayMode);
        chain->Release();
    }
    FetchSurfaces();
    // The saved targets belonged to the time before the reset; restoring one later would bind a
    // surface that may be gone.
    m_savedColor = m_savedDepth = nullptr;
    // A device reset returns render states to Direct3D's defaults, where the alpha reference is 0
    // and the comparison always passes, so the program's own values are sent again.
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ALPHAREF, 1);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    ResetRenderStates();
    return true;
}

bool C_Video::ChangeDisplayMode(int width, int height, int refreshRate, int surfaceFormat, int multisample) {
    D3DDISPLAYMODE mode{};
    mode.Width = width > 0 ? static_cast<UINT>(width) : 0;
    mode.Height = height > 0 ? static_cast<UINT>(height) : 0;
    mode.RefreshRate = refreshRate > 0 ? static_cast<UINT>(refreshRate) : 0;
    mode.Format = static_cast<D3DFORMAT>(surfaceFormat);
    return ChangeDisplayMode(mode, static_cast<BYTE>(multisample));
}

// Returns false both without a device, when only the size is remembered, and when the reset fails,
// when the recorded size stays as it was.
bool C_Video::ChangeDisplayMode(const D3DDISPLAYMODE& modeIn, BYTE multisample) {
    D3DDISPLAYMODE mode = modeIn;
    if (!m_device) {
        // Nothing to reset yet; remember the size the shell asked for.
        m_modeWidth = static_cast<int>(mode.Width);
        m_modeHeight = static_cast<int>(mode.Height);
        return false;
    }
    m_device->TestCooperativeLevel();
    // Full screen needs a mode from the offered list: a size missing from it is replaced in the
    // local copy by the last offered mode. In a window any size is accepted as it stands.
    if (!m_presentParams.Windowed) IsModeOffered(mode);
    if (m_window) ShowWindow(m_window, SW_SHOW);
    ResetRenderStates();
    // Starts from the creation request so that bit depth and depth format carry over; the windowed
    // state comes from the parameters now in force.
    VideoModeRequest request = m_request;
    request.width = mode.Width;
    request.height = mode.Height;
    request.multisample = multisample;
    request.windowed = m_presentParams.Windowed != FALSE;
    if (!Reset(request)) return false;
    m_displayMode = mode;
    m_modeWidth = static_cast<int>(mode.Width);
    m_modeHeight = static_cast<int>(mode.Height);
    // The device itself is always set up without multisampling. The asked value is kept so that
    // IsCurrentMode recognises a repeat of the same request.
    m_modeMultisample = multisample;
    return true;
}

// Recovers a lost device in its present mode. Only D3DERR_DEVICENOTRESET permits a reset: a device
// still lost must be tried again later, and a working one needs nothing, so both return false.
bool C_Video::ResetDevice() {
    if (!m_device) return false;
    const HRESULT level = m_device->TestCooperativeLevel();
    if (level != D3DERR_DEVICENOTRESET) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Video::ResetDevice", "Video system not ready to reset");
        return false;
    }
    // A copy again, so that a failed attempt cannot alter the parameters the next attempt starts
    // from.
    D3DPRESENT_PARAMETERS pp = m_presentParams;
    if (FAILED(Keep(m_device->Reset(&pp)))) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Video::ResetDevice", "Video reset failed!!!");
        return false;
    }
    FetchSurfaces();
    m_savedColor = m_savedDepth = nullptr;
    ResetRenderStates();
    return true;
}

bool C_Video::PresentsToDisplay() const {
    return m_device && !Platform::AsRecording(m_device) && !Platform::IsHeadless();
}

HRESULT C_Video::TestCooperativeLevel() { return m_device ? Keep(m_device->TestCooperativeLevel()) : E_FAIL; }

// Releases in the reverse order of creation and copes with any part being absent, so it can follow
// a half-finished creation or be called twice. The result is the count of the last object
// released, 0 when there was none.
ULONG C_Video::ReleaseDevice() {
    ULONG count = 0;
    if (m_swapChain) {
        count = m_swapChain->Release();
        // Only the one reference is ours; more means someone leaked it.
        if (count != 0) ZR_LOG(LOG_LEVEL_WARNING, "C_Video::Release", "Swap chain release failed!!! RefCount: %d", count);
        m_swapChain = nullptr;
    }
    if (m_device) {
        count = m_device->Release();
        if (count != 0) ZR_LOG(LOG_LEVEL_WARNING, "C_Video::Release", "Device release failed!!! RefCount: %d", count);
        m_device = nullptr;
    }
    if (m_d3d) {
        count = m_d3d->Release();
        if (count != 0)
            ZR_LOG(LOG_LEVEL_WARNING, "C_Video::Release", "Direct3D release failed!!! RefCount: %d", count);
        m_d3d = nullptr;
    }
    m_window = nullptr;
    // These pointers were only noted, never counted, so they are cleared without a Release. Left
    // in place they could equal a new object's address and make the state cache skip a needed
    // call.
    m_textures.fill(nullptr);
    m_streams.fill(nullptr);
    m_indices = nullptr;
    m_declaration = nullptr;
    m_vertexShader = nullptr;
    m_pixelShader = nullptr;
    m_currentColor = m_savedColor = m_currentDepth = m_savedDepth = nullptr;
    m_sceneOpen = false;
    m_lastResult = 0;
    return count;
}

// ---- Modes offered

bool C_Video::GetOfferedModes(std::vector<D3DDISPLAYMODE>& modes) const {
    modes.clear();
    if (m_adapter.modeCount == 0) return false;
    for (UINT i = 0; i < m_adapter.modeCount; ++i) {
        const DisplayModeInfo& info = m_adapter.modes[i];
        if (BitsFromFormat(info.format) == 32 && info.width >= 1024 && info.height >= 720)
            modes.push_back({info.width, info.height, 0, info.format});
    }
    return true;
}

bool C_Video::IsModeOffered(D3DDISPLAYMODE& mode) const {
    std::vector<D3DDISPLAYMODE> offered;
    GetOfferedModes(offered);
    for (const D3DDISPLAYMODE& m : offered)
        if (m.Width == mode.Width && m.Height == mode.Height) return true;
    // The return value stays false although the mode was replaced, so a caller can tell a
    // substitute from a match. With an empty list the mode is not changed.
    if (!offered.empty()) mode = offered.back();
    return false;
}

bool C_Video::GetMultisampleTypes(std::vector<int>& types) const {
    types.clear();
    if (m_adapter.modeCount == 0) return false;
    // Entry k stands for type k + 1, so type 4 is read from entry 3. Row 1 is the X8R8G8B8 adapter
    // format, and type 2 is not reported.
    for (int type = 3; type <= 16; ++type)
        if (m_adapter.multisample[1][type - 1]) types.push_back(type);
    return true;
}

bool C_Video::GetAnisotropyLevels(std::vector<int>& levels) const {
    levels.clear();
    const int count = GetMaxAnisotropy();
    for (int i = 0; i < count; ++i) levels.push_back(i);
    return true;
}

// The device's anisotropy levels are 0 .. count - 1; only the even ones from 2 up are offered.
int32_t C_Video::ResolveAnisotropySetting(int32_t setting) const {
    if (setting != 5000 && setting != 1) return setting;
    // Clearing the lowest bit rounds down to an even level. With 17 levels the highest is 16, so
    // 5000 gives 16 and 1 gives 2; with 16 levels 15 becomes 14. With 0 levels the result is -2,
    // which the next check turns into 0.
    const int highest = (GetMaxAnisotropy() - 1) & ~1;
    if (highest < 2) return 0;
    return setting == 5000 ? highest : 2;
}

// The test override wins, then the chosen adapter, then the first one of the table. Releasing the
// device keeps the ordinal, so the answer remains that of the last adapter used.
int C_Video::GetMaxAnisotropy() const {
    if (m_maxAnisotropyOverride >= 0) return m_maxAnisotropyOverride;
    if (m_adapterOrdinal >= 0) return m_adapter.anisotropy ? static_cast<int>(m_adapter.maxAnisotropy) : 0;
    // Before a device exists the settings see the first adapter of the table.
    const AdapterTable& table = GetAdapterTable();
    if (table.count > 0)
        return table.adapters[0].anisotropy ? static_cast<int>(table.adapters[0].maxAnisotropy) : 0;
    return 17;
}

// ---- Surfaces and resource creation

bool C_Video::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) {
    if (!m_device) return false;
    // The creation calls share one pattern: false without a device, otherwise the device's result
    // is kept in m_lastResult. A created object carries a reference that the caller must release.
    return SUCCEEDED(Keep(m_device->CreateVertexDeclaration(elements, declaration)));
}

bool C_Video::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DIndexBuffer9** buffer) {
    if (!m_device) return false;
    return SUCCEEDED(Keep(m_device->CreateIndexBuffer(length, usage, format, pool, buffer, nullptr)));
}

bool C_Video::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer) {
    if (!m_device) return false;
    return SUCCEEDED(Keep(m_device->CreateVertexBuffer(length, usage, fvf, pool, buffer, nullptr)));
}

bool C_Video::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                                        DWORD quality, BOOL discard, IDirect3DSurface9** surface) {
    if (!m_device) return false;
    return SUCCEEDED(Keep(m_device->CreateDepthStencilSurface(width, height, format, multisample, quality, discard,
                                                              surface, nullptr)));
}

bool C_Video::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                          IDirect3DSurface9** surface) {
    if (!m_device) return false;
    return SUCCEEDED(Keep(m_device->CreateOffscreenPlainSurface(width, height, format, pool, surface, nullptr)));
}

bool C_Video::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DTexture9** texture) {
    if (!m_device) return false;
    return SUCCEEDED(Keep(m_device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr)));
}

// The reference from the query is dropped at once, since the device keeps its back buffer alive.
// Callers must not release the result or hold it across a reset.
IDirect3DSurface9* C_Video::GetBackBuffer() {
    if (!m_device) return nullptr;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(Keep(m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) || !surface) return nullptr;
    surface->Release();
    return surface;
}

// Borrowed in the same way as the back buffer; null when no depth surface is bound.
IDirect3DSurface9* C_Video::GetDepthStencilSurface() {
    if (!m_device) return nullptr;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(Keep(m_device->GetDepthStencilSurface(&surface))) || !surface) return nullptr;
    surface->Release();
    return surface;
}

bool C_Video::CopySurfaceToBackBuffer(int x, int y, IDirect3DSurface9* source, const POINT* size) {
    if (!m_device || !source) return false;
    D3DSURFACE_DESC desc{};
    if (FAILED(source->GetDesc(&desc))) return false;
    POINT from{0, 0};
    int copyWidth = size ? size->x : static_cast<int>(desc.Width);
    int copyHeight = size ? size->y : static_cast<int>(desc.Height);
    // A copy lying wholly outside the viewport counts as success, as does one that clipping leaves
    // empty.
    if (x >= m_viewport.width || y >= m_viewport.height) return true;
    if (x < 0) {
        // The part left of the edge is skipped in the source as well. With x = -10 and a width of
        // 100, the copy starts at source column 10, is 90 wide and lands at x = 0.
        from.x = -x;
        copyWidth += x;
        x = 0;
    }
    if (y < 0) {
        from.y = -y;
        copyHeight += y;
        y = 0;
    }
    // Rectangles are exclusive of their right and bottom edges: clip the copy to what both the
    // source and the working surface hold, so the last column and row are copied too.
    copyWidth = std::min({copyWidth, m_viewport.width - x, static_cast<int>(desc.Width) - static_cast<int>(from.x)});
    copyHeight =
        std::min({copyHeight, m_viewport.height - y, static_cast<int>(desc.Height) - static_cast<int>(from.y)});
    if (copyWidth <= 0 || copyHeight <= 0) return true;

    // Copy the source rectangle row by row into a system-memory surface in the back buffer's
    // format, then update the back buffer from it. Rows are copied as they are, so the two
    // formats must agree in layout (the 32-bit ones with or without alpha do).
    IDirect3DSurface9* back = GetBackBuffer();
    D3DSURFACE_DESC backDesc{};
    if (!back || FAILED(back->GetDesc(&backDesc))) return false;
    const UINT bpp = D3DFormatBytesPerPixel(desc.Format);
    const bool sameLayout = desc.Format == backDesc.Format ||
                            (bpp == 4 && D3DFormatBytesPerPixel(backDesc.Format) == 4 && !D3DFormatIsDepth(desc.Format));
    // A zero pixel size means rows cannot be addressed by bytes per pixel, and differing layouts
    // would give wrong colours, so both are refused before anything is allocated.
    if (!bpp || !sameLayout) return false;
    IDirect3DSurface9* temp = nullptr;
    // UpdateSurface needs a system-memory source in the format of its target, hence a temporary
    // surface in the back buffer's format.
    if (!CreateOffscreenPlainSurface(static_cast<UINT>(copyWidth), static_cast<UINT>(copyHeight), backDesc.Format,
                                     D3DPOOL_SYSTEMMEM, &temp))
        return false;
    bool ok = false;
    D3DLOCKED_RECT src{}, dst{};
    if (SUCCEEDED(source->LockRect(&src, nullptr, D3DLOCK_READONLY))) {
        if (SUCCEEDED(temp->LockRect(&dst, nullptr, 0))) {
            // Each surface is stepped by its own pitch, which can exceed the width in bytes, so
            // one copy of the whole block would skew the picture.
            for (int row = 0; row < copyHeight; ++row)
                std::memcpy(static_cast<BYTE*>(dst.pBits) + row * dst.Pitch,
                            static_cast<const BYTE*>(src.pBits) + (from.y + row) * src.Pitch + from.x * bpp,
                            static_cast<std::size_t>(copyWidth) * bpp);
            // Both surfaces must be unlocked before UpdateSurface runs, and the source also when
            // locking the temporary one failed.
            temp->UnlockRect();
            ok = true;
        }
        source->UnlockRect();
    }
    if (ok) {
        RECT all{0, 0, copyWidth, copyHeight};
        POINT at{x, y};
        ok = SUCCEEDED(Keep(m_device->UpdateSurface(temp, &all, back, &at)));
    }
    temp->Release();
    return ok;
}

float C_Video::GetAvailableTextureMemory() {
    if (!m_device) return 0.0f;
    return static_cast<float>(static_cast<unsigned>(static_cast<float>(m_device->GetAvailableTextureMem()) / 2097152.0f));
}

DWORD C_Video::GetPixelShaderVersion() {
    if (!m_device) return 0;
    D3DCAPS9 caps{};
    m_device->GetDeviceCaps(&caps);
    // The low word holds the major version in its high byte and the minor one in its low byte:
    // 0xFFFF0300 for version 3.0 becomes 0x0300.
    return caps.PixelShaderVersion & 0xFFFFu;
}

// ---- Lights

bool C_Video::AddLight(IVideoLight* light) {
    // The list does not own the light and does not look for duplicates; a light must be removed
    // before it is destroyed.
    m_lights.push_back(light);
    return true;
}

bool C_Video::RemoveLight(IVideoLight* light) {
    // Erases every entry equal to the pointer, so a light added twice is gone after one call, and
    // an unknown one changes nothing.
    std::erase(m_lights, light);
    return true;
}

void C_Video::DisableAllLights() {
    // Disable normally shortens the list through RemoveLight, which would invalidate an iterator,
    // so the front is fetched anew on each pass.
    while (!m_lights.empty()) {
        IVideoLight* first = m_lights.front();
        first->Disable();
        // A light that did not remove itself must not hold the loop.
        if (!m_lights.empty() && m_lights.front() == first) RemoveLight(first);
    }
}
