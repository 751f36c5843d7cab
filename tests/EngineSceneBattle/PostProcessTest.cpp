// The battle's glow chain on the recording device: the targets it makes (names, sizes, formats),
// the programs it loads, the sequence of passes and render-target changes, the render flags that
// switch it off, a missing target or program, and release and restore around a display-mode
// change.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Scene/Battle/PostProcess.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "LogCapture.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A scene that answers EnsureHDRTarget with the chain's targets, as the battle scene does.
class GlowScene : public korvex::ISceneManager {
public:
    // The chain reaches its targets through this override, so the counter tells a request made
    // through the scene from a test calling post.EnsureTargets directly, which leaves it at 0.
    void EnsureHDRTarget() override {
        ++ensures;
        post.EnsureTargets(*this);
    }
    CPostProcess post;
    int ensures = 0;
};

// Remembers each draw asked of it and the render target it found current.
class LoggedSources : public IGlowSources {
public:
    // The map is kept by reference, so it must outlive this object, and names added after
    // construction still show up in later calls.
    explicit LoggedSources(std::map<UINT, std::string>& names) : m_names(names) {}
    void DrawGlowSky(unsigned int pass) override { calls.push_back("sky " + std::to_string(pass) + " " + Target()); }
    void DrawLensFlare(float scale) override {
        // %g drops trailing zeros, so a scale of 1.0f is logged as "flare 1 " and 0.00375f as
        // "flare 0.00375 "; the expected strings in the tests rely on that form.
        char text[48];
        std::snprintf(text, sizeof text, "flare %g ", scale);
        calls.push_back(text + Target());
    }
    std::vector<std::string> calls;

private:
    std::string Target() const {
        IDirect3DDevice9* device = C_Video::GetInstance().GetDevice();
        IDirect3DSurface9* surface = nullptr;
        // GetRenderTarget adds a reference to the surface it returns. The id is read first and the
        // reference given back straight after, so logging a call does not keep a target alive
        // across a release.
        if (FAILED(device->GetRenderTarget(0, &surface)) || !surface) return "none";
        const UINT id = Platform::AsRecording(device)->IdOf(surface);
        surface->Release();
        auto it = m_names.find(id);
        // A surface without a name is logged by its number, such as "#12". Tests that pass an
        // empty map get only such numbers and look at the count of calls, not their text.
        return it == m_names.end() ? "#" + std::to_string(id) : it->second;
    }
    std::map<UINT, std::string>& m_names;
};

