// Projectile launches with 400 in flight: the battle's projectile manager, which takes the lowest
// free slot by scanning from the lowest slot that may be free, against a free-list pool written
// here that pops a free slot index at once. Both make the scene object of each launch as a copy of the type's
// master and set the record up the same way, so the difference is the slot search.
// Each iteration launches a batch of 100 (timed) and then lets the batch go (untimed), so the 400
// long-lived projectiles keep the lowest slots throughout. items_per_second is launches per second;
// the counter ratio_to_free_list is the manager's time per launch over the pool's, measured in the
// same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/BulletManager.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"

namespace {

constexpr int kLive = 400;
constexpr int kBatch = 100;

// A master like a projectile model: a root with one part.
std::unique_ptr<CDynamicObject> ProjectilesBenchMaster() {
    auto root = std::make_unique<CDynamicObject>();
    root->SetName("bullet00");
    root->SetAffineParts(T_AffineParts{});
    auto part = std::make_unique<CDynamicObject>();
    part->SetName("Body");
    part->SetAffineParts(T_AffineParts{});
    root->AddChild(std::move(part));
    return root;
}

struct ProjectilesBenchScene {
    ProjectilesBenchScene() {
        InitKorvexSystem(new CResourceManager(), new korvex::ISceneManager(), new CObjectFactory());
        C_Mapa::GetInstancePtr()->Release();
    }
};

ProjectilesBenchScene& ProjectilesBenchShared() {
    static ProjectilesBenchScene scene;
    return scene;
}

// ---- The reference: the same records in a pool whose free slots are a stack of indices.
struct FreeListRecord {
    std::unique_ptr<CDynamicObject> object;
    int type = 0;
    vector3<float> position{}, prevPosition{}, velocity{}, acceleration{0.0f, -9.8f, 0.0f}, startPosition{};
    int weapon = 0;
    bool launched = true, firstFrame = true, noImpactTest = false;
    float minGroundDistanceSq = 0.0f, flownDistanceSq = 0.0f;
};

class FreeListPool {
public:
    explicit FreeListPool(std::size_t size) { Grow(size); }
    int Launch(const CDynamicObject& master, const vector3<float>& start, const vector3<float>& velocity) {
        if (m_free.empty()) Grow(m_records.size() / 2);
        const int slot = m_free.back();
        m_free.pop_back();
        std::unique_ptr<FreeListRecord>& r = m_records[static_cast<std::size_t>(slot)];
        if (!r) r = std::make_unique<FreeListRecord>();
        r->object = modelmasters::CloneModel(master);
        r->object->SetCastShadow(false);
        r->object->SetPosition(start);
        r->position = r->prevPosition = r->startPosition = start;
        r->velocity = velocity;
        r->launched = true;
        r->firstFrame = true;
        r->flownDistanceSq = 0.0f;
        return slot;
    }
    void Release(int slot) {
        m_records[static_cast<std::size_t>(slot)]->object.reset();
        m_free.push_back(slot);
    }

private:
    void Grow(std::size_t more) {
        const std::size_t old = m_records.size();
        m_records.resize(old + more);
        // Lowest slots on top of the stack.
        for (std::size_t i = old + more; i > old; --i) m_free.push_back(static_cast<int>(i - 1));
    }
    std::vector<std::unique_ptr<FreeListRecord>> m_records;
    std::vector<int> m_free;
};

double g_freeListSecondsPerLaunch = 0.0;

void BM_ProjectileLaunch_FreeList(benchmark::State& state) {
    ProjectilesBenchShared();
    const std::unique_ptr<CDynamicObject> master = ProjectilesBenchMaster();
    FreeListPool pool(CRTSBulletManager::kInitialSlots);
    for (int i = 0; i < kLive; ++i) pool.Launch(*master, {10.0f, 1000.0f, 10.0f}, {1.0f, 0.0f, 0.0f});
    std::vector<int> batch;
    batch.reserve(kBatch);
    double timed = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) batch.push_back(pool.Launch(*master, {5.0f, 0.5f, 5.0f}, {0.0f, -1000.0f, 0.0f}));
        timed += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.PauseTiming();
        for (int slot : batch) pool.Release(slot);
        batch.clear();
        state.ResumeTiming();
    }
    g_freeListSecondsPerLaunch = timed / (static_cast<double>(state.iterations()) * kBatch);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_ProjectileLaunch_Manager(benchmark::State& state) {
    ProjectilesBenchShared();
    CRTSBulletManager::ReleaseInstance();
    CRTSBulletManager* bullets = CRTSBulletManager::GetInstance();
    bullets->SetModel(BULLET_DIRECT_SHOT, ProjectilesBenchMaster());
    // Long-lived: high above the ground and never tested.
    for (int i = 0; i < kLive; ++i)
        bullets->Launch(BULLET_DIRECT_SHOT, {10.0f, 1000.0f, 10.0f}, {1.0f, 0.0f, 0.0f}, nullptr, 0, true, 0.0f);
    double timed = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i)
            bullets->Launch(BULLET_DIRECT_SHOT, {5.0f, 0.5f, 5.0f}, {0.0f, -1000.0f, 0.0f}, nullptr, 0, false, 0.0f);
        timed += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.PauseTiming();
        // The batch falls through the ground in one step; the 400 fly on.
        bullets->Update(10);
        state.ResumeTiming();
    }
    const double each = timed / (static_cast<double>(state.iterations()) * kBatch);
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["live"] = bullets->GetLiveCount();
    state.counters["ratio_to_free_list"] = g_freeListSecondsPerLaunch > 0.0 ? each / g_freeListSecondsPerLaunch : 0.0;
    CRTSBulletManager::ReleaseInstance();
}

}  // namespace

BENCHMARK(BM_ProjectileLaunch_FreeList);
BENCHMARK(BM_ProjectileLaunch_Manager);
BENCHMARK_MAIN();
