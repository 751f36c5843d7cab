// Every program file the game ships (the engine's folder and the "Shaders\" folder) loaded through
// the program loader, by the names the materials use, on the OpenGL device: each compiles, and
// each pair a material draws with links and draws. Skipped where no OpenGL device can be made.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderPass.h"
#include "LogCapture.h"
#include "VideoTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The root is found by walking up three times from this source file's own path: the file name,
// EngineRender and tests are dropped in turn, which leaves the folder that holds data.
fs::path SourceDir() {
    fs::path file(__FILE__);
    if (file.is_relative()) {
        // Compiled from the build folder; the executable lies in its bin/.
        char exe[4096] = {};
        // readlink writes no terminating zero, so the string is built from the returned length. If
        // the call fails, the path stays relative and is resolved against the current directory.
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        // For an executable at build/bin/x the two parent steps give build, the folder a relative
        // __FILE__ starts from.
        if (n > 0) file = fs::path(std::string(exe, size_t(n))).parent_path().parent_path() / file;
    }
    // Any ".." parts are folded away first, because parent_path only cuts text and would otherwise
    // strip a ".." instead of a real folder.
    return fs::weakly_canonical(file).parent_path().parent_path().parent_path();
}

// Member order and packing must match kFvf: position, normal, then one texture coordinate pair,
// eight floats or 32 bytes in all. The draw call passes this size as its stride.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

