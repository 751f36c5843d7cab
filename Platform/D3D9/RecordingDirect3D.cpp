// The recording Direct3D object: adapters, modes and format checks from the settings.
#include "Platform/D3D9/RecordingInternal.h"

#include <cstring>

namespace Platform {

// Builds the adapter used when no other settings are given. These values only describe abilities;
// apart from GetDeviceCaps, the checks in this class work from the mode list, the unsupported
// formats and maxMultiSample, not from the caps.
RecordingAdapter MakeDefaultRecordingAdapter()
{
    RecordingAdapter a;
    // The bound leaves the last byte of each array alone, and strncpy fills the space behind a
    // shorter string with zeros.
    std::strncpy(a.identifier.Driver, "recording.drv", sizeof a.identifier.Driver - 1);
    std::strncpy(a.identifier.Description, "Recording device", sizeof a.identifier.Description - 1);
    std::strncpy(a.identifier.DeviceName, "\\\\.\\DISPLAY1", sizeof a.identifier.DeviceName - 1);
    a.identifier.VendorId = 0xFFFF;
    a.identifier.DeviceId = 1;

    D3DCAPS9& c = a.caps;
    // GetDeviceCaps overwrites this with the type it was asked for, and sets AdapterOrdinal as
    // well.
    c.DeviceType = D3DDEVTYPE_HAL;
    c.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANCALIBRATEGAMMA | D3DCAPS2_DYNAMICTEXTURES |
              D3DCAPS2_CANAUTOGENMIPMAP;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    c.PrimitiveMiscCaps = D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_SEPARATEALPHABLEND;
    c.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_ANISOTROPY | D3DPRASTERCAPS_SCISSORTEST |
                   D3DPRASTERCAPS_DEPTHBIAS | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS;
    c.ZCmpCaps = c.AlphaCmpCaps = 0xFF;
    c.SrcBlendCaps = c.DestBlendCaps = 0x3FFF;
    c.TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP;
    c.TextureFilterCaps = c.CubeTextureFilterCaps = 0x03030700;
    c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                           D3DPTADDRESSCAPS_BORDER;
    c.StencilCaps = 0xFF | D3DSTENCILCAPS_TWOSIDED;
    c.TextureOpCaps = 0x03FFFFFF;
    c.FVFCaps = 8;
    c.MaxTextureWidth = c.MaxTextureHeight = 4096;
    c.MaxAnisotropy = 16;
    c.MaxTextureBlendStages = 8;
    c.MaxSimultaneousTextures = 8;
    c.MaxActiveLights = 8;
    c.MaxUserClipPlanes = 6;
    c.MaxVertexBlendMatrices = 4;
    c.MaxVertexBlendMatrixIndex = 0;
    c.MaxPointSize = 256.0f;
    c.MaxPrimitiveCount = 0xFFFFF;
    c.MaxVertexIndex = 0xFFFFFF;
    c.MaxStreams = 16;
    c.MaxStreamStride = 255;
    c.VertexShaderVersion = D3DVS_VERSION(3, 0);
    c.MaxVertexShaderConst = 256;
    c.PixelShaderVersion = D3DPS_VERSION(3, 0);
    c.NumSimultaneousRTs = 4;

    // A windowed device that leaves its back buffer format unknown takes the format from this
    // desktop mode.
    a.desktop = {1920, 1080, 60, D3DFMT_X8R8G8B8};
    const UINT sizes[][2] = {{640, 480},   {800, 600},  {1024, 768}, {1280, 720},
                             {1280, 960},  {1280, 1024}, {1600, 900}, {1920, 1080}};
    // The order here is the order EnumAdapterModes reports. For X8R8G8B8, index 0 is 640x480 at 60
    // Hz, index 1 the same size at 75 Hz, and index 2 is 800x600 at 60 Hz, 16 modes in all.
    for (const auto& s : sizes) {
        a.modes.push_back({s[0], s[1], 60, D3DFMT_X8R8G8B8});
        a.modes.push_back({s[0], s[1], 75, D3DFMT_X8R8G8B8});
    }
    // The 16-bit modes come at one rate only, so GetAdapterModeCount gives 8 for R5G6B5.
    for (const auto& s : sizes)
        a.modes.push_back({s[0], s[1], 60, D3DFMT_R5G6B5});
    return a;
}

namespace {

RecordingSettings MakeDefaults()
{
    RecordingSettings s;
    s.adapters.push_back(MakeDefaultRecordingAdapter());
    return s;
}

}  // namespace

// One settings object shared by the whole process, built on first use. The reference is writable:
// changes made through it apply to Direct3D objects created afterwards.
RecordingSettings& RecordingDefaults()
{
    static RecordingSettings settings = MakeDefaults();
    return settings;
}

// Assigns into the existing object, so references obtained earlier from RecordingDefaults stay
// valid and see the fresh values.
void ResetRecordingDefaults() { RecordingDefaults() = MakeDefaults(); }

IDirect3D9* CreateRecordingDirect3D() { return new Rec::Direct3D(RecordingDefaults()); }

// Gives null when the object is not a recording one.
RecordingDirect3D* AsRecording(IDirect3D9* d3d) { return dynamic_cast<RecordingDirect3D*>(d3d); }

namespace Rec {

// The settings are copied, so each Direct3D object counts down its own createDeviceFailures, and
// later edits of the defaults do not reach it.
Direct3D::Direct3D(const RecordingSettings& settings) : Unknown(nullptr, false), settings_(settings) {}

// This log is separate from the device's and has no switch to turn it off. Calls a device makes on
// this object, such as reading the desktop mode, are recorded here too.
void Direct3D::Log(std::string name, std::string args) { calls_.push_back({std::move(name), std::move(args)}); }

std::vector<std::string> Direct3D::CallLines() const
{
    std::vector<std::string> lines;
    for (const RecordedCall& c : calls_)
        lines.push_back(c.Text());
    return lines;
}

UINT Direct3D::GetAdapterCount()
{
    Log("GetAdapterCount", "");
    return static_cast<UINT>(settings_.adapters.size());
}

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier)
{
    Log("GetAdapterIdentifier", Num(adapter) + "," + Num(flags));
    // Adapter numbers are positions in settings_.adapters, so this bound has to be tested before
    // the list is indexed.
    if (adapter >= settings_.adapters.size() || !identifier)
        return D3DERR_INVALIDCALL;
    *identifier = settings_.adapters[adapter].identifier;
    return D3D_OK;
}

// Counts the modes whose format is exactly the one asked for; an unknown adapter has none. The
// count is the upper limit for the mode index of EnumAdapterModes with the same format.
UINT Direct3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    Log("GetAdapterModeCount", Num(adapter) + "," + Num(format));
    if (adapter >= settings_.adapters.size())
        return 0;
    UINT count = 0;
    for (const D3DDISPLAYMODE& m : settings_.adapters[adapter].modes)
        count += m.Format == format ? 1 : 0;
    return count;
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* result)
{
    Log("EnumAdapterModes", Num(adapter) + "," + Num(format) + "," + Num(mode));
    if (adapter >= settings_.adapters.size() || !result)
        return D3DERR_INVALIDCALL;
    UINT index = 0;
    // The index advances only on modes of the wanted format, because && skips the increment for
    // the others. In the default list, R5G6B5 mode 0 is therefore the 17th entry.
    for (const D3DDISPLAYMODE& m : settings_.adapters[adapter].modes)
        if (m.Format == format && index++ == mode) {
            *result = m;
            return D3D_OK;
        }
    // An index past the last match ends here with *result untouched, so a caller may also
    // enumerate until the first error.
    return D3DERR_INVALIDCALL;
}

