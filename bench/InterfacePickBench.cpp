// Picking the widget under the mouse in a window of 200 widgets (a 20 x 10 grid of quads).
//  - InterfacePick: uInterface::Composed::GetComponentAtRay, the toolkit's pick (each child's
//    refreshed world box, ray against the box corners, list order).
//  - InterfacePickSlabReference: the same boxes as axis-aligned boxes computed once, met with a
//    slab test written here, first hit in list order.
// The ratio counter of the first is its time over the reference's time in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/Composed.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIObjectManager.h"

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr float kCell = 0.6f;
constexpr float kSize = 0.5f;

class PickQuad : public uInterface::Component {
public:
    PickQuad(uInterface::Composed* parent, float x, float y) : Component(parent) {
        m_width = kSize;
        m_height = kSize;
        m_type = uInterface::UI_TYPE_BUTTON3D;
        SetObject(uInterface::CUIObjectManager::GetInstance().CloneQuad());
        GetObject()->SetScale({kSize, kSize, 1.0f});
        SetPosition2D(x, y);
    }
    void UpdatePosition3D() override {
        Component::UpdatePosition3D();
        if (GetObject()) GetObject()->SetPosition(m_position3D);
    }
};

struct Box {
    vector3<float> min, max;
};

bool SlabHit(const Box& b, const T_Ray& r) {
    float t0 = 0.0f, t1 = 1e30f;
    const float o[3] = {r.origin.x, r.origin.y, r.origin.z};
    const float d[3] = {r.direction.x, r.direction.y, r.direction.z};
    const float lo[3] = {b.min.x, b.min.y, b.min.z};
    const float hi[3] = {b.max.x, b.max.y, b.max.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i], c = (hi[i] - o[i]) / d[i];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    return true;
}

class PickWindow {
public:
    PickWindow() {
        PushSceneManager(new korvex::ISceneManager());
        const vector3<float> eye{0, 0, 0}, target{0, 0, 1}, up{0, 1, 0};
        auto* camera = new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 10000.0f);
        GetSceneManager()->PushCamera(camera);
        auto quad = std::make_unique<CDynamicMeshObject>();
        quad->SetMeshBox({1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
        uInterface::CUIObjectManager::SetMasterQuad(std::move(quad));
        m_window = std::make_unique<uInterface::Composed>(nullptr);
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kColumns; ++col)
                new PickQuad(m_window.get(), (col - kColumns / 2) * kCell, (kRows / 2 - row) * kCell);
        for (uInterface::Component* c : m_window->GetChildren()) {
            const T_BBox8& b = c->GetBoundingBox();
            Box box{b.corner[0], b.corner[0]};
            for (const auto& p : b.corner) {
                box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
                box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
            }
            m_boxes.push_back(box);
        }
        // Rays from the camera through random plane points: most hit a widget, some the gaps.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-kColumns / 2 * kCell, kColumns / 2 * kCell);
        std::uniform_real_distribution<float> y(-kRows / 2 * kCell + kCell, kRows / 2 * kCell + kCell);
        for (int i = 0; i < 256; ++i) {
            T_Ray ray;
            ray.Set({x(rng), y(rng), 101.0f}, {0, 0, 0});
            m_rays.push_back(ray);
        }
    }
    ~PickWindow() {
        m_window.reset();
        uInterface::CUIObjectManager::Release();
        while (!GetSceneManagerStack().empty()) PopSceneManager();
    }
    PickWindow(const PickWindow&) = delete;
    PickWindow& operator=(const PickWindow&) = delete;

    uInterface::Composed& Window() { return *m_window; }
    const std::vector<Box>& Boxes() const { return m_boxes; }
    const std::vector<T_Ray>& Rays() const { return m_rays; }

private:
    std::unique_ptr<uInterface::Composed> m_window;
    std::vector<Box> m_boxes;
    std::vector<T_Ray> m_rays;
};

PickWindow& World() {
    static PickWindow world;
    return world;
}

double g_referenceNs = 0.0;

void InterfacePickSlabReference(benchmark::State& state) {
    PickWindow& w = World();
    std::size_t i = 0, hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const T_Ray& ray = w.Rays()[i++ & 255];
        int found = -1;
        for (std::size_t b = 0; b < w.Boxes().size(); ++b)
            if (SlabHit(w.Boxes()[b], ray)) {
                found = int(b);
                break;
            }
        hits += found >= 0;
        benchmark::DoNotOptimize(found);
    }
    g_referenceNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    double(state.iterations());
    state.counters["hits"] = double(hits) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void InterfacePick(benchmark::State& state) {
    PickWindow& w = World();
    std::size_t i = 0, hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        uInterface::Component* c = w.Window().GetComponentAtRay(w.Rays()[i++ & 255]);
        hits += c != nullptr;
        benchmark::DoNotOptimize(c);
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      double(state.iterations());
    state.counters["hits"] = double(hits) / double(state.iterations());
    if (g_referenceNs > 0.0) state.counters["ratio"] = ns / g_referenceNs;
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(InterfacePickSlabReference);
BENCHMARK(InterfacePick);

}  // namespace

BENCHMARK_MAIN();
