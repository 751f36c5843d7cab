// Fuzzes effect files (".fx": program text with technique lines and register comments) as the
// renderer makes effects from them, on the recording device. The first byte picks which of the
// renderer's macro sets the effect is made with; the rest is the file. A made effect is driven as
// the tree renderer drives one: every technique the text names is selected and drawn through one
// pass, and every uniform it declares is set. Nothing may crash or leak, and a failed file gives
// its reasons.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "Platform/D3D9/D3DXEffect.h"
#include "Platform/D3D9/Recording.h"

namespace {

// Aborts rather than returning an error, because a crash is what the fuzzer records as a failing
// input. Unlike assert, it stays active in builds with NDEBUG.
void Check(bool ok) {
    if (!ok) std::abort();
}

// The words after "technique " and after a uniform's type, as the text spells them.
void NamesOf(std::string_view text, std::vector<std::string>* techniques, std::vector<std::string>* uniforms) {
    std::size_t at = 0;
    // The cap of 64 covers both lists together. A line adds at most one name, so testing before
    // each line is enough to hold it.
    while (at < text.size() && techniques->size() + uniforms->size() < 64) {
        std::size_t end = text.find('\n', at);
        // A last line without a newline runs to the end of the text. The next start is then size +
        // 1, which still ends the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Takes the next word off the front of the line, so successive calls walk along it.
        // "uniform vec4 g_amWind[8];" gives "uniform", "vec4" and "g_amWind". The stopping
        // character stays in the line, so a call that starts at ';' or '[' returns an empty
        // string.
        auto word = [&line]() {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
            std::size_t n = 0;
            while (n < line.size() && line[n] != ' ' && line[n] != '\t' && line[n] != ';' && line[n] != '[') ++n;
            std::string out(line.substr(0, n));
            line.remove_prefix(n);
            return out;
        };
        const std::string first = word();
        if (first == "technique") {
            techniques->push_back(word());
        } else if (first == "uniform") {
            (void)word();
            uniforms->push_back(word());
        }
    }
}

IDirect3DDevice9* Device() {
    // Made on the first call and kept for the whole run, so inputs share one device and whatever
    // state earlier ones left on it.
    static IDirect3DDevice9* device = [] {
        IDirect3D9* d3d = Platform::CreateRecordingDirect3D();
        if (!d3d) std::abort();
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        IDirect3DDevice9* made = nullptr;
        if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &made) != D3D_OK)
            std::abort();
        return made;
    }();
    return device;
}

// The pair of null pointers ends the list; no count is passed with it.
const D3DXMACRO kNoMacros[] = {{nullptr, nullptr}};
const D3DXMACRO kFogAndWind[] = {{"USE_FOG", "1"}, {"SPEEDTREE_WIND", "1"}, {"COUNT", "4"}, {nullptr, nullptr}};

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    // Each shipped file is seeded twice, once per macro set, with names starting "0-" and "1-".
    // The set byte is built with an explicit length because a zero byte would otherwise read as an
    // empty string.
    for (const auto& path : seeds.Files(seeds.Data(), "SpeedTree", {".fx"}))
        for (char set : {'\0', '\1'}) seeds.Add(std::string(1, char('0' + set)) + "-" + path.filename().string(),
                                               std::string(1, set), fuzzsupport::SeedWriter::Read(path));
    // Byte 1 selects kFogAndWind, which defines the COUNT that PlainPixel uses.
    seeds.Add("small", std::string(1, '\1'),
              "#version 330\n"
              "uniform mat4 g_mModelViewProj;   // register(c0)\n"
              "uniform vec4 g_amWind[8];        // register(c4)\n"
              "#ifdef ZR_PIXEL\n"
              "uniform sampler2D g_tDiffuse;    // register(s2)\n"
              "out vec4 fragColour;\n"
              "#endif\n"
              "in vec4 aPosition;\n"
              "technique Plain vertex=PlainVertex pixel=PlainPixel\n"
              "#ifdef ZR_VERTEX\n"
              "void PlainVertex() { gl_Position = g_mModelViewProj * aPosition + g_amWind[1]; }\n"
              "#endif\n"
              "#ifdef ZR_PIXEL\n"
              "void PlainPixel() { fragColour = vec4(COUNT) * texture(g_tDiffuse, vec2(0.5)); }\n"
              "#endif\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Without a first byte there is no macro choice, and size - 1 would wrap around.
    if (size < 1) return 0;
    // Only the lowest bit counts, so 0 and 2 both mean no macros.
    const D3DXMACRO* macros = data[0] & 1 ? kFogAndWind : kNoMacros;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT made = D3DXCreateEffectFromMemory(Device(), "Fuzz.fx", text.data(), static_cast<UINT>(text.size()),
                                                    macros, nullptr, 0, nullptr, &effect, &errors);
    // Released before the result is looked at, so neither outcome leaks the buffer.
    if (errors) errors->Release();
    if (FAILED(made)) {
        Check(effect == nullptr);
        return 0;
    }
    Check(effect != nullptr);
    std::vector<std::string> techniques, uniforms;
    // The names come from the raw text, with no preprocessing, so some may be unknown to the
    // effect. The loops below skip those.
    NamesOf(text, &techniques, &uniforms);
    // 64 floats are exactly the 16 vectors SetVectorArray is told to read; the ones not listed are
    // zero.
    const float values[64] = {1.0f, 0.5f, -2.0f, 4.0f};
    for (const std::string& name : uniforms) {
        D3DXHANDLE parameter = effect->GetParameterByName(nullptr, name.c_str());
        if (!parameter) continue;
        (void)effect->SetFloat(parameter, 0.25f);
        (void)effect->SetVectorArray(parameter, values, 16);
        (void)effect->SetMatrix(parameter, values);
        (void)effect->GetParameterElement(parameter, 3);
        UINT count = 0;
        (void)effect->GetRegisters(parameter, &count);
    }
    for (const std::string& name : techniques) {
        D3DXHANDLE technique = effect->GetTechniqueByName(name.c_str());
        if (!technique || FAILED(effect->SetTechnique(technique))) continue;
        UINT passes = 0;
        if (FAILED(effect->Begin(&passes, 0))) continue;
        // End follows a successful Begin even when BeginPass fails, so the next technique starts
        // with the effect closed.
        if (SUCCEEDED(effect->BeginPass(0))) {
            (void)effect->CommitChanges();
            (void)effect->EndPass();
        }
        (void)effect->End();
    }
    effect->Release();
    return 0;
}