// Fixture that turns the recorder's call lines into short readable steps. A test makes the device,
// loads the programs, ensures the targets, names their ids, calls Forget and only then runs the
// chain, so that set-up calls stay out of the trace.
class PostProcessTest : public videotest::VideoTest {
protected:
    // The programs are copied as loose files into the log's directory, and the path cache is
    // cleared afterwards so that no lookup from before the copy is reused.
    void SetUp() override {
        VideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(log.Dir());
        ClearLoosePathCache();
    }
    // The loose-files switch sits on a singleton and the path cache outlives the fixture too, so
    // both are put back here; otherwise the next test in the process would inherit them.
    void TearDown() override {
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    // Zero stands for "no object", so a missing texture or surface can be passed straight in.
    UINT IdOf(const IUnknown* object) const { return object ? Rec()->IdOf(object) : 0; }
    // Render targets are set by surface while textures are bound by texture object, and the two
    // have separate ids. This one gives the id of the top level's surface, the one to match
    // against SetRenderTarget.
    UINT SurfaceId(CTexture* texture) const {
        IDirect3DSurface9* surface = nullptr;
        if (!texture || FAILED(texture->GetD3DTexture()->GetSurfaceLevel(0, &surface))) return 0;
        const UINT id = IdOf(surface);
        surface->Release();
        return id;
    }
    // Names for the surfaces and programs the chain uses, once its targets exist.
    void NameEverything(GlowScene& scene) {
        names[IdOf(video->GetBackBuffer())] = "back";
        names[SurfaceId(scene.GetHDRTarget().Get())] = "hdr";
        names[SurfaceId(scene.post.GetReducedTarget(0))] = "r1";
        names[SurfaceId(scene.post.GetReducedTarget(1))] = "r2";
        names[IdOf(video->GetDepthStencilSurface())] = "depth";
        const std::pair<CPostProcess::Program, const char*> programs[] = {
            {CPostProcess::PROGRAM_SIMPLE_TEXTURE, "copy"},
            {CPostProcess::PROGRAM_HBLUR, "hblur"},
            {CPostProcess::PROGRAM_VBLUR, "vblur"},
        };
        // A program that failed to load is skipped and gets no entry, so a test may remove a
        // program file and still name the rest.
        for (const auto& [program, name] : programs)
            if (CPixelShader* shader = scene.post.GetProgram(program))
                shaderNames[IdOf(shader->GetProgram()->GetD3DShader())] = name;
    }
    // Turns a recorded argument into a name: "#12" looks up 12, "null" becomes "none", and an id
    // that is not in the table comes back unchanged, so an unexpected object shows up by number in
    // a failing comparison.
    std::string Name(const std::map<UINT, std::string>& table, const std::string& id) const {
        if (id == "null") return "none";
        const UINT number = id.size() > 1 && id[0] == '#' ? UINT(std::stoul(id.substr(1))) : 0;
        auto it = table.find(number);
        return it == table.end() ? id : it->second;
    }
    // The recorded calls as target changes, clears and draws (with the target and the program).
    std::vector<std::string> Trace() const {
        // The recorder gives only changes, so the current target and program are carried from line
        // to line. The start values assume that recording began with the back buffer bound; a
        // program set before Forget is not known here and would read "none".
        std::vector<std::string> trace;
        std::string target = "back", shader = "none";
        for (const std::string& line : Lines()) {
            // Splits a line such as "SetRenderTarget(0,#7)" into the name and "0,#7"; the part
            // after the first comma, "#7", is then looked up as the target.
            const std::size_t open = line.find('('), close = line.rfind(')');
            const std::string name = line.substr(0, open), args = line.substr(open + 1, close - open - 1);
            if (name == "SetRenderTarget") {
                target = Name(names, args.substr(args.find(',') + 1));
                trace.push_back("target " + target);
            } else if (name == "SetDepthStencilSurface") {
                trace.push_back("depth " + Name(names, args));
            } else if (name == "SetPixelShader") {
                // A program change adds no step of its own and is seen only in the next draw. A
                // pass that sets no program therefore shows the one left by the pass before it.
                shader = Name(shaderNames, args);
            } else if (name == "Clear") {
                trace.push_back("clear " + args);
            } else if (name.rfind("Draw", 0) == 0) {
                trace.push_back("draw " + target + " " + shader);
            }
        }
        return trace;
    }

    testsupport::LogCapture log;
    // Surface ids and shader ids are kept in separate tables; LoggedSources reads the first one by
    // reference while the chain runs.
    std::map<UINT, std::string> names, shaderNames;
};

TEST_F(PostProcessTest, LoadsTheProgramsAndMakesTheThreeTargets) {
    ASSERT_TRUE(Create(true, 1024, 768));
    GlowScene scene;
    scene.post.LoadShaders(scene);
    for (int p = 0; p < CPostProcess::PROGRAM_COUNT; ++p)
        EXPECT_NE(scene.post.GetProgram(CPostProcess::Program(p)), nullptr) << p;
    EXPECT_EQ(scene.post.GetProgram(CPostProcess::PROGRAM_HBLUR)->GetFlags(), 1u);
    EXPECT_EQ(scene.post.GetProgram(CPostProcess::PROGRAM_SIMPLE_TEXTURE)->GetFlags(), 9u);
    EXPECT_EQ(scene.post.GetProgram(CPostProcess::PROGRAM_SATURATION)->GetFlags(), 0u);
    EXPECT_EQ(scene.post.GetProgram(CPostProcess::PROGRAM_AMBIENT)->GetFlags(), 9u);
    ASSERT_TRUE(scene.GetBloomProgram());
    EXPECT_NE(scene.GetBloomProgram()->GetFileName().find("SimpleTextureBloom.pso"), std::string::npos);
    // LoadShaders brings in programs only. The targets are made on demand by the first RenderGlow,
    // which is why the sizes are checked after that call.
    EXPECT_FALSE(scene.GetHDRTarget()) << "targets wait for the first glow frame";

    std::map<UINT, std::string> none;
    LoggedSources sources(none);
    scene.post.RenderGlow(scene, sources);
    const VideoRect& window = video->GetWindowRect();
    struct Expected {
        CTexture* texture;
        const char* name;
        int width, height;
    } expected[] = {
        {scene.GetHDRTarget().Get(), "M_HDR_RENDERTARGET_RT", window.width, window.height},
        {scene.post.GetReducedTarget(0), "M_HDR_RENDERTARGETREDUCED_RT", 256, 256},
        {scene.post.GetReducedTarget(1), "M_HDR_RENDERTARGETREDUCED2_RT", 256, 256},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_NE(e.texture, nullptr);
        EXPECT_STRCASEEQ(e.texture->GetName(), e.name);
        EXPECT_EQ(e.texture->GetWidth(), e.width);
        EXPECT_EQ(e.texture->GetHeight(), e.height);
        EXPECT_EQ(e.texture->GetFormat(), D3DFMT_A8R8G8B8);
        // Direct3D 9 allows render targets only in the default pool, and resources there must be
        // released before the device is reset. The display-mode test below depends on that
        // release.
        EXPECT_EQ(e.texture->GetPool(), D3DPOOL_DEFAULT);
        EXPECT_EQ(e.texture->GetLevels(), 1);
        EXPECT_EQ(e.texture->GetUsage(), DWORD(D3DUSAGE_RENDERTARGET));
    }
    // The full-size target is compared with the window's own rectangle, so this keeps the
    // comparison from passing with a width of zero on both sides.
    EXPECT_GT(window.width, 0);
    EXPECT_GE(scene.ensures, 1) << "the scene's own EnsureHDRTarget is asked";

    // Later frames keep the same targets.
    CTexture* hdr = scene.GetHDRTarget().Get();
    CTexture* reduced = scene.post.GetReducedTarget(0);
    scene.post.RenderGlow(scene, sources);
    EXPECT_EQ(scene.GetHDRTarget().Get(), hdr);
    EXPECT_EQ(scene.post.GetReducedTarget(0), reduced);
}

TEST_F(PostProcessTest, PassesAndRenderTargetsInOrder) {
    ASSERT_TRUE(Create(true, 1024, 768));
    GlowScene scene;
    scene.post.LoadShaders(scene);
    // Made ahead of the frame so that the surfaces have ids to name and their creation stays out
    // of the recorded calls.
    scene.post.EnsureTargets(scene);
    NameEverything(scene);
    LoggedSources sources(names);
    ASSERT_TRUE(SUCCEEDED(video->BeginScene()));
    Forget();
    scene.post.RenderGlow(scene, sources);
    video->EndScene();

    // Pass 1 and the small flare go to the glow target, pass 0 and the full flare to the back
    // buffer. LoggedSources draws nothing itself, so every draw in the trace below belongs to the
    // chain.
    EXPECT_EQ(sources.calls,
              (std::vector<std::string>{"sky 1 hdr", "flare 0.00375 hdr", "sky 0 back", "flare 1 back"}));
    // The clear has flags 1, colour only, so the scene's depth survives and can still hide glow
    // sources. The passes alternate between r2 and r1 because a texture cannot be sampled while it
    // is the render target; starting with r2 makes the last of the six end in r1, the one the
    // composite samples. Each pass goes back to the back buffer before the next begins.
    const std::vector<std::string> expected = {
        // The glow sources over the scene's depth into the cleared full-size target.
        "target hdr", "depth depth", "clear 0,null,1,0xff000000,1,0", "target back", "depth depth",
        // Two copies down to 256 x 256, then vertical and horizontal blurs twice.
        "target r2", "depth depth", "draw r2 copy", "target back", "depth depth",
        "target r1", "depth depth", "draw r1 copy", "target back", "depth depth",
        "target r2", "depth depth", "draw r2 vblur", "target back", "depth depth",
        "target r1", "depth depth", "draw r1 hblur", "target back", "depth depth",
        "target r2", "depth depth", "draw r2 vblur", "target back", "depth depth",
        "target r1", "depth depth", "draw r1 hblur", "target back", "depth depth",
        // The blurred glow added onto the back buffer.
        "draw back copy"};
    EXPECT_EQ(Trace(), expected);

    // The composite is additive (ONE, ONE) and samples reduced target 1 with linear filtering; every
    // copy and blur samples with point filtering.
    const std::vector<std::string> lines = Lines();
    // The last draw is the composite. If nothing was drawn this stays 0, the replay below collects
    // nothing, and the checks fail on empty strings.
    std::size_t lastDraw = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("DrawPrimitiveUP", 0) == 0) lastDraw = i;
    // Render states and sampler states are numbered independently, so the same number can occur in
    // both; the "rs" and "ss" prefixes keep them apart.
    std::map<std::string, std::string> state;
    std::string texture0;
    // Replays the state calls up to the composite. Later values overwrite earlier ones, which
    // leaves what was last set before that draw and ignores the reset that follows it.
    for (std::size_t i = 0; i < lastDraw; ++i) {
        const std::string& line = lines[i];
        if (line.rfind("SetRenderState(", 0) == 0) {
            // The prefix "SetRenderState(" has 15 characters, and the closing bracket makes 16 to
            // drop: "SetRenderState(27,1)" leaves "27,1", stored as rs27 = 1. The sampler and
            // texture branches cut their longer prefixes the same way.
            const std::string args = line.substr(15, line.size() - 16);
            state["rs" + args.substr(0, args.find(','))] = args.substr(args.find(',') + 1);
        } else if (line.rfind("SetSamplerState(0,", 0) == 0) {
            const std::string args = line.substr(18, line.size() - 19);
            state["ss" + args.substr(0, args.find(','))] = args.substr(args.find(',') + 1);
        } else if (line.rfind("SetTexture(0,", 0) == 0) {
            texture0 = line.substr(13, line.size() - 14);
        }
    }
    EXPECT_EQ(state["rs" + std::to_string(D3DRS_ALPHABLENDENABLE)], "1");
    EXPECT_EQ(state["rs" + std::to_string(D3DRS_SRCBLEND)], std::to_string(D3DBLEND_ONE));
    EXPECT_EQ(state["rs" + std::to_string(D3DRS_DESTBLEND)], std::to_string(D3DBLEND_ONE));
    // With depth testing and writes off the full-screen quad cannot be rejected by the scene's
    // depth, nor change it.
    EXPECT_EQ(state["rs" + std::to_string(D3DRS_ZENABLE)], "0");
    EXPECT_EQ(state["rs" + std::to_string(D3DRS_ZWRITEENABLE)], "0");
    EXPECT_EQ(state["ss" + std::to_string(D3DSAMP_MAGFILTER)], std::to_string(D3DTEXF_LINEAR));
    // Compared with the texture's id, not its surface's, because SetTexture is given the texture
    // object.
    EXPECT_EQ(texture0, "#" + std::to_string(IdOf(scene.post.GetReducedTarget(0)->GetD3DTexture())));
    // After the chain the states are the reset ones: no blending, depth test and writes on.
    EXPECT_EQ(Rec()->State().renderStates[D3DRS_ALPHABLENDENABLE], 0u);
    EXPECT_EQ(Rec()->State().renderStates[D3DRS_ZENABLE], 1u);
    EXPECT_EQ(Rec()->State().renderStates[D3DRS_ZWRITEENABLE], 1u);
    EXPECT_EQ(scene.post.GetGlowFrames(), 1);
}

