// The ".tai" atlas descriptions and the billboard batcher: reading (comments, names, line ends,
// refused lines), atlas values, lookups, the ninth atlas, and on the recording device the flushes
// on alignment and blend changes and the release of the programs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/ParticleBatchHost.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShaderProgramManager.h"
#include "Engine/Render/VertexDecl.h"
#include "TestSupport.h"
#include "tools/MediaGen/ParticleTextures.h"

namespace {

// Expects text with bare LF line ends; a CR already present would be doubled. A last line without
// a line end gets none.
std::string Crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Packs the odd cases into one text: a # line after the data has begun, the same name twice in
// different case, a line that breaks off before its numbers, and a last line with no line end and
// no space after a comma. The first data line fixes the cell size at 0.25 by 0.125, although the
// Humo2 line gives 0.5 by 0.5.
const char* const kSample =
    "# particle atlas\n"
    "\n"
    "#  name  atlas  index  type  u, v, depth  width, height\n"
    "fina.tga  atlas.tga, 0 2D 0.000000, 0.000000, 0 0.250000, 0.125000\n"
    "Humo2.tga atlas.tga, 1 2D 0.250000, 0.000000, 0 0.5, 0.5\n"
    "#late.tga atlas.tga, 2 2D 0.5, 0.5, 0 0.25, 0.25\n"
    "\n"
    "FINA.TGA  atlas.tga, 3 2D 0.750000, 0.750000, 0 0.250000, 0.250000\n"
    "short.tga atlas.tga,\n"
    "agua2.tga atlas.tga, 4 2D 0.5,0.25, 0 0.25, 0.25";

TEST(ParticleAtlasParse, CasesOfTheDescriptionFile) {
    // Each row is one whole file. A line that cannot be read is skipped and counted, and parsing
    // goes on, while an overlong line, a NUL byte or an atlas path with parent folders refuses the
    // file. A file without one readable data line is refused too. In refused rows the columns
    // after ok are fillers and are not compared.
    const struct {
        const char* what;
        std::string text;
        bool ok;
        std::string atlasFile;
        float cellWidth, cellHeight;
        // Names are stored in upper case and come out sorted, so they are listed here in that
        // order and not in file order.
        std::vector<std::string> names;
        int skipped;
    } cases[] = {
        {"comments and blank lines lead, later # lines are data", kSample, true, "atlas.tga", 0.25f, 0.125f,
         {"#LATE.TGA", "AGUA2.TGA", "FINA.TGA", "HUMO2.TGA"}, 1},
        {"only comments", "# a\n\n#b\n", false, "", -1, -1, {}, 0},
        {"empty", "", false, "", -1, -1, {}, 0},
        {"first data line unreadable, the next gives the sizes", "x.tga a.tga, 0 2D oops, 0, 0 1, 1\ny.tga b.tga, 0 2D 0, 0, 0 0.5, 0.25\n",
         true, "b.tga", 0.5f, 0.25f, {"Y.TGA"}, 1},
        {"CR only line ends", "# c\ry.tga b.tga, 0 2D 0, 0, 0 0.5, 0.25\rz.tga b.tga, 0 2D 0.5, 0, 0 0.5, 0.25", true,
         "b.tga", 0.5f, 0.25f, {"Y.TGA", "Z.TGA"}, 0},
        {"a line of 256 characters", "y.tga b.tga, 0 2D 0, 0, 0 0.5, 0.25\n" + std::string(256, 'a') + "\n", false,
         "", -1, -1, {}, 0},
        {"a line of 255 characters is read", "y.tga b.tga, 0 2D 0, 0, 0 0.5, 0.25\n" + std::string(255, 'a') + "\n",
         true, "b.tga", 0.5f, 0.25f, {"Y.TGA"}, 1},
        {"a NUL byte", std::string("y.tga b.tga, 0 2D 0, 0, 0 0.5, 0.25\nz") + std::string(1, '\0') + ".tga", false, "", -1, -1, {}, 0},
        {"an atlas file leaving the folder", "y.tga ..\\..\\b.tga, 0 2D 0, 0, 0 0.5, 0.25\n", false, "", -1, -1, {}, 0},
        {"infinite numbers", "y.tga b.tga, 0 2D inf, 0, 0 0.5, 0.25\n", false, "", -1, -1, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAtlasDescription d;
        std::string error;
        // The text goes in as pointer and length, not as a C string; otherwise the row with the
        // NUL byte would end early and pass as a shorter file.
        EXPECT_EQ(CParticleAtlas::Parse(c.text.data(), c.text.size(), 2, &d, &error), c.ok) << error;
        if (!c.ok) {
            // A refusal has to leave a reason in the error text.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(d.atlasFile, c.atlasFile);
        EXPECT_FLOAT_EQ(d.cellWidth, c.cellWidth);
        EXPECT_FLOAT_EQ(d.cellHeight, c.cellHeight);
        std::vector<std::string> names;
        for (const auto& [name, entry] : d.names) names.push_back(name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(d.skippedLines, c.skipped);
    }
}

TEST(ParticleAtlasParse, FirstNameWinsAndEntriesCarryTheAtlasValue) {
    TAtlasDescription d;
    // The atlas index 3 becomes the atlas value 0.3 in every entry. The error pointer may be null.
    ASSERT_TRUE(CParticleAtlas::Parse(kSample, std::strlen(kSample), 3, &d, nullptr));
    const TAtlasTextureEntry& fina = d.names.at("FINA.TGA");
    // The later FINA.TGA line would have given u = 0.75.
    EXPECT_FLOAT_EQ(fina.u, 0.0f) << "the first of two FINA lines wins";
    EXPECT_FLOAT_EQ(fina.v, 0.0f);
    EXPECT_FLOAT_EQ(fina.atlasValue, 0.3f);
    const TAtlasTextureEntry& agua = d.names.at("AGUA2.TGA");
    EXPECT_FLOAT_EQ(agua.u, 0.5f) << "a comma right after a number still separates";
    EXPECT_FLOAT_EQ(agua.v, 0.25f);
}

TEST(ParticleAtlasParse, CrLfAndLfCopiesReadTheSame) {
    const std::string lf = kSample;
    const std::string crlf = Crlf(lf);
    // Makes sure that the conversion added characters, since two identical texts would make the
    // comparison below meaningless.
    ASSERT_NE(lf.size(), crlf.size());
    TAtlasDescription a, b;
    ASSERT_TRUE(CParticleAtlas::Parse(lf.data(), lf.size(), 1, &a, nullptr));
    ASSERT_TRUE(CParticleAtlas::Parse(crlf.data(), crlf.size(), 1, &b, nullptr));
    EXPECT_EQ(a.atlasFile, b.atlasFile);
    // Exact equality is right here: both copies hold the same digits, so a difference could come
    // only from a stray CR reaching the parser.
    EXPECT_EQ(a.cellWidth, b.cellWidth);
    EXPECT_EQ(a.cellHeight, b.cellHeight);
    EXPECT_EQ(a.dataLines, b.dataLines);
    ASSERT_EQ(a.names.size(), b.names.size());
    for (const auto& [name, entry] : a.names) {
        // Stops the test on a missing name before at() would throw. Together with the equal sizes
        // it shows that both maps hold the same names.
        ASSERT_TRUE(b.names.count(name)) << name;
        EXPECT_EQ(entry.u, b.names.at(name).u);
        EXPECT_EQ(entry.v, b.names.at(name).v);
    }
}

TEST(ParticleAtlasParse, TheShippedDescriptionNamesEveryParticlePictureInItsCell) {
    const std::string text = particletextures::AtlasDescriptionText();
    ASSERT_NE(text.find("\r\n"), std::string::npos);
    // The first LF in the text must be the one belonging to the first CR LF pair.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "CR LF line ends only";
    TAtlasDescription d;
    std::string error;
    ASSERT_TRUE(CParticleAtlas::Parse(text.data(), text.size(), 0, &d, &error)) << error;
    EXPECT_EQ(d.atlasFile, "particleAtlas128.tga");
    EXPECT_FLOAT_EQ(d.cellWidth, 0.125f);
    EXPECT_FLOAT_EQ(d.cellHeight, 0.25f);
    EXPECT_EQ(d.skippedLines, 0);
    const auto& pictures = particletextures::Pictures();
    ASSERT_EQ(d.names.size(), pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        std::string upper = pictures[i].name;
        // The parser keeps names in upper case, so the picture names have to match that. The cast
        // to unsigned char is needed because toupper is undefined for negative char values.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_TRUE(d.names.count(upper)) << upper;
        // Pictures fill the atlas row by row, eight to a row, in cells of 0.125 by 0.25. Picture
        // 10 is in column 2 of row 1, at u = 0.25 and v = 0.25.
        EXPECT_FLOAT_EQ(d.names.at(upper).u, 0.125f * float(i % 8)) << upper;
        EXPECT_FLOAT_EQ(d.names.at(upper).v, 0.25f * float(i / 8)) << upper;
    }
    // Every category of the effects has its picture.
    for (const char* name : {"FINA.TGA", "HUMO2.TGA", "NUBE1.TGA", "HUMO_04.TGA", "GLOW04.TGA", "VETA00.TGA",
                             "VETA13.TGA", "PIEDRA1.TGA", "PIEDRA4.TGA", "AGUA2.TGA", "WAVE00.TGA"})
        EXPECT_TRUE(d.names.count(name)) << name;
}

TEST(ParticleAtlasParse, AtlasValuesRunFromZeroToSevenTenths) {
    // Indexes 0 to 7 give a tenth each. Anything outside, such as 8, 9 or -1, falls back to 0,
    // which is also the value of the first atlas.
    const float want[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.0f, 0.0f};
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(AtlasValueForIndex(i), want[i]) << i;
    EXPECT_FLOAT_EQ(AtlasValueForIndex(-1), 0.0f);
}

TEST(ParticleBatcherPools, AllocationFollowsTheAlignmentAndTheMaximumZeroGivesNothing) {
    CParticleDataManager manager;
    EXPECT_EQ(manager.GetAlignment(), CParticleDataManager::kNoAlignment);
    // Each alignment has its own pool, so until one is chosen there is no pool to take a particle
    // from.
    EXPECT_EQ(manager.AllocParticle(), nullptr) << "no alignment chosen";
    EXPECT_EQ(manager.GetPool0().getMaximum(), 300u);
    // The size counts the records that exist, the count those in use; a new manager has eight of
    // the former and none of the latter.
    EXPECT_EQ(manager.GetAtlasDescs().getSize(), 8u) << "made with eight zeroed records";
    EXPECT_EQ(manager.GetAtlasDescs().getCount(), 0u);
    manager.GetPool0().setMaximum(0);
    manager.SetAlignment(0);
    EXPECT_EQ(manager.GetAlignment(), 0);
    EXPECT_EQ(manager.AllocParticle(), nullptr) << "a pool of maximum 0 hands out nothing";
    manager.SetAlignment(2);
    EXPECT_NE(manager.AllocParticle(), nullptr);
    EXPECT_EQ(manager.GetPool2().getCount(), 1u);
    // These are shader constant registers per particle. They set how many particles fit into one
    // draw: 66 at 3 registers, 50 at 4 and 40 at 5, which is about 200 registers each time. An
    // unknown alignment needs none.
    EXPECT_EQ(CParticleDataManager::ConstsPerParticle(0), 3);
    EXPECT_EQ(CParticleDataManager::ConstsPerParticle(1), 4);
    EXPECT_EQ(CParticleDataManager::ConstsPerParticle(2), 5);
    EXPECT_EQ(CParticleDataManager::ConstsPerParticle(3), 0);
}

// Runs the batcher on the recording device with the shipped shader programs copied into a
// temporary folder. The tests read the recorded draw calls and the render state instead of pixels.
class ParticleBatcherTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        // The programs must be in place and the path cache emptied before Init below, which looks
        // them up and compiles them.
        testsupport::CopyShippedPrograms(m_log.Dir());
        ClearLoosePathCache();
        ASSERT_TRUE(Create(true, 320, 240));
        CTexture::SetDevice(video->GetDevice());
        // Drops a registry left from earlier, so that the programs compiled by Init belong to this
        // device and their reference counts start afresh.
        CShaderProgramManager::DestroyInstance();
        ASSERT_TRUE(LWParticleRenderer::GetInstance()->CreateDeviceObjects());
        manager = CParticleDataManager::GetInstance();
        ASSERT_TRUE(manager->Init()) << CShaderProgramManager::GetInstancePtr()->GetLastError();
    }
    void TearDown() override {
        // The particle manager goes first because it gives its programs back to the shader
        // registry destroyed two lines later. The static device pointer of the textures is cleared
        // before the base class takes the device down.
        CParticleDataManager::DestroyInstance();
        LWParticleRenderer::DestroyInstance();
        CShaderProgramManager::DestroyInstance();
        CVertexDeclarationManager::DestroyInstance();
        CPixelShader::Reset();
        CVertexShader::Reset();
        CTexture::SetDevice(nullptr);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    Platform::RecordingDevice* Rec() const { return Platform::AsRecording(video->GetDevice()); }
    // A loose description "RTS/Textures/Misc/Particles/<file>" naming one texture per line.
    std::string PutAtlas(const std::string& file, const std::vector<std::string>& names, float cell = 0.25f) {
        const std::filesystem::path folder = m_log.Dir() / "RTS" / "Textures" / "Misc" / "Particles";
        std::filesystem::create_directories(folder);
        std::string text = "# test atlas\r\n";
        // The cells lie side by side in the top row: with a cell of 0.25 the second name gets u =
        // 0.25. The picture file named in each line is not written, only its description.
        float u = 0.0f;
        for (const std::string& name : names) {
            text += name + " " + file + ".tga, 0 2D " + std::to_string(u) + ", 0.0, 0 " + std::to_string(cell) + ", " +
                    std::to_string(cell) + "\r\n";
            u += cell;
        }
        testsupport::WriteFile(folder / (file + ".tai"), text);
        // The file is new, or replaces one of the same name, so an earlier lookup must not answer
        // for it.
        ClearLoosePathCache();
        return "RTS\\Textures\\Misc\\Particles\\" + file + ".tai";
    }
    // Counts from the last ClearCalls on, so a test has to clear the calls before its first
    // expectation.
    std::size_t DrawCount() const { return Rec()->CountCalls("DrawIndexedPrimitive"); }
    void Add(int n) {
        for (int i = 0; i < n; ++i) {
            // Takes particles from the pool of the current alignment, so SetAlignment or
            // BeginRender must have run first. A failed assertion here leaves just this helper,
            // not the calling test.
            TParticleFloat4* c = manager->AllocParticle();
            ASSERT_NE(c, nullptr);
            c[0] = {float(i), 0, 0, 1};
        }
    }

    testsupport::LogCapture m_log;
    CParticleDataManager* manager = nullptr;
};

TEST_F(ParticleBatcherTest, AtlasesLoadInOrderUpToEightAndLookupsAreExact) {
    EXPECT_EQ(manager->GetAlignment(), CParticleDataManager::kNoAlignment);
    EXPECT_EQ(manager->GetPool1().getMaximum(), 20000u);
    // A failed load must not use up one of the eight places.
    EXPECT_FALSE(manager->LoadAtlas("RTS\\Textures\\Misc\\Particles\\missing.tai"));
    EXPECT_EQ(manager->GetAtlasCount(), 0);
    for (int i = 0; i < 8; ++i) {
        // Every atlas gets its own cell width, 0.125 * (i + 1), so that a record stored in the
        // wrong place would show: record 2 must hold 0.375. The name shared.tga is in all of them.
        const std::string path = PutAtlas("atlas" + std::to_string(i), {"tex" + std::to_string(i) + ".tga", "shared.tga"},
                                          0.125f * float(i + 1));
        ASSERT_TRUE(manager->LoadAtlas(path.c_str())) << i;
    }
    const std::string ninth = PutAtlas("atlas8", {"nine.tga"});
    EXPECT_FALSE(manager->LoadAtlas(ninth.c_str())) << "a ninth atlas is refused";
    ASSERT_EQ(manager->GetAtlasCount(), 8);
    EXPECT_EQ(manager->GetAtlasDescs().getCount(), 8u);
    EXPECT_FLOAT_EQ(manager->GetAtlasDescs().at(2)->x, 0.375f);
    for (int i = 0; i < 8; ++i) {
        TAtlasTextureEntry e;
        ASSERT_TRUE(manager->FindTexture("TEX" + std::to_string(i) + ".TGA", &e));
        EXPECT_FLOAT_EQ(e.atlasValue, 0.1f * float(i)) << i;
        EXPECT_EQ(manager->GetAtlas(i)->GetIndex(), i);
        EXPECT_TRUE(manager->GetAtlas(i)->IsLoaded());
    }
    TAtlasTextureEntry e{9, 9, 9};
    EXPECT_TRUE(manager->FindTexture("SHARED.TGA", &e));
    EXPECT_FLOAT_EQ(e.atlasValue, 0.0f) << "the first atlas in load order answers";
    // The lookup before this one left u at 0.125, the second cell of the first atlas. The zeros
    // that follow show that a failed lookup clears the entry and does not leave the old values in
    // it.
    EXPECT_FALSE(manager->FindTexture("tex1.tga", &e)) << "lookups are case-sensitive";
    EXPECT_EQ(e.u, 0.0f);
    EXPECT_EQ(e.v, 0.0f);
    EXPECT_EQ(e.atlasValue, 0.0f);
}

TEST_F(ParticleBatcherTest, AlignmentOrBlendChangesFlushTheSameBlendDoesNot) {
    ASSERT_TRUE(manager->LoadAtlas(PutAtlas("one", {"a.tga"}).c_str()));
    manager->BeginRender(1, false);
    EXPECT_EQ(manager->GetAlignment(), 0);
    // BeginRender has made its own device calls; clearing them starts the draw count at zero.
    Rec()->ClearCalls();
    Add(70);  // two draws at 66 a batch
    manager->SetBlendMode(1);
    EXPECT_EQ(DrawCount(), 0u) << "the same blend does not flush";
    manager->SetAlignment(0);
    EXPECT_EQ(DrawCount(), 0u) << "nor the same alignment";
    manager->SetAlignment(1);
    EXPECT_EQ(DrawCount(), 2u) << "an alignment change flushes the 70 camera-facing particles";
    EXPECT_EQ(manager->GetPool0().getCount(), 0u);
    EXPECT_EQ(manager->GetPool0().getSize(), 0u) << "cut to size 0";
    // 51 particles are one more than a batch holds, so they need two draws, of 50 and of 1. The 41
    // particles further down do the same at 40 a batch.
    Add(51);  // 50 a batch at 4 registers
    manager->SetBlendMode(3);
    EXPECT_EQ(DrawCount(), 4u) << "a blend change flushes";
    // The destination factor ONE makes blend 3 additive.
    EXPECT_EQ(Rec()->State().renderStates[D3DRS_DESTBLEND], DWORD(D3DBLEND_ONE));
    manager->SetAlignment(2);
    EXPECT_EQ(DrawCount(), 4u) << "nothing pooled, nothing drawn";
    Add(41);
    manager->Flush();
    EXPECT_EQ(DrawCount(), 6u);
    const std::vector<std::string> draws = Rec()->CallLines("DrawIndexedPrimitive");
    // Each particle is a quad of 4 vertices and 2 triangles, and the fourth and sixth numbers are
    // the vertex and triangle counts. The 70 particles give 66 * 4 = 264 vertices with 132
    // triangles, then 4 * 4 = 16 with 8.
    const std::vector<std::string> want = {"(4,0,0,264,0,132)", "(4,0,0,16,0,8)",  "(4,0,0,200,0,100)",
                                           "(4,0,0,4,0,2)",     "(4,0,0,160,0,80)", "(4,0,0,4,0,2)"};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(draws[i], "DrawIndexedPrimitive" + want[i]);

    // Direct draws leave the pools alone.
    Add(3);
    // Alignment 2 is still set, so each of the ten particles takes 5 registers. Ten fit into one
    // batch and add one draw; the negative count adds none.
    std::vector<TParticleFloat4> direct(5 * 10);
    manager->DrawParticles(direct.data(), 10);
    manager->DrawParticles(direct.data(), -4);
    EXPECT_EQ(DrawCount(), 7u);
    EXPECT_EQ(manager->GetPool2().getCount(), 3u);
}

TEST_F(ParticleBatcherTest, BeginRenderSetsTheCameraFreeConstantsAndBindsTheAtlases) {
    ASSERT_TRUE(manager->LoadAtlas(PutAtlas("one", {"a.tga"}, 0.5f).c_str()));
    // Something has to be bound to stage 0 beforehand, or the null expected after BeginRender
    // would hold even if it bound nothing.
    TRefPtr<CTexture> stale = videotest::NewArgbTexture("stale", 4, 4);
    ASSERT_TRUE(stale);
    stale->Bind(0);
    ASSERT_NE(Rec()->State().textures[0], nullptr);
    Rec()->ClearCalls();
    manager->BeginRender(1, false);
    // No atlas texture file exists: the error texture (here none) is bound, never what stage 0 held.
    EXPECT_EQ(Rec()->State().textures[0], nullptr);
    EXPECT_EQ(Rec()->State().samplerStates[0][D3DSAMP_MIPFILTER], DWORD(D3DTEXF_NONE));
    EXPECT_EQ(Rec()->State().samplerStates[0][D3DSAMP_MINFILTER], DWORD(D3DTEXF_LINEAR));
    EXPECT_EQ(Rec()->State().vertexConstants[215][0], 3.0f) << "i_constsPerParticle";
    EXPECT_EQ(Rec()->State().vertexConstants[216][0], 0.0f) << "i_kindOfAlignement";
    EXPECT_EQ(Rec()->State().vertexConstants[217][0], 0.5f) << "the first atlas's cell width";
    // The constants that depend on the alignment are written at the change itself, without waiting
    // for a draw.
    manager->SetAlignment(2);
    EXPECT_EQ(Rec()->State().vertexConstants[215][0], 5.0f);
    EXPECT_EQ(Rec()->State().vertexConstants[216][0], 2.0f);
    manager->SetBlendMode(3);
    EXPECT_EQ(Rec()->State().pixelConstants[0][0], 0.0f) << "the flush before the change draws alpha-blended";
    // The pools are empty, yet Flush still writes the blend constant. SetBlendMode flushes under
    // the old mode first, so the new value reaches the device with this next flush.
    manager->Flush();
    EXPECT_EQ(Rec()->State().pixelConstants[0][0], 1.0f) << "vIsAdditiveTransp for additive particles";
}

TEST_F(ParticleBatcherTest, NestedBatchesDrawTheOuterParticlesFirstAndTheFirstEndClosesBoth) {
    ASSERT_TRUE(manager->LoadAtlas(PutAtlas("one", {"a.tga"}).c_str()));
    CParticleBatchHost host(nullptr);
    vector3<float> eye{};
    EXPECT_FALSE(host.GetViewPosition(eye)) << "no scene, no camera";
    EXPECT_FALSE(host.GetWireframe());
    host.BeginParticleBatch(1, false);
    EXPECT_TRUE(host.IsOpen());
    manager->SetAlignment(1);
    manager->SetBlendMode(3);
    // These particles wait in the pool for alignment 1. The inner begin has to draw them before it
    // resets the alignment and the blend, or they would be drawn with the wrong settings or lost.
    Add(10);
    Rec()->ClearCalls();
    host.BeginParticleBatch(1, false);  // the sorted queue's batch inside the keeper's
    EXPECT_EQ(DrawCount(), 1u) << "the keeper's stretched particles, before the reset";
    // Ten stretched particles: 40 vertices and 20 triangles.
    EXPECT_EQ(Rec()->CallLines("DrawIndexedPrimitive")[0], "DrawIndexedPrimitive(4,0,0,40,0,20)");
    EXPECT_EQ(manager->GetAlignment(), 0);
    Add(5);
    host.EndParticleBatch();
    EXPECT_EQ(DrawCount(), 2u);
    EXPECT_FALSE(host.IsOpen());
    host.EndParticleBatch();
    EXPECT_EQ(DrawCount(), 2u) << "the outer end finds nothing open";
    // Counts the begins, including the nested one, whether or not each had an end of its own.
    EXPECT_EQ(host.GetBatches(), 2);
}

TEST_F(ParticleBatcherTest, WithoutAtlasesBeginRenderDoesNothing) {
    Rec()->ClearCalls();
    // The alignment stays unset as well, so AllocParticle hands out nothing and a caller without
    // atlases cannot fill a pool.
    manager->BeginRender(1, false);
    EXPECT_TRUE(Rec()->Calls().empty());
    EXPECT_EQ(manager->GetAlignment(), CParticleDataManager::kNoAlignment);
}

TEST_F(ParticleBatcherTest, ReleaseFreesItsProgramsAndEmptiesEverything) {
    CShaderProgramManager* programs = CShaderProgramManager::GetInstancePtr();
    // The ids are read now because Release sets the manager's own copies to -1, and the counts
    // below need the old values.
    const int vs = manager->GetVertexProgramId();
    const int ps = manager->GetPixelProgramId();
    const int wire = manager->GetWirePixelProgramId();
    ASSERT_GE(vs, 0);
    // SetUp started with an empty registry, so this manager is the one holder of the program.
    EXPECT_EQ(programs->GetVertexRefCount(vs), 1);
    ASSERT_TRUE(manager->LoadAtlas(PutAtlas("one", {"a.tga"}).c_str()));
    manager->BeginRender(1, false);
    Add(5);
    manager->Release();
    EXPECT_EQ(programs->GetVertexRefCount(vs), 0);
    EXPECT_EQ(programs->GetPixelRefCount(ps), 0);
    EXPECT_EQ(programs->GetPixelRefCount(wire), 0);
    EXPECT_EQ(manager->GetVertexProgramId(), -1);
    EXPECT_FALSE(manager->IsInitialised());
    EXPECT_EQ(manager->GetAtlasCount(), 0);
    EXPECT_EQ(manager->GetPool0().getCount(), 0u);
    EXPECT_EQ(manager->GetAtlasDescs().getCount(), 0u) << "the descriptions of atlases gone go too";
    // A second release finds nothing to free, and a registry made since is left alone.
    ASSERT_TRUE(manager->Init());
    // The manager still holds ids from the registry destroyed here. The new registry may give the
    // same numbers to other programs, so releasing by number alone could free a program that
    // belongs to someone else.
    CShaderProgramManager::DestroyInstance();
    // The old pointer died with the registry and has to be fetched again.
    programs = CShaderProgramManager::GetInstancePtr();
    const int other = programs->CompileVertexProgram(CParticleDataManager::kVertexProgram, "mainVS");
    ASSERT_GE(other, 0);
    // The first call meets the outdated ids, the second finds none at all; the count of the other
    // program must stay at 1 through both.
    manager->Release();
    manager->Release();
    EXPECT_EQ(programs->GetVertexRefCount(other), 1);
}

}  // namespace
