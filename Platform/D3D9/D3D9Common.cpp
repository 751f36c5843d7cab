// Format helpers and the back-end factory shared by every back end.
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Recording.h"

#include <array>

// Answers size and layout questions about D3DFORMAT and FVF codes, and picks which back end
// creates the IDirect3D9 object. The format helpers are pure functions of their arguments; the row
// pitch helper combines the compression test with the per-pixel size. The factory functions in
// Platform share one table that maps a back-end kind to a creation function. Direct3DCreate9 ties
// them together by checking the SDK version, asking for the default kind and running the factory
// for it. A back end other than the recording one must be registered before it can be created.
UINT D3DFormatBytesPerPixel(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_G16R16:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_D24FS8:
    case D3DFMT_INDEX32:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D16:
    case D3DFMT_L16:
    case D3DFMT_INDEX16:
    case D3DFMT_R16F:
    case D3DFMT_CxV8U8:
    // UYVY and YUY2 pack two pixels into 4 bytes, so 2 is an average per pixel.
    case D3DFMT_UYVY:
    case D3DFMT_YUY2: return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4: return 1;
    case D3DFMT_A16B16G16R16:
    case D3DFMT_Q16W16V16U16:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F: return 8;
    case D3DFMT_A32B32G32R32F: return 16;
    // Block-compressed formats land here along with unknown ones, so 0 means "no whole per-pixel
    // size" and must not be used as a divisor.
    default: return 0;
    }
}

bool D3DFormatIsCompressed(D3DFORMAT format)
{
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
           format == D3DFMT_DXT5;
}

bool D3DFormatIsDepth(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D32:
    case D3DFMT_D15S1:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D16:
    case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_D24FS8: return true;
    default: return false;
    }
}

// Gives the bytes in one row of pixels, or in one row of 4x4 blocks for DXT formats. An unlisted
// format yields 0.
UINT D3DFormatRowPitch(D3DFORMAT format, UINT width)
{
    if (D3DFormatIsCompressed(format)) {
        // Rounds up to whole blocks: width 5 gives (5 + 3) / 4 = 2 blocks, which is 16 bytes in
        // DXT1 and 32 in the other DXT formats.
        const UINT blocks = (width + 3) / 4;
        return (blocks ? blocks : 1) * (format == D3DFMT_DXT1 ? 8u : 16u);
    }
    return width * D3DFormatBytesPerPixel(format);
}

// Counts rows in the same unit as D3DFormatRowPitch, so pitch times row count is the size of a
// tightly packed surface. A DXT height of 10 gives 3 rows.
UINT D3DFormatRowCount(D3DFORMAT format, UINT height)
{
    if (D3DFormatIsCompressed(format)) {
        const UINT blocks = (height + 3) / 4;
        // Mip levels smaller than a block still occupy a full one, so the count never drops below
        // 1, even for height 0.
        return blocks ? blocks : 1;
    }
    return height;
}

// Returns string literals, so callers must not free them. The list is narrower than the size
// table: D3DFMT_G16R16F has a size but prints as "UNKNOWN".
const char* D3DFormatShortName(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8: return "R8G8B8";
    case D3DFMT_A8R8G8B8: return "A8R8G8B8";
    case D3DFMT_X8R8G8B8: return "X8R8G8B8";
    case D3DFMT_R5G6B5: return "R5G6B5";
    case D3DFMT_X1R5G5B5: return "X1R5G5B5";
    case D3DFMT_A1R5G5B5: return "A1R5G5B5";
    case D3DFMT_A4R4G4B4: return "A4R4G4B4";
    case D3DFMT_R3G3B2: return "R3G3B2";
    case D3DFMT_A8: return "A8";
    case D3DFMT_A8R3G3B2: return "A8R3G3B2";
    case D3DFMT_X4R4G4B4: return "X4R4G4B4";
    case D3DFMT_A8B8G8R8: return "A8B8G8R8";
    case D3DFMT_X8B8G8R8: return "X8B8G8R8";
    case D3DFMT_A8P8: return "A8P8";
    case D3DFMT_P8: return "P8";
    case D3DFMT_L8: return "L8";
    case D3DFMT_A8L8: return "A8L8";
    case D3DFMT_A4L4: return "A4L4";
    case D3DFMT_V8U8: return "V8U8";
    case D3DFMT_DXT1: return "DXT1";
    case D3DFMT_DXT2: return "DXT2";
    case D3DFMT_DXT3: return "DXT3";
    case D3DFMT_DXT4: return "DXT4";
    case D3DFMT_DXT5: return "DXT5";
    case D3DFMT_D16: return "D16";
    case D3DFMT_D24S8: return "D24S8";
    case D3DFMT_D24X8: return "D24X8";
    case D3DFMT_D32: return "D32";
    case D3DFMT_INDEX16: return "INDEX16";
    case D3DFMT_INDEX32: return "INDEX32";
    case D3DFMT_R32F: return "R32F";
    case D3DFMT_A16B16G16R16F: return "A16B16G16R16F";
    default: return "UNKNOWN";
    }
}