TEST_F(PostProcessTest, RenderFlagsSwitchTheChainOff) {
    ASSERT_TRUE(Create(true, 1024, 768));
    struct Case {
        std::uint32_t flags;
        std::vector<std::string> calls;
        std::size_t draws;
    } cases[] = {
        {0u, {"sky 1 hdr", "flare 0.00375 hdr", "sky 0 back", "flare 1 back"}, 7},
        {1u << 14, {"flare 1 back"}, 0},                     // no glow: the plain lens flare
        {1u << 24, {}, 0},                                   // no post-process, no lens flare
        {(1u << 14) | (1u << 24), {}, 0},
        {0x0FFFFFFFu & ~((1u << 14) | (1u << 24)), {"sky 1 hdr", "flare 0.00375 hdr", "sky 0 back", "flare 1 back"}, 7},
    };
    // A full chain makes 7 draws: two copies, four blurs and the composite. The last case sets
    // bits 0 to 27 except 14 and 24, showing that none of the others stops the glow. With both 14
    // and 24 set, 24 decides and even the plain flare is left out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        GlowScene scene;
        scene.post.LoadShaders(scene);
        scene.post.EnsureTargets(scene);
        // Each case has a new scene with its own targets, so ids from the case before must not
        // keep their names.
        names.clear();
        NameEverything(scene);
        LoggedSources sources(names);
        Forget();
        scene.post.RenderFrameStep(scene, c.flags, sources);
        EXPECT_EQ(sources.calls, c.calls);
        EXPECT_EQ(Rec()->CallLines("DrawPrimitiveUP").size(), c.draws);
        // The static test for skipping must agree with what was really drawn for the same flags.
        EXPECT_EQ(CPostProcess::IsGlowSkipped(c.flags), c.draws == 0);
        if (c.draws == 0) {
            // A skipped frame never leaves the back buffer, so there is no target to restore.
            EXPECT_TRUE(Rec()->CallLines("SetRenderTarget").empty());
        }
        EXPECT_EQ(scene.post.GetGlowFrames(), c.draws ? 1 : 0);
    }
}