class ShippedProgramLoadTest : public videotest::GLVideoTest {
protected:
    void SetUp() override {
        GLVideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        // The game's folders, copied loose into the test's working directory.
        for (const char* folder : {"KorvexSys/Shaders", "Shaders"}) {
            // fs::copy creates just the last folder of its target, so KorvexSys has to exist
            // before KorvexSys/Shaders is copied.
            fs::create_directories(m_log.Dir() / folder);
            fs::copy(SourceDir() / "data" / folder, m_log.Dir() / folder, fs::copy_options::recursive);
        }
        ClearLoosePathCache();
        CTexture::SetDevice(nullptr);
        T_PassSet::ForgetLastApplied();
    }
    void TearDown() override {
        // The programs are released before the base fixture's teardown. Left to the member
        // destructors, they would outlive it.
        m_vertex.clear();
        m_pixel.clear();
        CPixelShader::Reset();
        CVertexShader::Reset();
        T_PassSet::ForgetLastApplied();
        GLVideoTest::TearDown();
        // The data manager is shared by the whole process, so the setting is put back for the
        // tests that follow.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    testsupport::LogCapture m_log;
    // Keyed by the name passed to the loader, folder prefix included. The references keep the
    // programs loaded in the first half of the test alive for the pairs drawn in the second.
    std::map<std::string, TRefPtr<CVertexShader>> m_vertex;
    std::map<std::string, TRefPtr<CPixelShader>> m_pixel;
};

TEST_F(ShippedProgramLoadTest, EveryProgramLoadsByItsMaterialNameAndEveryMaterialPairDraws) {
    if (!Open(true, 64, 64)) GTEST_SKIP() << "no OpenGL device";
    // Loaded as the materials name them: bare names from the engine's folder, the others with
    // their folder.
    const struct {
        const char* folder;
        const char* prefix;
    } folders[] = {{"KorvexSys/Shaders", ""}, {"Shaders", "Shaders\\"}};
    for (const auto& f : folders) {
        // The names come from the source tree, so a newly added program is tested without a list
        // to update, while the loading itself uses the loose copies.
        for (const fs::directory_entry& e : fs::directory_iterator(SourceDir() / "data" / f.folder)) {
            const std::string ext = e.path().extension().string();
            const std::string name = f.prefix + e.path().filename().string();
            SCOPED_TRACE(name);
            if (ext == ".vso") {
                m_vertex[name] = CVertexShader::Load(name.c_str(), 0, 0, nullptr, 0);
                // A failed load is reported and the loop goes on, leaving a null entry under that
                // name.
                EXPECT_NE(m_vertex[name], nullptr);
            } else if (ext == ".pso") {
                m_pixel[name] = CPixelShader::Load(name.c_str(), 0, 0);
                EXPECT_NE(m_pixel[name], nullptr);
            }
        }
    }
    // Guards against a pass with empty or half-filled folders. Null entries count too, since this
    // checks the files found and not the loads.
    ASSERT_GE(m_vertex.size() + m_pixel.size(), 35u);
    // The bare name and the full path are one program.
    const TRefPtr<CVertexShader> full = CVertexShader::Load("KorvexSys\\Shaders\\ShadowMap.vso", 0, 0, nullptr, 0);
    // Compares object addresses, so a second copy with equal contents would fail.
    EXPECT_EQ(full.Get(), m_vertex["ShadowMap.vso"].Get());
    EXPECT_EQ(m_log.Count("Error Cargando"), 0u) << m_log.Text();

    const struct {
        const char* vertex;
        const char* pixel;
    } pairs[] = {
        {"ShadowMap.vso", "ShadowMap.pso"},
        {"ShadowMap_vb.vso", "ShadowMap.pso"},
        {"ShadowMap_Alpha.vso", "ShadowMap_Alpha.pso"},
        {"PenumbraFog.vso", "PenumbraFog.pso"},
        {"Shaders\\PenumbraFog_cadmon.vso", "PenumbraFog.pso"},
        {"SMSS_Diffuse_fog.vso", "SMSS_Diffuse_fog.pso"},
        {"DiffuseBlinn_NMAP_HLSL.vso", "DiffuseBlinn_NMAP_HLSL.pso"},
        {"DiffuseBlinn_NMAP_HLSL.vso", "DiffuseBlinn_NMAP_RTSInterface_HLSL.pso"},
        {"DiffuseBlinn_NMAP_HLSL.vso", "DiffuseBlinn_NP.pso"},
        {"Shaders\\DiffuseBlinn_NMAP_cadmon_HLSL.vso", "DiffuseBlinn_NMAP_HLSL.pso"},
        {"Shaders\\DiffuseBlinn_NMAP_cadmon_HLSL.vso", "DiffuseBlinn_NMAP_RTSInterface_HLSL.pso"},
        {"Shaders\\DiffuseBlinn_NMAP_cadmon_HLSL.vso", "DiffuseBlinn_NP.pso"},
        {"Shaders\\GlobeCoast_HLSL.vso", "Shaders\\GlobeCoast_HLSL.pso"},
        {"Shaders\\GlobeCoast_HLSL.vso", "DiffuseBlinn_NP.pso"},
        {"SMSS_Blinn_fog.vso", "SMSS_Blinn_fog.pso"},
        {"SMSS_Blinn_fog.vso", "SMSS_Blinn_fog_RTSInterface.pso"},
        {"SMSS_Blinn_fog.vso", "DiffuseBlinn_NMAP_RTSInterface_HLSL.pso"},
        {"Penumbra.vso", "VolumeLight.pso"},
        {"Penumbra.vso", "Penumbra.pso"},
        {"PenumbraFog.vso", "PenumbraFog_wColorAndTransp.pso"},
        {"PenumbraFog.vso", "PenumbraFog_wColorAndTransp2.pso"},
    };
    IDirect3DDevice9* device = video->GetDevice();
    ASSERT_NE(device, nullptr);
    const Vertex triangle[3] = {{0, 0, 0.5f, 0, 0, -1, 0, 0}, {1, 0, 0.5f, 0, 0, -1, 1, 0}, {0, 1, 0.5f, 0, 0, -1, 0, 1}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string(pair.vertex) + " + " + pair.pixel);
        // A name missing from the map yields a null entry here, which the assertion below turns
        // into a failure.
        CVertexShader* vs = m_vertex[pair.vertex].Get();
        CPixelShader* ps = m_pixel[pair.pixel].Get();
        ASSERT_TRUE(vs && ps);
        ASSERT_EQ(device->SetVertexShader(vs->GetProgram()->GetD3DShader()), D3D_OK);
        ASSERT_EQ(device->SetPixelShader(ps->GetProgram()->GetD3DShader()), D3D_OK);
        ASSERT_EQ(device->SetFVF(kFvf), D3D_OK);
        // A pair that does not link is refused here.
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(Vertex)), D3D_OK);
    }
    // Unbinds the last pair so that the device no longer refers to it when TearDown drops the
    // references.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
}

}  // namespace
