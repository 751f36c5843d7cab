// Posing 1,000 copies of a 25-bone figure per frame, each at its own time of a 30-frame walk with a
// key on every frame of every bone: the per-frame update with root motion and posing, as the scene
// runs it for every drawn skeleton. The limit, timed in the same iterations, is a plain loop over
// flat arrays that only samples the same keys and builds the same local, world and skinning
// matrices. "us" is microseconds per skeleton, "ratio" pose time over limit time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/AnimControl.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Skeleton.h"

namespace {

constexpr int kSkeletons = 1000;
constexpr int kFrames = 30;
constexpr std::uint32_t kStepMs = 33;

// Child counts, depth first: root, pelvis, a spine of three with neck and head, two arms of five
// (clavicle to finger), two legs of four.
const int kChildren[] = {1, 3, 1, 1, 3, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0};
constexpr int kBones = static_cast<int>(sizeof kChildren / sizeof kChildren[0]);

void Fill(CBone& bone, int& at) {
    const int i = at++;
    T_AffineParts rest;
    rest.t = {0.05f * i, 0.2f + 0.01f * i, 0.0f};
    const float bind[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.1f * i, 0.3f * i, 0.0f};
    bone.SetData(rest, rest, bind);
    bone.SetChildCount(kChildren[i]);
    for (int c = 0; c < kChildren[i]; ++c) Fill(*bone.GetChild(c), at);
}

std::unique_ptr<CAnimation> MakeWalk() {
    auto animation = std::make_unique<CAnimation>();
    animation->SetVersion(411);
    animation->SetFrameCount(kFrames);
    for (int b = 0; b < kBones; ++b) {
        AnimationTrack track;
        track.flags = ANIMCHANNEL_ROTATION | ANIMCHANNEL_POSITION;
        for (int f = 0; f < kFrames; ++f) {
            _TQUATERNION q;
            q.FromAxisAngle({0.0f, 0.6f, 0.8f}, 0.05f * f + 0.1f * b);
            const vector3<float> p{0.1f * f, 0.2f + 0.01f * b, 0.02f * f};
            track.AddKey(static_cast<std::uint16_t>(f), &q, &p);
        }
        animation->BoneTracks().push_back(std::move(track));
    }
    return animation;
}

// The limit's flat data: parent index per bone (depth first, so parents come first).
std::vector<int> Parents() {
    std::vector<int> parents(kBones, -1);
    std::vector<int> stack;
    std::vector<int> left;
    for (int i = 0; i < kBones; ++i) {
        while (!left.empty() && left.back() == 0) {
            stack.pop_back();
            left.pop_back();
        }
        if (!stack.empty()) {
            parents[i] = stack.back();
            --left.back();
        }
        stack.push_back(i);
        left.push_back(kChildren[i]);
    }
    return parents;
}

void BM_Pose(benchmark::State& state) {
    auto* scene = new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
    InitKorvexSystem(new CResourceManager(), scene, new CObjectFactory());
    GetAnimationLibrary()->SetAnimation(0, 0, MakeWalk());
    const CAnimation* walk = GetAnimationLibrary()->GetAnimation(0, 0);

    auto master = std::make_unique<CSkeleton>();
    {
        auto root = std::make_unique<CBone>();
        int at = 0;
        Fill(*root, at);
        master->SetBones(std::move(root));
    }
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
    const std::vector<int> parents = Parents();
    std::vector<T_Matrix44> inverseBind(kBones), world(static_cast<std::size_t>(kSkeletons) * kBones),
        skin(world.size());
    for (int b = 0; b < kBones; ++b) inverseBind[b] = master->GetBoneByIndex(b)->GetInverseBind();
    std::vector<float> times(kSkeletons);
    for (int i = 0; i < kSkeletons; ++i) times[i] = static_cast<float>(i % kFrames) + 0.37f;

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
            if (t >= kFrames) t -= kFrames;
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