TEST_F(PostProcessTest, WithoutTheFullSizeTargetTheSkyAndFlareStillDraw) {
    ASSERT_TRUE(Create(true, 1024, 768));
    GlowScene scene;
    scene.post.LoadShaders(scene);
    names[IdOf(video->GetBackBuffer())] = "back";
    LoggedSources sources(names);
    // Each frame asks for the full-size target once; the reduced ones wait for it.
    Rec()->FailNext("CreateTexture", E_OUTOFMEMORY, 3);
    Forget();
    // Three failures last exactly three frames because a frame stops after its first failed
    // creation. Had the reduced targets been tried as well, the first frame would have used up all
    // three and the second would have had its glow.
    for (int frame = 0; frame < 3; ++frame) scene.post.RenderGlow(scene, sources);
    EXPECT_FALSE(scene.GetHDRTarget());
    EXPECT_EQ(scene.post.GetReducedTarget(0), nullptr);
    EXPECT_TRUE(Rec()->CallLines("SetRenderTarget").empty());
    EXPECT_TRUE(Rec()->CallLines("DrawPrimitiveUP").empty());
    // Only the back buffer's sky and flare remain; pass 1 and the small flare are not asked for,
    // as they have no target to go to.
    EXPECT_EQ(sources.calls, (std::vector<std::string>{"sky 0 back", "flare 1 back", "sky 0 back", "flare 1 back",
                                                       "sky 0 back", "flare 1 back"}));
    EXPECT_EQ(scene.post.GetFramesWithoutTarget(), 3);
    EXPECT_EQ(log.Count("No glow targets"), 1u) << "one line for the run of frames, not one a frame\n" << log.Text();

    // Once the device makes textures again the next frame has its glow.
    sources.calls.clear();
    scene.post.RenderGlow(scene, sources);
    EXPECT_TRUE(scene.GetHDRTarget());
    EXPECT_NE(scene.post.GetReducedTarget(1), nullptr);
    // Four calls mean both halves ran again: two into the glow target and two onto the back
    // buffer.
    EXPECT_EQ(sources.calls.size(), 4u);
}