// Always the configured desktop mode, even while a full-screen device exists; the device reports
// its own mode from its parameters.
HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    Log("GetAdapterDisplayMode", Num(adapter));
    if (adapter >= settings_.adapters.size() || !mode)
        return D3DERR_INVALIDCALL;
    *mode = settings_.adapters[adapter].desktop;
    return D3D_OK;
}

// Used by FillPresentParams to accept a full-screen mode. The refresh rate is not compared, and
// the lookup is not logged because it is no API call.
bool Direct3D::ModeListed(UINT adapter, UINT width, UINT height, D3DFORMAT format) const
{
    if (adapter >= settings_.adapters.size())
        return false;
    for (const D3DDISPLAYMODE& m : settings_.adapters[adapter].modes)
        if (m.Width == width && m.Height == height && m.Format == format)
            return true;
    return false;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                  BOOL windowed)
{
    Log("CheckDeviceType", Num(adapter) + "," + Num(type) + "," + Num(adapterFormat) + "," + Num(backBufferFormat) +
                               "," + Num(windowed));
    if (adapter >= settings_.adapters.size())
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    bool listed = false;
    for (const D3DDISPLAYMODE& m : settings_.adapters[adapter].modes)
        listed = listed || m.Format == adapterFormat;
    // The condition reads as (listed || windowed): a windowed request passes with any adapter
    // format, a full-screen one needs at least one mode in that format. The back buffer format is
    // logged but has no say.
    return listed || windowed ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    Log("CheckDeviceFormat", Num(adapter) + "," + Num(type) + "," + Num(adapterFormat) + "," + Num(usage) + "," +
                                 Num(resourceType) + "," + Num(checkFormat));
    if (adapter >= settings_.adapters.size())
        return D3DERR_INVALIDCALL;
    const RecordingAdapter& a = settings_.adapters[adapter];
    // The configured exclusions come first, so a test can switch off a format that the rules below
    // would accept.
    for (D3DFORMAT f : a.unsupportedFormats)
        if (f == checkFormat)
            return D3DERR_NOTAVAILABLE;
    const bool depth = D3DFormatIsDepth(checkFormat);
    const bool known = D3DFormatBytesPerPixel(checkFormat) != 0 || D3DFormatIsCompressed(checkFormat);
    if (!known || type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    // Depth use and depth format must go together. A plain D24S8 texture is refused, while a D24S8
    // surface passes even without the usage flag.
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0 && !depth)
        return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) == 0 && depth && resourceType != D3DRTYPE_SURFACE)
        return D3DERR_NOTAVAILABLE;
    // Neither depth nor block-compressed formats can be drawn into as color targets.
    if ((usage & D3DUSAGE_RENDERTARGET) && (depth || D3DFormatIsCompressed(checkFormat)))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                             D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels)
{
    Log("CheckDeviceMultiSampleType", Num(adapter) + "," + Num(type) + "," + Num(surfaceFormat) + "," +
                                          Num(windowed) + "," + Num(multiSample));
    if (adapter >= settings_.adapters.size())
        return D3DERR_INVALIDCALL;
    // Accepts no multisampling, or 2 samples up to the adapter's maximum. With a maximum of 4
    // samples, 2, 3 and 4 pass; D3DMULTISAMPLE_NONMASKABLE lies below the range and is refused.
    const bool ok = multiSample == D3DMULTISAMPLE_NONE ||
                    (multiSample >= D3DMULTISAMPLE_2_SAMPLES && multiSample <= settings_.adapters[adapter].maxMultiSample);
    // The out value is written on refusal too, as 0, but not when the adapter number is invalid.
    if (qualityLevels)
        *qualityLevels = ok ? 1 : 0;
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat)
{
    Log("CheckDepthStencilMatch", Num(adapter) + "," + Num(type) + "," + Num(adapterFormat) + "," +
                                      Num(renderTargetFormat) + "," + Num(depthStencilFormat));
    if (adapter >= settings_.adapters.size())
        return D3DERR_INVALIDCALL;
    for (D3DFORMAT f : settings_.adapters[adapter].unsupportedFormats)
        if (f == depthStencilFormat)
            return D3DERR_NOTAVAILABLE;
    // Any depth format that is not excluded matches any render target; the other formats are
    // logged only.
    return D3DFormatIsDepth(depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    Log("GetDeviceCaps", Num(adapter) + "," + Num(type));
    if (adapter >= settings_.adapters.size() || !caps)
        return D3DERR_INVALIDCALL;
    *caps = settings_.adapters[adapter].caps;
    caps->AdapterOrdinal = adapter;
    caps->DeviceType = type;
    return D3D_OK;
}

// Creates the device in stages: arguments, planned failures, behavior flags, presentation
// parameters. The order decides which error a caller sees when several things are wrong.
HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
    Log("CreateDevice", Num(adapter) + "," + Num(type) + "," + (focusWindow ? "window" : "null") + "," +
                            Num(behaviorFlags) + "," +
                            (params ? Num(params->BackBufferWidth) + "," + Num(params->BackBufferHeight) + "," +
                                          Num(params->BackBufferFormat) + "," + Num(params->Windowed)
                                    : "null"));
    // Cleared before any check, so a failed call leaves a null pointer behind and not a stale one.
    if (device)
        *device = nullptr;
    if (!device || !params || adapter >= settings_.adapters.size() || type != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    // Planned failures are used up only by calls with usable arguments. With createDeviceFailures
    // at 2, two such calls return the configured error and the third goes on.
    if (settings_.createDeviceFailures > 0) {
        --settings_.createDeviceFailures;
        return settings_.createDeviceFailure;
    }
    // At least one vertex processing mode has to be chosen.
    if (!(behaviorFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                           D3DCREATE_MIXED_VERTEXPROCESSING)))
        return D3DERR_INVALIDCALL;
    // Work is done on a copy; the caller's structure receives the completed values only when the
    // device has been made.
    D3DPRESENT_PARAMETERS p = *params;
    if (!p.hDeviceWindow)
        p.hDeviceWindow = focusWindow;
    if (!FillPresentParams(*this, adapter, focusWindow, p))
        return D3DERR_INVALIDCALL;
    D3DCAPS9 caps{};
    GetDeviceCaps(adapter, type, &caps);
    // This must follow the caps call directly, since it removes whatever entry is last. A desktop
    // mode read by FillPresentParams stays in the log.
    calls_.pop_back();  // the caps read above is internal
    // The new device takes a reference on this object, which therefore lives at least as long as
    // the device does.
    auto* made = new Device(this, adapter, focusWindow, behaviorFlags, p, caps, settings_.videoMemory);
    *params = p;
    *device = made;
    return D3D_OK;
}

}  // namespace Rec

}  // namespace Platform
