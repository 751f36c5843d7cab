// The date panel's 21 drums over a run of frames in which the credits and the oil change every
// frame and the date every 60th, on the recording device.
//  - DrumFacesEveryFrame: every face of every drum is given its texture each frame (each write
//    re-textures and recompiles the face's materials), then the panel steps.
//  - DrumFacesOnChange: the panel's own step, which writes a face only when its picture changes.
// Counters: material texture writes per frame and microseconds per frame of each, and the ratio
// of the first's time to the second's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Manager/Interface/DatePanel.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Turn.h"
#include "Platform/D3D9/Recording.h"

namespace {

// A multiple of 2, 3 and 60, the periods in Advance, so each round sees the same changes whichever
// variant runs it: two date steps, 60 credit rises and 60 falls, and 80 oil rises and 40 falls.
constexpr int kFramesPerRound = 120;

// A constant frame time, so the panel's motion depends on the number of frames and not on the
// speed of the machine.
class FrameClock : public IMANInterfaceServices {
public:
    int GetFrameTimeMs() const override { return 16; }
};

// One face: a named mesh object whose shader has a single stage, which gives the drum a material
// to put its digit texture on.
std::unique_ptr<CDynamicObject> MakeFace(int number) {
    auto face = std::make_unique<CDynamicMeshObject>();
    char name[32];
    std::snprintf(name, sizeof name, "Rueda_Digito_%03d", number);
    face->SetName(name);
    T_ShaderDesc desc;
    T_ShaderStage stage;
    stage.colorSource = 1;
    desc.AddStage(stage);
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetShader(CShader::Create(desc));
    face->AddMesh(mesh);
    return face;
}

// Builds the node tree handed to the panel: three rows of seven drums with five faces each, 105
// faces. Drums and faces are numbered through all rows, so row 1, k = 2 is drum 9 and holds faces
// 45 to 49.
std::unique_ptr<CDynamicObject> MakeRightAxis() {
    auto axis = std::make_unique<CDynamicObject>();
    axis->SetName("Eje_Derecha");
    for (int row = 0; row < 3; ++row) {
        auto rowNode = std::make_unique<CDynamicObject>();
        char name[32];
        std::snprintf(name, sizeof name, "Eje_Rueda_%03d", row);
        rowNode->SetName(name);
        for (int k = 0; k < 7; ++k) {
            const int drum = row * 7 + k;
            auto node = std::make_unique<CDynamicObject>();
            std::snprintf(name, sizeof name, "Rueda_%03d", drum);
            node->SetName(name);
            for (int i = 0; i < 5; ++i) node->AddChild(MakeFace(5 * drum + i));
            rowNode->AddChild(std::move(node));
        }
        axis->AddChild(std::move(rowNode));
    }
    return axis;
}

// The panel is given a plain pointer to the axis and the interface services one to the clock, so
// both must outlive their use. Close takes care of that order.
struct DrumScene {
    HWND window = nullptr;
    C_Video* video = nullptr;
    FrameClock clock;
    std::vector<TRefPtr<CTexture>> pictures;
    std::unique_ptr<CDynamicObject> axis;
    std::unique_ptr<CMANDatePanel> panel;
    CMANFaction* player = nullptr;
    int frame = 0;

    // On failure it returns early with whatever exists so far; the caller then runs Close, as it
    // does after a full run.
    bool Open() {
        if (!benchsupport::RecordingVideo("DrumFacesBench", 1024, 768, &window, &video)) return false;
        // The thirty digit pictures, registered under the names the drums load.
        for (const char* colour : {"Negro", "Blanco", "Rojo"})
            for (int d = 0; d < 10; ++d) {
                char name[160];
                std::snprintf(name, sizeof name, "MAN\\Textures\\Interface\\Screen Interface\\Rueda_Fecha_Digito_%s_%d.dds",
                              colour, d);
                TextureDesc desc;
                desc.width = 16;
                desc.height = 16;
                desc.pool = D3DPOOL_MANAGED;
                // The vector holds a reference to each picture until Close.
                pictures.push_back(CTexture::CreateTexture(desc, name));
                if (!pictures.back()) return false;
            }
        MANInterfaceServices::Set(&clock);
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        factions->CreateFaction(0);
        factions->SetPlayerFactionIndex(0);
        // Owned by the faction manager; not to be used once Close has released it.
        player = factions->GetPlayerFaction();
        axis = MakeRightAxis();
        panel = std::make_unique<CMANDatePanel>();
        panel->Init(axis.get());
        return player != nullptr;
    }