TEST_F(PostProcessTest, AMissingProgramLeavesItsStepWithTheCurrentOne) {
    // The file goes after SetUp has copied it and before LoadShaders looks for it; clearing the
    // cache keeps a remembered path from standing in for the lookup.
    fs::remove(log.Dir() / "KorvexSys" / "Shaders" / "HBlur.pso");
    ClearLoosePathCache();
    ASSERT_TRUE(Create(true, 1024, 768));
    GlowScene scene;
    scene.post.LoadShaders(scene);
    EXPECT_EQ(scene.post.GetProgram(CPostProcess::PROGRAM_HBLUR), nullptr);
    EXPECT_NE(scene.post.GetProgram(CPostProcess::PROGRAM_VBLUR), nullptr);
    EXPECT_GE(log.Count("HBlur.pso"), 1u) << log.Text();
    scene.post.EnsureTargets(scene);
    NameEverything(scene);
    LoggedSources sources(names);
    Forget();
    scene.post.RenderGlow(scene, sources);
    std::vector<std::string> draws;
    for (const std::string& step : Trace())
        if (step.rfind("draw", 0) == 0) draws.push_back(step);
    // The count stays at seven. Where hblur would have been set the previous vblur is still bound,
    // so those two passes into r1 blur vertically again.
    EXPECT_EQ(draws, (std::vector<std::string>{"draw r2 copy", "draw r1 copy", "draw r2 vblur", "draw r1 vblur",
                                               "draw r2 vblur", "draw r1 vblur", "draw back copy"}));
}

