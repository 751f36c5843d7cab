/*
 * Turns shader files of the shaders pack into Direct3D 9 vertex and pixel shaders, shares them by
 * name and binds them. Create looks a shader up by its key and builds one when none is found; the
 * build reads the file, compiles or assembles it and creates the device objects. Set and Unset
 * then switch the device state, through C_Video when it drives the same device and directly
 * otherwise. The file-level pointers to the current shaders let Set skip a repeated bind, so they
 * must match what the device really holds. Code that changes the binding by other means has to
 * call ForgetCurrentShaders or ResetShaders before the next Set.
 */
#include "Engine/Render/S3DShader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Comun/DataFile.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/VertexFormat.h"
#include "Engine/Render/Video.h"
#include "Platform/Win32/Win32.h"

// Case-sensitive. Null or empty arguments give false, so an empty suffix matches nothing. For
// "sea.vsh" and ".vsh", t is 7 and s is 4, and the comparison starts at offset 3.
bool EndsWith(const char* text, const char* suffix) {
    if (!text || !suffix || !*text || !*suffix) return false;
    const std::size_t t = std::strlen(text), s = std::strlen(suffix);
    if (s > t) return false;
    return std::strcmp(text + (t - s), suffix) == 0;
}

namespace S3D {
namespace {

IDirect3DDevice9* g_shaderDevice = nullptr;
VShader* g_currentV = nullptr;
PShader* g_currentP = nullptr;
char g_vertexProfile[16] = {};
char g_pixelProfile[16] = {};

// Works the profile out once and keeps it in the buffer; later calls return that text whatever
// device they pass, until ResetProfiles empties it.
const char* Profile(char (&buffer)[16], IDirect3DDevice9* device, bool pixel) {
    if (buffer[0]) return buffer;
    D3DCAPS9 caps{};
    DWORD version = 0;
    if (device && SUCCEEDED(device->GetDeviceCaps(&caps))) version = pixel ? caps.PixelShaderVersion : caps.VertexShaderVersion;
    // The caps word holds the major version in bits 8 to 15 and the minor in bits 0 to 7. A pixel
    // version of 0xFFFF0104 gives 1 and 4, hence "ps_1_4"; 0xFFFF0300 gives major 3 and is held
    // down to "ps_2_0".
    const int major = int((version >> 8) & 0xFF), minor = int(version & 0xFF);
    if (major < 2) std::snprintf(buffer, sizeof buffer, pixel ? "ps_%i_%i" : "vs_%i_%i", major, minor);
    else std::snprintf(buffer, sizeof buffer, "%s", pixel ? "ps_2_0" : "vs_2_0");
    return buffer;
}

// The whole file from the shaders pack; false when it does not open.
bool ReadPackFile(const char* fileName, std::vector<char>& bytes) {
    if (!fileName) return false;
    CDataFile file;
    file.SelectPack(kShadersPack);
    if (!file.Open(fileName)) {
        file.Close();
        return false;
    }
    const std::int32_t size = file.GetSize();
    bytes.assign(size > 0 ? std::size_t(size) : 0, 0);
    // A file that opens but is empty or cannot be read still returns true, with bytes left empty.
    // Callers that need content test for that themselves.
    if (size > 0 && !file.Read(bytes.data(), size)) bytes.clear();
    file.Close();
    return true;
}

std::string BufferText(ID3DXBuffer* buffer) {
    if (!buffer || !buffer->GetBufferPointer()) return std::string();
    const char* text = static_cast<const char*>(buffer->GetBufferPointer());
    // The length is bounded by the buffer size, so text without a terminating zero is not read
    // past its end.
    return std::string(text, strnlen(text, buffer->GetBufferSize()));
}

std::vector<DWORD> CodeOf(ID3DXBuffer* buffer) {
    // Shader creation takes DWORDs, so the byte size is rounded up and the tail stays zero: 10
    // bytes give (10 + 3) / 4 = 3 DWORDs, the last two bytes being padding. The buffer must not be
    // null.
    std::vector<DWORD> code((buffer->GetBufferSize() + 3) / 4, 0);
    std::memcpy(code.data(), buffer->GetBufferPointer(), buffer->GetBufferSize());
    return code;
}

// True when C_Video drives this very device. State changes then go through it instead of straight
// to the device; a null device gives false.
bool ThroughVideo(IDirect3DDevice9* device) {
    C_Video* video = C_Video::GetInstancePtr();
    return device && video->GetDevice() == device;
}

void ShowVertexError(const char* name) {
    char text[512];
    std::snprintf(text, sizeof text, "error creating Vertex Shader:\n  ShaderFunction:'%s'", name ? name : "");
    MessageBoxA(nullptr, text, "Brevik 3D Engine Error", MB_OK);
}

}  // namespace

const char* GetVertexProfile(IDirect3DDevice9* device) { return Profile(g_vertexProfile, device, false); }
const char* GetPixelProfile(IDirect3DDevice9* device) { return Profile(g_pixelProfile, device, true); }
// Needed when the next device may have other caps, since the cached texts would otherwise be used
// for it too.
void ResetProfiles() { g_vertexProfile[0] = g_pixelProfile[0] = '\0'; }
IDirect3DDevice9* GetShaderDevice() { return g_shaderDevice; }
void SetShaderDevice(IDirect3DDevice9* device) { g_shaderDevice = device; }
VShader* GetCurrentVShader() { return g_currentV; }
PShader* GetCurrentPShader() { return g_currentP; }

std::string MakeShaderKey(const char* prefix, const char* fileName, const char* function) {
    std::string key = std::string(prefix) + "_" + (fileName ? fileName : "") + "_" + (function ? function : "");
    if (key.size() <= std::size_t(ISmartObject::kNameLength - 1)) return key;
    // Too long for the name: the head and a hash of the whole key keep keys apart.
    std::uint64_t hash = 1469598103934665603ull;
    // 64-bit FNV-1a over the full key, so two long keys with the same head still get different
    // tails.
    for (unsigned char c : key) hash = (hash ^ c) * 1099511628211ull;
    char tail[18];
    std::snprintf(tail, sizeof tail, "#%016llx", static_cast<unsigned long long>(hash));
    // The tail is 17 characters, '#' and 16 hex digits. Cutting the head by 17 makes the result
    // exactly kNameLength - 1 long, which leaves room for the terminating zero.
    return key.substr(0, std::size_t(ISmartObject::kNameLength - 1) - 17) + tail;
}

std::vector<D3DVERTEXELEMENT9> ElementsFromFvf(DWORD fvf) {
    // The position bits are one field (blend weights, XYZW): read them as the vertex formats do.
    return BuildDeclarationFromFVF(fvf);
}

// Touches no device state. It makes the next Set bind again even if the same shader was current
// before.
void ForgetCurrentShaders() {
    g_currentV = nullptr;
    g_currentP = nullptr;
}

// Acts on the device last given to SetShaderDevice or to a shader's constructor. Without one, just
// the two current pointers are cleared.
void ResetShaders() {
    IDirect3DDevice9* device = g_shaderDevice;
    if (ThroughVideo(device)) {
        C_Video* video = C_Video::GetInstancePtr();
        video->SetVertexDeclaration(nullptr);
        video->SetVertexShader(nullptr);
        video->SetPixelShader(nullptr);
    } else if (device) {
        device->SetVertexDeclaration(nullptr);
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
    }
    g_currentV = nullptr;
    g_currentP = nullptr;
}

// ---- VShader

TRefPtr<VShader> VShader::Create(IDirect3DDevice9* device, DWORD fvf, const char* fileName, const char* function) {
    const std::string key = MakeShaderKey("VS", fileName, function);
    // The key covers file and function but not device or fvf, so a shader found here is returned
    // with the declaration it was built with. An object of another type under that name fails the
    // cast and a new shader is made.
    if (VShader* found = dynamic_cast<VShader*>(FindSmartObject(key.c_str()))) return TRefPtr<VShader>(found);
    TRefPtr<VShader> made(new VShader(device, fvf, fileName, function));
    made->SetName(key.c_str());
    return made;
}

VShader::VShader(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements, const char* fileName,
                 const char* function) {
    Build(device, elements, fileName, function);
}

VShader::VShader(IDirect3DDevice9* device, DWORD fvf, const char* fileName, const char* function) {
    // The vector must stay alive through Build, which takes a bare pointer into it.
    const std::vector<D3DVERTEXELEMENT9> elements = ElementsFromFvf(fvf);
    Build(device, elements.data(), fileName, function);
}

void VShader::Build(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements, const char* fileName,
                    const char* function) {
    g_shaderDevice = device;
    // The extension picks the route: ".vsh" files are compiled as high-level source with function
    // as entry point, and anything else is assembled, where function serves just as the label in
    // the error message.
    if (EndsWith(fileName, ".vsh")) {
        std::vector<char> bytes;
        if (ReadPackFile(fileName, bytes))
            CreateFromSource(device, elements, bytes.data(), UINT(bytes.size()), function);
    } else {
        CreateFromFile(device, elements, fileName, function);
    }
}

VShader::~VShader() { ReleaseDeviceObjects(); }

int VShader::CreateFromSource(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements, const char* source,
                              UINT length, const char* function) {
    // Comes first because it clears m_device and m_table, which are filled again below.
    ReleaseDeviceObjects();
    m_device = device;
    ID3DXBuffer* code = nullptr;
    bool ok = device && source &&
              SUCCEEDED(D3DXCompileShader(source, length, nullptr, nullptr, function, GetVertexProfile(device), 0, &code,
                                          nullptr, &m_table)) &&
              code;
    if (ok) ok = SUCCEEDED(device->CreateVertexShader(CodeOf(code).data(), &m_shader)) && m_shader;
    if (code) code->Release();
    if (ok) ok = elements && SUCCEEDED(device->CreateVertexDeclaration(elements, &m_declaration)) && m_declaration;
    // A partly built shader is not kept. The release also clears m_device, so a later Set on this
    // object returns at once and leaves the earlier binding in place.
    if (!ok) {
        ShowVertexError(function);
        ReleaseDeviceObjects();
    }
    return 0;
}

int VShader::CreateFromFile(IDirect3DDevice9* device, const D3DVERTEXELEMENT9* elements, const char* fileName,
                            const char* label) {
    std::vector<char> bytes;
    // Reading comes before the release, so a file that does not open returns 1 and leaves the
    // existing shader untouched.
    if (!ReadPackFile(fileName, bytes)) return 1;
    ReleaseDeviceObjects();
    m_device = device;
    ID3DXBuffer* code = nullptr;
    bool ok = device && !bytes.empty() &&
              SUCCEEDED(D3DXAssembleShader(bytes.data(), UINT(bytes.size()), nullptr, nullptr, 0, &code, nullptr)) &&
              code;
    if (ok) ok = SUCCEEDED(device->CreateVertexShader(CodeOf(code).data(), &m_shader)) && m_shader;
    if (code) code->Release();
    if (ok) ok = elements && SUCCEEDED(device->CreateVertexDeclaration(elements, &m_declaration)) && m_declaration;
    if (!ok) {
        ShowVertexError(label);
        ReleaseDeviceObjects();
    }
    return 0;
}

void VShader::Set() {
    // A shader already current is not bound again, and one without a device does nothing.
    if (g_currentV == this || !m_device) return;
    if (ThroughVideo(m_device)) {
        C_Video* video = C_Video::GetInstancePtr();
        video->SetVertexDeclaration(m_declaration);
        video->SetVertexShader(m_shader);
    } else {
        m_device->SetVertexDeclaration(m_declaration);
        m_device->SetVertexShader(m_shader);
    }
    g_currentV = this;
}

// Clears the device's vertex shader and declaration whichever shader is current, not just when it
// is this one.
void VShader::Unset() {
    if (ThroughVideo(m_device)) {
        C_Video* video = C_Video::GetInstancePtr();
        video->SetVertexDeclaration(nullptr);
        video->SetVertexShader(nullptr);
    } else if (m_device) {
        m_device->SetVertexDeclaration(nullptr);
        m_device->SetVertexShader(nullptr);
    }
    g_currentV = nullptr;
}

void VShader::ReleaseDeviceObjects() {
    // Unbinding has to happen while m_device is still set and before the objects are released. The
    // pointers are nulled afterwards, so a second call, such as the destructor's, finds nothing to
    // release.
    if (g_currentV == this) Unset();
    if (m_shader) m_shader->Release();
    if (m_table) m_table->Release();
    if (m_declaration) m_declaration->Release();
    m_shader = nullptr;
    m_table = nullptr;
    m_declaration = nullptr;
    m_device = nullptr;
}

// ---- PShader

TRefPtr<PShader> PShader::Create(IDirect3DDevice9* device, const char* fileName, const char* function) {
    const std::string key = MakeShaderKey("PS", fileName, function);
    // Same sharing rule as for vertex shaders; the "PS" prefix keeps the two kinds apart when file
    // and function are equal.
    if (PShader* found = dynamic_cast<PShader*>(FindSmartObject(key.c_str()))) return TRefPtr<PShader>(found);
    TRefPtr<PShader> made(new PShader(device, fileName, function));
    made->SetName(key.c_str());
    return made;
}

PShader::PShader(IDirect3DDevice9* device, const char* fileName, const char* function) : m_device(device) {
    g_shaderDevice = device;
    std::vector<char> bytes;
    if (!ReadPackFile(fileName, bytes)) return;  // no source: an empty object, no message
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    bool ok = device && !bytes.empty() &&
              SUCCEEDED(D3DXCompileShader(bytes.data(), UINT(bytes.size()), nullptr, nullptr, function,
                                          GetPixelProfile(device), 0, &code, &errors, &m_table)) &&
              code;
    if (ok) ok = SUCCEEDED(device->CreatePixelShader(CodeOf(code).data(), &m_shader)) && m_shader;
    if (code) code->Release();
    if (!ok) {
        // Copied out here because the message needs the compiler's text as a string; the buffer
        // itself is released at the end on success and failure alike.
        const std::string errorText = BufferText(errors);
        char text[2048];
        if (!errorText.empty())
            std::snprintf(text, sizeof text, "error creating Pixel Shader:\n ShaderFile:'%s'\n ShaderFunction:'%s' '%s'",
                          fileName, function ? function : "", errorText.c_str());
        else
            std::snprintf(text, sizeof text, "error creating Pixel Shader:\n ShaderFile:'%s'\n ShaderFunction:'' '%s'",
                          fileName, function ? function : "");
        MessageBoxA(nullptr, text, "Brevik3D Error", MB_OK);
        IDirect3DDevice9* keep = m_device;
        ReleaseDeviceObjects();
        // Unlike a failed vertex shader, a failed pixel shader keeps its device. Set on it
        // therefore binds a null pixel shader, which in Direct3D 9 selects the fixed-function
        // pixel stage.
        m_device = keep;
    }
    if (errors) errors->Release();
}

PShader::~PShader() { ReleaseDeviceObjects(); }

void PShader::Set() {
    if (g_currentP == this || !m_device) return;
    if (ThroughVideo(m_device)) C_Video::GetInstancePtr()->SetPixelShader(m_shader);
    else m_device->SetPixelShader(m_shader);
    g_currentP = this;
}

// With no device this just forgets the current pixel shader.
void PShader::Unset() {
    if (ThroughVideo(m_device)) C_Video::GetInstancePtr()->SetPixelShader(nullptr);
    else if (m_device) m_device->SetPixelShader(nullptr);
    g_currentP = nullptr;
}

void PShader::ReleaseDeviceObjects() {
    // An object that holds a program unbinds even when another pixel shader is current. g_currentP
    // is then null, so the next Set of that other shader reaches the device again. m_device is
    // kept here.
    if (m_device && (g_currentP == this || m_shader)) Unset();
    if (g_currentP == this) g_currentP = nullptr;
    if (m_shader) m_shader->Release();
    if (m_table) m_table->Release();
    m_shader = nullptr;
    m_table = nullptr;
}

}  // namespace S3D