// Sums the bytes of each component the FVF code declares. For example, XYZ, NORMAL and one default
// texture set give 12 + 12 + 8 = 32.
UINT D3DFVFVertexSize(DWORD fvf)
{
    UINT size = 0;
    // The position kinds are values of a multi-bit field, not independent flags, so they are
    // compared after masking. Each blend weight in XYZB1 to XYZB5 adds 4 bytes to the 12 of XYZ.
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: size += 12; break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZW: size += 16; break;
    case D3DFVF_XYZB1: size += 16; break;
    case D3DFVF_XYZB2: size += 20; break;
    case D3DFVF_XYZB3: size += 24; break;
    case D3DFVF_XYZB4: size += 28; break;
    case D3DFVF_XYZB5: size += 32; break;
    default: break;
    }
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_PSIZE)
        size += 4;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field can hold up to 15, but only eight sets have format bits, so the loop stops
    // at 8 and the shift stays within 32 bits.
    for (UINT set = 0; set < sets && set < 8; ++set) {
        // Each set has two bits starting at bit 16. The codes don't follow the float count: two
        // floats is code 0, so a set with no format bits counts as 8 bytes.
        switch ((fvf >> (set * 2 + 16)) & 3u) {
        case D3DFVF_TEXTUREFORMAT1: size += 4; break;
        case D3DFVF_TEXTUREFORMAT2: size += 8; break;
        case D3DFVF_TEXTUREFORMAT3: size += 12; break;
        case D3DFVF_TEXTUREFORMAT4: size += 16; break;
        }
    }
    return size;
}

namespace Platform {

namespace {

struct FactoryTable {
    // Indexed by Slot(). The recording factory is present from the start, while the OpenGL entry
    // stays null until registered.
    std::array<Direct3DFactory, 2> factories{&CreateRecordingDirect3D, nullptr};
    bool defaultChosen = false;
    DeviceBackend defaultKind = DeviceBackend::Recording;
};

FactoryTable& Table()
{
    // A function-local static is built on first use, so a registration made during another source
    // file's static initialization still finds a constructed table.
    static FactoryTable table;
    return table;
}

// Any kind other than OpenGL maps to slot 0, which keeps the index inside the two-entry array.
std::size_t Slot(DeviceBackend kind) { return kind == DeviceBackend::OpenGL ? 1 : 0; }

}  // namespace

// Returns null when no factory is registered for the kind, so callers must check the result.
IDirect3D9* CreateDirect3D(DeviceBackend kind)
{
    const Direct3DFactory factory = Table().factories[Slot(kind)];
    return factory ? factory() : nullptr;
}

void RegisterDirect3DBackend(DeviceBackend kind, Direct3DFactory factory)
{
    // Replaces any earlier entry; passing null makes the kind unavailable again.
    Table().factories[Slot(kind)] = factory;
}

bool IsDirect3DBackendAvailable(DeviceBackend kind) { return Table().factories[Slot(kind)] != nullptr; }

void SetDefaultDeviceBackend(DeviceBackend kind)
{
    // The flag separates an explicit choice of Recording from the initial value. Availability
    // isn't checked here, so a kind may be chosen before its factory is registered.
    Table().defaultChosen = true;
    Table().defaultKind = kind;
}

DeviceBackend GetDefaultDeviceBackend()
{
    if (Table().defaultChosen)
        return Table().defaultKind;
    // Worked out on each call rather than stored, so registering OpenGL later changes the default
    // as long as no explicit choice was made.
    return IsDirect3DBackendAvailable(DeviceBackend::OpenGL) ? DeviceBackend::OpenGL : DeviceBackend::Recording;
}

}  // namespace Platform

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    // A version mismatch returns null before any factory runs.
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return Platform::CreateDirect3D(Platform::GetDefaultDeviceBackend());
}
