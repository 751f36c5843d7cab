// Posing 1,000 copies of the shipped soldier per frame, each at its own time of his walk: the
// skeleton and the walk clip are made at start from the soldier's recipe in data/ by the model
// tool's own figure code, as the build makes "unit0000.e3d" and its walk clip. The per-frame update
// with root motion and posing, as the scene runs it for every drawn skeleton. The limit, timed in
// the same iterations, is a plain loop over flat arrays that only samples the same keys and builds
// the same local, world and skinning matrices. "us" is microseconds per skeleton, "ratio" pose time
// over limit time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/AnimControl.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/Bone.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Skeleton.h"
#include "tools/ModelGen/Figure.h"
#include "tools/ModelGen/Recipe.h"

namespace {

constexpr int kSkeletons = 1000;
constexpr std::uint32_t kStepMs = 33;

struct Soldier {
    std::unique_ptr<CSkeleton> skeleton;
    std::unique_ptr<CAnimation> walk;
};

// The soldier's recipe through the model tool's parser and figure builder; exits when it cannot.
Soldier MakeSoldier() {
    const std::string path = std::string(ZRHAB_SOURCE_DIR) + "/data/Recipes/Models/Soldier.txt";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    modelgen::Recipe recipe;
    std::string error;
    if (!in || !modelgen::ParseRecipe(path, text.str(), &recipe, &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.empty() ? "cannot read" : error.c_str());
        std::exit(1);
    }
    Soldier soldier;
    soldier.skeleton = modelgen::BuildFigure(recipe, &error);
    for (const modelgen::Clip& clip : recipe.clips)
        if (clip.kind == "walk") soldier.walk = modelgen::BuildClip(recipe, clip);
    if (!soldier.skeleton || !soldier.walk) {
        std::fprintf(stderr, "%s: no soldier or no walk: %s\n", path.c_str(), error.c_str());
        std::exit(1);
    }
    return soldier;
}

// The limit's flat data: parent index per bone, from the skeleton's own depth-first table.
std::vector<int> Parents(const CSkeleton& skeleton) {
    std::map<const CBone*, int> index;
    for (int b = 0; b < skeleton.GetBoneCount(); ++b) index[skeleton.GetBoneByIndex(b)] = b;
    std::vector<int> parents(static_cast<std::size_t>(skeleton.GetBoneCount()), -1);
    for (int b = 0; b < skeleton.GetBoneCount(); ++b) {
        const auto found = index.find(skeleton.GetBoneByIndex(b)->GetParent());
        if (found != index.end()) parents[static_cast<std::size_t>(b)] = found->second;
    }
    return parents;
}

void BM_Pose(benchmark::State& state) {
    auto* scene = new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
    InitKorvexSystem(new CResourceManager(), scene, new CObjectFactory());
    Soldier soldier = MakeSoldier();
    const int kFrames = soldier.walk->GetFrameCount();
    GetAnimationLibrary()->SetAnimation(0, 0, std::move(soldier.walk));
    const CAnimation* walk = GetAnimationLibrary()->GetAnimation(0, 0);
    std::unique_ptr<CSkeleton> master = std::move(soldier.skeleton);
    const int kBones = master->GetBoneCount();

    std::vector<std::unique_ptr<CSkeleton>> skeletons;
    for (int i = 0; i < kSkeletons; ++i) {
        auto s = std::make_unique<CSkeleton>();
        s->CopySkeleton(*master);
        s->SetPosition({float(i % 40), 0.0f, float(i / 40)});
        s->PlayAnimation(0, 0, 30.0f);
        s->SetAnimationTime(static_cast<float>(i % kFrames) + 0.37f);
        skeletons.push_back(std::move(s));
    }

    // The limit: the same sampling and matrices over flat arrays.
    const std::vector<int> parents = Parents(*master);
    std::vector<T_Matrix44> inverseBind(static_cast<std::size_t>(kBones)),
        world(static_cast<std::size_t>(kSkeletons) * kBones), skin(world.size());
    for (int b = 0; b < kBones; ++b) inverseBind[static_cast<std::size_t>(b)] = master->GetBoneByIndex(b)->GetInverseBind();
    std::vector<float> times(kSkeletons);
    for (int i = 0; i < kSkeletons; ++i) times[static_cast<std::size_t>(i)] = static_cast<float>(i % kFrames) + 0.37f;

    double pose = 0.0, limit = 0.0;
    for (auto _ : state) {
        CAnimControl::UpdateAll(kStepMs);
        scene->IncrementFrameCount();
        const auto t0 = std::chrono::steady_clock::now();
        for (auto& s : skeletons) s->BuildMatrix(true);
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kSkeletons; ++i) {
            float& t = times[i];
            t += 30.0f * kStepMs * 0.001f;
            if (t >= static_cast<float>(kFrames)) t -= static_cast<float>(kFrames);
            T_Matrix44* w = &world[static_cast<std::size_t>(i) * kBones];
            T_Matrix44* k = &skin[static_cast<std::size_t>(i) * kBones];
            for (int b = 0; b < kBones; ++b) {
                const AnimationTrack& track = walk->BoneTracks()[static_cast<std::size_t>(b)];
                T_AffineParts local;
                local.q = track.SampleRotation(t, true);
                local.t = b == 0 ? vector3<float>{0.0f, 0.0f, 0.0f} : track.SamplePosition(t, true);
                const T_Matrix44 m = ComposeAffineMatrix(local);
                w[b] = parents[b] < 0 ? m : m * w[parents[b]];
                k[b] = inverseBind[b] * w[b];
            }
        }
        const auto t2 = std::chrono::steady_clock::now();
        pose += std::chrono::duration<double, std::micro>(t1 - t0).count();
        limit += std::chrono::duration<double, std::micro>(t2 - t1).count();
        benchmark::DoNotOptimize(skin.data());
        benchmark::DoNotOptimize(skeletons.front()->GetBoneByIndex(kBones - 1)->GetSkinningMatrix().m41);
    }
    const double n = static_cast<double>(state.iterations()) * kSkeletons;
    state.counters["us"] = pose / n;
    state.counters["limit_us"] = limit / n;
    state.counters["ratio"] = limit > 0.0 ? pose / limit : 0.0;
    state.counters["bones"] = kBones;
    skeletons.clear();
    master.reset();
    ReleaseKorvexSystem();
}
BENCHMARK(BM_Pose)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
