// Hovering a technology of the science tree: the icon lights every technology it needs, down the
// whole chain, and leaving darkens them again; each step finds the prerequisite's icon by name in
// the tree (the atomic bomb: 29 technologies lit through 39 links).
//  - TechnologyHover: uInterface::CTechnologyIcon::HitTest on the icon, then off it.
//  - TechnologyHoverIndexReference: the same walk over an id -> icon index built once, setting a
//    flag per icon.
// The ratio counter of the first is its time in microseconds over the reference's in the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/Composed.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIObjectManager.h"
#include "Manager/Interface/TechnologyIcon.h"
#include "Manager/Tables/TechnologyTable.h"

namespace {

using uInterface::CTechnologyIcon;

constexpr int kHovered = 40;

class Tree {
public:
    Tree() {
        PushSceneManager(new korvex::ISceneManager());
        const vector3<float> eye{0, 0, 0}, target{0, 0, 1}, up{0, 1, 0};
        auto* camera = new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 10000.0f);
        GetSceneManager()->PushCamera(camera);
        auto quad = std::make_unique<CDynamicMeshObject>();
        quad->SetMeshBox({1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
        uInterface::CUIObjectManager::SetMasterQuad(std::move(quad));
        m_window = std::make_unique<uInterface::Composed>(nullptr);
        // The tree sits in a container of the window, as in the science window's scroll bar.
        auto* scroll = new uInterface::Composed(m_window.get());
        for (int id = 0; id < CTechnologyIcon::kCount; ++id) {
            auto* icon = new CTechnologyIcon(scroll, CTechnologyIcon::NameOfTechnology(id).c_str(), 0.5f, 0.5f);
            icon->SetPosition2D(-4.0f + 0.8f * float(id % 10), 3.0f - 0.8f * float(id / 10));
            icon->Update();
            m_index[static_cast<std::size_t>(id)] = icon;
        }
        m_hit = RayThrough(m_index[kHovered]);
        m_miss.Set({50.0f, 50.0f, 101.0f}, {0, 0, 0});
    }
    ~Tree() {
        m_window.reset();
        uInterface::CUIObjectManager::Release();
        while (!GetSceneManagerStack().empty()) PopSceneManager();
    }
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    CTechnologyIcon& Hovered() { return *m_index[kHovered]; }
    const T_Ray& Hit() const { return m_hit; }
    const T_Ray& Miss() const { return m_miss; }
    const std::array<CTechnologyIcon*, CTechnologyIcon::kCount>& Index() const { return m_index; }

private:
    static T_Ray RayThrough(CTechnologyIcon* icon) {
        const vector3<float> c = icon->GetBoundsCentre();
        T_Ray ray;
        ray.Set({c.x * 100.0f, c.y * 100.0f, c.z * 100.0f}, {0, 0, 0});
        return ray;
    }

    std::unique_ptr<uInterface::Composed> m_window;
    std::array<CTechnologyIcon*, CTechnologyIcon::kCount> m_index{};
    T_Ray m_hit;
    T_Ray m_miss;
};

Tree& World() {
    static Tree tree;
    return tree;
}

// The same walk as the icons', with the early stop at icons that already have the value.
void Light(const std::array<CTechnologyIcon*, CTechnologyIcon::kCount>& index, std::array<bool, 41>& lit, int id, bool on) {
    for (std::int32_t p : MANTechnologies::GetPrerequisites(id)) {
        if (!index[static_cast<std::size_t>(p)] || lit[static_cast<std::size_t>(p)] == on) continue;
        lit[static_cast<std::size_t>(p)] = on;
        Light(index, lit, p, on);
    }
}

double g_referenceNs = 0.0;

void TechnologyHoverIndexReference(benchmark::State& state) {
    Tree& tree = World();
    std::array<bool, 41> lit{};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Light(tree.Index(), lit, kHovered, true);
        benchmark::DoNotOptimize(lit);
        Light(tree.Index(), lit, kHovered, false);
        benchmark::DoNotOptimize(lit);
    }
    g_referenceNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    double(state.iterations());
    state.counters["us"] = g_referenceNs / 1000.0;
}

void TechnologyHover(benchmark::State& state) {
    Tree& tree = World();
    std::size_t hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        hits += tree.Hovered().HitTest(tree.Hit());
        tree.Hovered().HitTest(tree.Miss());
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      double(state.iterations());
    state.counters["us"] = ns / 1000.0;
    state.counters["hits"] = double(hits) / double(state.iterations());
    if (g_referenceNs > 0.0) state.counters["ratio"] = ns / g_referenceNs;
}

BENCHMARK(TechnologyHoverIndexReference);
BENCHMARK(TechnologyHover);

}  // namespace

BENCHMARK_MAIN();
