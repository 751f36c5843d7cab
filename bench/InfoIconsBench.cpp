// The icons over 1,000 units with the show-all key (action 20) held, one frame each iteration, on
// Mesa (no display, EGL surfaceless), 1024x768:
// - "icons": the info icons lay the frame out from plain unit views (frame, rank, type icon, life
//   bar, status column, seats, group numbers) and draw it, one sprite draw per icon (the counter
//   "draws_per_frame", the device's draw calls);
// - "batched": the same layout's sprites written here into one array of camera-facing quads and
//   drawn with a single draw under the same texture - the reference.
// Both frames run in every iteration, in turn, and end with an event query waited on with a flush
// so that the GPU work is inside the time. "ratio" is the icons' frame time over the reference's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Sprite3D.h"
#include "Platform/Win32/Win32.h"
#include "Rts/Interface/InfoIcons.h"

namespace {

constexpr int kUnits = 1000;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

using benchsupport::Seconds;

// The sprites' own vertex format.
using Vertex = T_Sprite3DVertex;
constexpr DWORD kFvf = FVF_SPRITE3D;

std::vector<T_InfoUnitView> MakeUnits(const T_InfoIconCamera& camera) {
    std::vector<T_InfoUnitView> units;
    std::mt19937 rng(20261221);
    std::uniform_real_distribution<float> spread(-60.0f, 60.0f);
    for (int i = 0; i < kUnits; ++i) {
        T_InfoUnitView u;
        u.id = i;
        u.nation = int(rng() % 8);
        u.unitClass = int(rng() % 3) == 0 ? 1 : 0;
        u.unitType = u.unitClass == 1 ? 23 : int(rng() % 7);
        u.player = u.nation == 0;
        u.experience = float(rng() % 500);
        u.life = float(20 + rng() % 81);
        u.fuel = float(rng() % 100);
        u.ammunition = float(rng() % 100);
        u.transport = rng() % 10 == 0;
        u.seats = u.transport ? 7 : 0;
        u.occupants = u.transport ? int(rng() % 8) : 0;
        if (u.player) u.groups = {int(rng() % 9)};
        u.length = 4.0f;
        // In front of the camera, 20 to 140 units away: every icon is far enough to be drawn.
        u.position = camera.position + vector3<float>{spread(rng), -10.0f, 80.0f + spread(rng)};
        units.push_back(u);
    }
    return units;
}

// The reference's quads: every sprite of the layout as two camera-facing triangles.
void BuildBatch(const std::vector<T_InfoIconDraw>& draws, const T_InfoIconCamera& camera, std::vector<Vertex>& out) {
    out.clear();
    for (const T_InfoIconDraw& d : draws) {
        const float h = d.sizeMode == 0 ? d.height : d.width;
        const vector3<float> r = camera.right * d.width, down = camera.up * -h;
        const vector3<float> tl = d.position, tr = tl + r, bl = tl + down, br = tl + r + down;
        const Vertex a{tl.x, tl.y, tl.z, d.colour, 0, d.u0, d.v0}, b{tr.x, tr.y, tr.z, d.colour, 0, d.u1, d.v0};
        const Vertex c{br.x, br.y, br.z, d.colour, 0, d.u1, d.v1}, e{bl.x, bl.y, bl.z, d.colour, 0, d.u0, d.v1};
        out.insert(out.end(), {a, b, c, a, c, e});
    }
}

struct Scene {
    HWND window = nullptr;
    C_Video* video = nullptr;
    TRefPtr<CTexture> texture;
    IDirect3DQuery9* fence = nullptr;
    CRTSInfoIconsManager icons;
    T_InfoIconFrame frame;
    std::vector<T_InfoUnitView> units;
    std::vector<Vertex> batch;
    int iconDraws = 0, batchedDraws = 0;

    bool Open() {
        if (!benchsupport::OpenGLVideo("InfoIconsBench", kWidth, kHeight, &window, &video)) return false;
        TextureDesc desc;
        desc.width = 4;
        desc.height = 4;
        desc.format = D3DFMT_A8R8G8B8;
        desc.pool = D3DPOOL_MANAGED;
        texture = CTexture::CreateTexture(desc, "InfoIconsBench");
        if (!texture) return false;
        // Every slot draws the one texture, as an atlas would.
        for (int icon = 0; icon < INFO_ICON_COUNT; ++icon) {
            auto sprite = std::make_unique<C_Sprite3D>();
            sprite->Init(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2, texture.Get(), 1);
            icons.SetSprite(icon, std::move(sprite));
        }
        frame.camera.position = {200.0f, 30.0f, 0.0f};
        // The scene's camera stands where the icons face, looking down +z.
        PushSceneManager(new korvex::ISceneManager());
        const vector3<float> eye = frame.camera.position, target = eye + frame.camera.forward, up{0, 1, 0};
        GetSceneManager()->PushCamera(new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 10000.0f));
        frame.showAll = true;
        frame.playerArmy = 0;
        units = MakeUnits(frame.camera);
        return SUCCEEDED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence));
    }

    void Close() {
        for (int icon = 0; icon < INFO_ICON_COUNT; ++icon) icons.SetSprite(icon, nullptr);
        texture = nullptr;
        while (!GetSceneManagerStack().empty()) PopSceneManager();
        if (fence) fence->Release();
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
    }

    void Finish() {
        EndFrameScene();
        PresentFrame();
        benchsupport::WaitForDevice(fence);
    }

    void IconsFrame() {
        BeginFrame();
        icons.Layout(frame, units, {});
        icons.Submit();
        iconDraws = video->GetDrawCallsThisScene();
        Finish();
    }

    void BatchedFrame() {
        BeginFrame();
        icons.Layout(frame, units, {});
        BuildBatch(icons.GetDraws(), frame.camera, batch);
        GetSceneManager()->GetCamera()->UpdateAndApply();
        video->SetBlendMode(1);
        texture->Bind(0);
        video->SetVertexDeclaration(nullptr);
        video->SetFVF(kFvf);
        video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(batch.size() / 3), batch.data(), sizeof(Vertex));
        batchedDraws = video->GetDrawCallsThisScene();
        Finish();
    }
};

void BM_WorldIconsThousandUnits(benchmark::State& state) {
    Scene scene;
    if (!scene.Open()) {
        scene.Close();
        state.SkipWithError("no OpenGL device");
        return;
    }
    double times[2] = {};  // icons, batched
    int first = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const int which = (first + k) % 2;
            const auto start = std::chrono::steady_clock::now();
            if (which == 0)
                scene.IconsFrame();
            else
                scene.BatchedFrame();
            times[which] += Seconds(start);
        }
        first = 1 - first;
    }
    const double n = double(state.iterations());
    state.counters["sprites"] = double(scene.icons.GetDraws().size());
    state.counters["draws_per_frame"] = scene.iconDraws;
    state.counters["batched_draws_per_frame"] = scene.batchedDraws;
    state.counters["icons_ms"] = times[0] / n * 1e3;
    state.counters["batched_ms"] = times[1] / n * 1e3;
    state.counters["ratio"] = times[1] > 0.0 ? times[0] / times[1] : 0.0;
    scene.Close();
}
BENCHMARK(BM_WorldIconsThousandUnits)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
