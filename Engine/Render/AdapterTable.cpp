/*
 * Builds the table of display adapters with their modes and the Direct3D 9 abilities the renderer
 * can ask about. EnumerateAdapters opens a temporary Direct3D object, sizes the table to the
 * adapter count and has ReadAdapter fill one entry per ordinal. ReadAdapter first folds the
 * driver's mode list into unique sizes, then turns capability bits and format checks into plain
 * fields. GetAdapterTable gives access to one shared table but does not fill it.
 */
#include "Engine/Render/Video.h"

namespace {

// The order matters: the per-format arrays of AdapterInfo are indexed by position in this list, 0
// for the 16-bit format and 1 for the 32-bit one.
constexpr D3DFORMAT kAdapterFormats[2] = {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8};

void ReadAdapter(IDirect3D9* d3d, UINT ordinal, AdapterInfo& info) {
    info = AdapterInfo{};
    d3d->GetAdapterIdentifier(ordinal, 0, &info.identifier);
    d3d->GetDeviceCaps(ordinal, D3DDEVTYPE_HAL, &info.caps);
    const UINT count = d3d->GetAdapterModeCount(ordinal, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        if (FAILED(d3d->EnumAdapterModes(ordinal, D3DFMT_X8R8G8B8, i, &mode))) continue;
        DisplayModeInfo* record = nullptr;
        // Modes that differ only in refresh rate share one record: 1024 x 768 at 60, 75 and 85 Hz
        // becomes one mode with three rates. The search runs from the newest record back, which is
        // quick when equal sizes are listed together.
        for (UINT k = info.modeCount; k-- > 0;) {
            DisplayModeInfo& kept = info.modes[k];
            if (kept.width == mode.Width && kept.height == mode.Height && kept.format == mode.Format) {
                record = &kept;
                break;
            }
        }
        if (!record) {
            // Goes on instead of stopping, because a later mode may still match a kept record and
            // add its refresh rate.
            if (info.modeCount >= static_cast<UINT>(kVideoMaxModes)) continue;  // no room for more
            record = &info.modes[info.modeCount++];
            record->width = mode.Width;
            record->height = mode.Height;
            record->format = mode.Format;
        }
        if (record->refreshCount < static_cast<UINT>(kVideoMaxRefreshRates))
            record->refreshRates[record->refreshCount++] = mode.RefreshRate;
    }

    const D3DCAPS9& caps = info.caps;
    info.pureDevice = (caps.DevCaps & D3DDEVCAPS_PUREDEVICE) != 0;
    info.fullScreenGamma = (caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA) != 0;
    info.maxSimultaneousTextures = caps.MaxSimultaneousTextures;
    info.maxTextureBlendStages = caps.MaxTextureBlendStages;
    for (int f = 0; f < 2; ++f) {
        const D3DFORMAT adapterFormat = kAdapterFormats[f];
        info.depth24Stencil8[f] =
            SUCCEEDED(d3d->CheckDeviceFormat(ordinal, D3DDEVTYPE_HAL, adapterFormat, D3DUSAGE_DEPTHSTENCIL,
                                             D3DRTYPE_SURFACE, D3DFMT_D24S8)) &&
            SUCCEEDED(d3d->CheckDepthStencilMatch(ordinal, D3DDEVTYPE_HAL, adapterFormat, adapterFormat, D3DFMT_D24S8));
        info.dxt1[f] = SUCCEEDED(
            d3d->CheckDeviceFormat(ordinal, D3DDEVTYPE_HAL, adapterFormat, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1));
        // Sample count n is stored at index n - 1, so 4 samples are at index 3. Index 0 is not
        // written here.
        for (int type = 2; type <= 16; ++type)
            info.multisample[f][type - 1] = SUCCEEDED(d3d->CheckDeviceMultiSampleType(
                ordinal, D3DDEVTYPE_HAL, adapterFormat, FALSE, static_cast<D3DMULTISAMPLE_TYPE>(type), nullptr));
        // Pairs display format f with target format t at f * 2 + t: index 2 is a 16-bit target on
        // a 32-bit display.
        for (int t = 0; t < 2; ++t)
            info.renderTargetTextures[f * 2 + t] =
                SUCCEEDED(d3d->CheckDeviceFormat(ordinal, D3DDEVTYPE_HAL, adapterFormat, D3DUSAGE_RENDERTARGET,
                                                 D3DRTYPE_TEXTURE, kAdapterFormats[t]));
    }
    info.anisotropy = (caps.RasterCaps & D3DPRASTERCAPS_ANISOTROPY) != 0;
    info.maxAnisotropy = info.anisotropy ? caps.MaxAnisotropy : 0;
    info.twoSidedStencil = (caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED) != 0;
    info.bumpEnvMap = (caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP) != 0;
    info.dynamicTextures = (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;
    info.maxVertexBlendMatrices = caps.MaxVertexBlendMatrices;
    info.maxVertexBlendMatrixIndex = caps.MaxVertexBlendMatrixIndex;
    info.maxTextureWidth = caps.MaxTextureWidth;
    info.maxTextureHeight = caps.MaxTextureHeight;
}

}  // namespace

AdapterTable& GetAdapterTable() {
    static AdapterTable table;
    return table;
}

void EnumerateAdapters(AdapterTable& table) {
    // Cleared before anything can fail, so without a Direct3D object the table ends up empty and
    // not stale.
    table = AdapterTable{};
    IDirect3D9* d3d = Platform::CreateDirect3D(Platform::GetDefaultDeviceBackend());
    if (!d3d) return;
    table.count = d3d->GetAdapterCount();
    table.adapters.resize(table.count);
    for (UINT i = 0; i < table.count; ++i) ReadAdapter(d3d, i, table.adapters[i]);
    d3d->Release();
}