TEST_F(PostProcessTest, ReleaseAndRestoreAroundADisplayModeChange) {
    ASSERT_TRUE(Create(false, 1024, 768));
    GlowScene scene;
    scene.post.LoadShaders(scene);
    std::map<UINT, std::string> none;
    LoggedSources sources(none);
    scene.post.RenderGlow(scene, sources);
    ASSERT_TRUE(scene.GetHDRTarget());
    EXPECT_EQ(scene.GetHDRTarget()->GetWidth(), 1024);
    EXPECT_EQ(scene.GetHDRTarget()->GetHeight(), 768);

    // The scene's release: nothing of the chain is left on the device.
    scene.post.Release(scene);
    // Everything must be let go before the mode change below, since a Direct3D 9 device cannot be
    // reset while default-pool resources are still held.
    EXPECT_FALSE(scene.GetHDRTarget());
    EXPECT_EQ(scene.post.GetReducedTarget(0), nullptr);
    EXPECT_EQ(scene.post.GetReducedTarget(1), nullptr);
    for (int p = 0; p < CPostProcess::PROGRAM_COUNT; ++p)
        EXPECT_EQ(scene.post.GetProgram(CPostProcess::Program(p)), nullptr);
    EXPECT_FALSE(scene.GetBloomProgram());

    ASSERT_TRUE(video->ChangeDisplayMode(1280, 960, 0, D3DFMT_X8R8G8B8, 0));
    // The same call serves as first load and as restore: the programs come back at once, the
    // targets only with the next glow frame, which then takes the new window size.
    scene.post.LoadShaders(scene);
    EXPECT_FALSE(scene.GetHDRTarget()) << "restore releases the targets; the next glow frame makes them";
    EXPECT_NE(scene.post.GetProgram(CPostProcess::PROGRAM_VBLUR), nullptr);
    EXPECT_TRUE(scene.GetBloomProgram());
    sources.calls.clear();
    scene.post.RenderGlow(scene, sources);
    ASSERT_TRUE(scene.GetHDRTarget());
    EXPECT_EQ(scene.GetHDRTarget()->GetWidth(), video->GetWindowRect().width);
    EXPECT_EQ(scene.GetHDRTarget()->GetHeight(), video->GetWindowRect().height);
    // The literal sizes are checked besides the window rectangle, so a rectangle that kept its old
    // 1024 x 768 would not go unnoticed.
    EXPECT_EQ(scene.GetHDRTarget()->GetWidth(), 1280);
    EXPECT_EQ(scene.GetHDRTarget()->GetHeight(), 960);
    ASSERT_NE(scene.post.GetReducedTarget(0), nullptr);
    // The reduced targets have a fixed side and do not follow the display mode.
    EXPECT_EQ(scene.post.GetReducedTarget(0)->GetWidth(), 256);
    EXPECT_EQ(sources.calls.size(), 4u);
}

TEST_F(PostProcessTest, WithoutADeviceNothingIsLoadedOrDrawn) {
    // Create is never called here, so the chain has to cope with no device at all.
    GlowScene scene;
    scene.post.LoadShaders(scene);
    for (int p = 0; p < CPostProcess::PROGRAM_COUNT; ++p)
        EXPECT_EQ(scene.post.GetProgram(CPostProcess::Program(p)), nullptr);
    std::map<UINT, std::string> none;
    LoggedSources sources(none);
    scene.post.RenderGlow(scene, sources);
    // Unlike the case of a missing target, not even the sky and flare for the back buffer are
    // asked for, and the frame is not counted.
    EXPECT_TRUE(sources.calls.empty());
    EXPECT_EQ(scene.post.GetGlowFrames(), 0);
}

}  // namespace