    // Users go before what they use: the panel before its axis, the clock unhooked while it still
    // exists, the textures before the device, the device before its window.
    void Close() {
        panel.reset();
        axis.reset();
        MANInterfaceServices::Set(nullptr);
        CMANTurn::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        pictures.clear();
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
        Platform::ResetRecordingDefaults();
    }

    // The campaign of one frame: money and oil move every frame, the week every 60th.
    void Advance() {
        // Counted up first, so the run starts at frame 1: credits +137, oil +3. Frame 2 gives -59
        // and +3, frame 3 gives +137 and -1.
        ++frame;
        player->AddCredits(frame % 2 ? 137.0f : -59.0f);
        player->AddPetroleum(frame % 3 ? 3 : -1);
        if (frame % 60 == 0) CMANTurn::GetInstancePtr()->AdvanceDate();
    }

    // Gives each face the digit it already has, so the forced writes add cost without changing the
    // picture. The same Update as in the other variant follows, which leaves those writes as the
    // only difference.
    void EveryFrame() {
        // The cast gives the list a single element type; a braced list of mixed pointer types
        // would not compile here.
        for (SInterface_Wheel_Score_Manager* row :
             {static_cast<SInterface_Wheel_Score_Manager*>(&panel->GetDateRow()), &panel->GetCreditsRow(), &panel->GetPetroleumRow()})
            for (int k = 0; k < SInterface_Wheel_Score_Manager::kDrumCount; ++k) {
                SInterface_Digits_Wheel* drum = row->GetDrum(k);
                for (int i = 0; i < SInterface_Digits_Wheel::kFaceCount; ++i)
                    if (drum->GetFace(i)) drum->SetFaceDigit(drum->GetFace(i), drum->GetFaceDigit(i));
            }
        panel->Update();
    }
};

// Both variants run on the same scene and carry its campaign forward in turn, one round each per
// iteration.
void BM_DrumFaces(benchmark::State& state) {
    DrumScene scene;
    if (!scene.Open()) {
        scene.Close();
        state.SkipWithError("no recording device");
        return;
    }
    double everyTime = 0.0, changeTime = 0.0;
    std::uint64_t everyWrites = 0, changeWrites = 0;
    std::uint64_t frames = 0;
    bool everyFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            // With everyFirst set, k = 0 is the every-frame round and k = 1 the on-change one;
            // with it clear they swap, so neither always runs second.
            const bool every = (k == 0) == everyFirst;
            const std::uint64_t before = SInterface_Digits_Wheel::GetFaceTextureWrites();
            const auto start = std::chrono::steady_clock::now();
            for (int f = 0; f < kFramesPerRound; ++f) {
                // Inside the timed loop for both variants, so the cost of changing the values is
                // part of both times.
                scene.Advance();
                if (every)
                    scene.EveryFrame();
                else
                    scene.panel->Update();
            }
            (every ? everyTime : changeTime) += benchsupport::Seconds(start);
            (every ? everyWrites : changeWrites) += SInterface_Digits_Wheel::GetFaceTextureWrites() - before;
        }
        // Frames per variant: 240 were run, but each variant's totals cover 120 of them.
        frames += kFramesPerRound;
        everyFirst = !everyFirst;
    }
    const double n = frames > 0 ? double(frames) : 1.0;
    state.counters["every_frame_writes_per_frame"] = double(everyWrites) / n;
    state.counters["on_change_writes_per_frame"] = double(changeWrites) / n;
    state.counters["every_frame_us_per_frame"] = everyTime * 1e6 / n;
    state.counters["on_change_us_per_frame"] = changeTime * 1e6 / n;
    state.counters["every_frame_over_on_change"] = changeTime > 0.0 ? everyTime / changeTime : 0.0;
    scene.Close();
}

}  // namespace

// The library's own time spans both rounds of an iteration; the per-variant figures are the
// counters.
BENCHMARK(BM_DrumFaces)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
