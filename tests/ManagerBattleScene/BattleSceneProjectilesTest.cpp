// The presentation's projectiles on recording services: the bombs of tactical and level bombers
// and their cadences, ranges and limits, the atomic bomb, the torpedoes of both sides and the
// unsigned clock differences.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BattleSceneFakes.h"
#include "Engine/Scene/DynamicObject.h"
#include "Manager/BattleScene/BattleScene.h"

namespace {

using TShotActor = TBattleSceneActor;
using TShotScene = CMANBattleScene;

// Keeps the direction of p and gives it the length radius, which puts a point on a sphere around
// the globe's centre. p must not be the zero vector, since its length is the divisor.
vector3<float> ShotLift(vector3<float> p, float radius) { return p * (radius / p.Length()); }

// Drives UpdateProjectiles on its own. No battle is started here: the tests set the state, clock,
// progress and actor maps by hand, so a result depends on nothing but those.
class BattleSceneProjectilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each case of a table starts again from nothing.
        scene.reset();
        // The old scene has to be gone before this line, because it was given a raw pointer to the
        // services that the assignment destroys.
        services = std::make_unique<battlescenefakes::FakeBattleSceneServices>();
        scene = std::make_unique<TShotScene>(services.get());
        // A fixed seed gives each run the same random choices.
        scene->SeedRandom(99u);
        scene->state = TShotScene::kStateAirVsGround;
        scene->battlePosition = vector3<float>{0.0f, 0.0f, 12.5f};
        scene->globeRadius = 12.5f;
        // All entries of a list are the same point, just above the surface, so it does not matter
        // which one the scene picks. Attackers stand at negative x and defenders at positive x,
        // which the torpedo test uses to tell the directions apart.
        scene->attackerStartPoints.assign(13, ShotLift(vector3<float>{-0.25f, 0.0f, 12.5f}, 12.5f * 1.0001f));
        scene->defenderStartPoints.assign(11, ShotLift(vector3<float>{0.25f, 0.0f, 12.5f}, 12.5f * 1.0001f));
        services->clock = 10000;
    }

    // An aircraft or ship at a distance from the battle position, heading along +x.
    TShotActor* Add(TShotScene::TActorMap& map, int kind, int id, float fromBattle = 0.5f) {
        // The actor comes from the scene and the test never frees it.
        TShotActor* actor = scene->NewActor();
        actor->kind = kind;
        actor->unitId = id;
        actor->nation = 2;
        // Level with the battle position, so that the distance to it is the offset itself.
        actor->position = scene->battlePosition + vector3<float>{fromBattle, 0.0f, 0.0f};
        actor->endPoint = actor->position + vector3<float>{2.0f, 0.0f, 0.0f};
        actor->direction = vector3<float>{1.0f, 0.0f, 0.0f};
        // emplace keeps an existing entry, so ids must differ within one map; a repeated id would
        // leave the new actor outside the map.
        map.emplace(id, actor);
        return actor;
    }

    // Runs frames every step ms, progress following a 7 s presentation from clock 10000.
    void Frames(int n, std::uint32_t step = 50) {
        // The clock moves before the update, so the first frame of a test runs at 10000 + step.
        // With 200 frames of 50 ms the progress ends at 10000 / 7000, about 1.43, well past the
        // end of the presentation.
        for (int i = 0; i < n; ++i) {
            services->clock += step;
            scene->progress = static_cast<float>(services->clock - 10000u) / 7000.0f;
            scene->UpdateProjectiles();
        }
    }

    // Counts how often one sound number was played since SetUp.
    std::size_t SoundCount(int id) const {
        std::size_t n = 0;
        for (const auto& s : services->soundsPlayed) n += s.sound == id ? 1 : 0;
        return n;
    }

    // Declared before the scene so that it is destroyed after it; the scene holds a raw pointer to
    // these services.
    std::unique_ptr<battlescenefakes::FakeBattleSceneServices> services;
    std::unique_ptr<TShotScene> scene;
};

// Both bombers are long past their cadence at the first frame, so they drop at clock 10050, then
// at 10300 and so on up to 11300: six moments, two bombs each. The rest of the 10 s shows that no
// seventh follows.
TEST_F(BattleSceneProjectilesTest, SixBombsPerTacticalBomberEvery250Ms) {
    TShotActor* a = Add(scene->attackerMaps[TShotScene::kAttTacticalBombers], TShotActor::kTacticalBomber, 1);
    TShotActor* b = Add(scene->attackerMaps[TShotScene::kAttTacticalBombers], TShotActor::kTacticalBomber, 2);
    b->destroyed = true;  // a downed bomber in range still drops
    Frames(200);
    ASSERT_EQ(scene->tacticalBomberShots.size(), 12u);
    ASSERT_EQ(scene->tacticalBomberShotAims.size(), 12u);
    EXPECT_EQ(SoundCount(65), 12u);
    // The two bombers drop together: launch moments 250 ms apart, then nothing more.
    std::vector<float> starts;
    for (const TShotActor* bomb : scene->tacticalBomberShots) starts.push_back(bomb->pathStart);
    // Bombs of one frame are neighbours in the list, so i and i + 1 form a pair and i - 2 is the
    // pair before. pathStart is a progress value; times 7000 it becomes milliseconds, a step of
    // 250 ms being about 0.0357.
    for (std::size_t i = 2; i < starts.size(); i += 2) {
        EXPECT_EQ(starts[i], starts[i + 1]);
        EXPECT_NEAR((starts[i] - starts[i - 2]) * 7000.0f, 250.0f, 0.1f);
    }
    for (const TShotActor* bomb : scene->tacticalBomberShots) {
        EXPECT_EQ(bomb->kind, TShotActor::kBullet);
        EXPECT_EQ(bomb->nation, -1);
        // 11.875 is 0.95 of the globe radius of 12.5, so the path ends below the surface.
        EXPECT_NEAR(bomb->endPoint.Length(), 11.875f, 1e-3f) << "aimed inside the globe";
        // 0.2617994 rad is 15 degrees. The sign is left open, as a bomb may roll either way.
        EXPECT_NEAR(std::fabs(bomb->rollStep), 0.2617994f, 1e-6f);
        EXPECT_EQ(bomb->targetPoint, scene->battlePosition);
        // The direction is the whole span from start to end, not a unit vector.
        EXPECT_EQ(bomb->direction, bomb->endPoint - bomb->startPoint);
        // Add placed both bombers at the same default offset, so the position of the first one
        // holds for the bombs of both.
        EXPECT_EQ(bomb->startPoint, a->position);
    }
    // Each bomb loads its own model; twelve bombs give twelve loads of the same file.
    ASSERT_EQ(services->loadedFiles.size(), 12u);
    for (std::size_t i = 0; i < services->loadedFiles.size(); ++i) {
        EXPECT_EQ(services->loadedFiles[i], "RTS\\Models\\Bullet\\bullet02.e3d");
        EXPECT_EQ(services->loadedTextureFolders[i], "RTS\\Textures\\Bullet\\");
    }
    const CDynamicObject* model = services->GetObject(scene->tacticalBomberShots[0]->modelInstance);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetAffineParts().k, (vector3<float>{0.4f, 0.4f, 0.4f}));
}

TEST_F(BattleSceneProjectilesTest, TacticalBombersFireOnlyInRangeAndAfterTheirCadence) {
    // One row is a single update: a bomber at a given distance, its last shot, the clock of the
    // update and whether a bomb must fall.
    struct Case {
        float fromBattle;
        std::uint32_t lastShot;
        std::uint32_t now;
        bool fires;
    };
    // Differences are unsigned 32-bit: across a wrap of the clock they still measure the time.
    const Case cases[] = {{0.5f, 10000, 10249, false}, {0.5f, 10000, 10250, true}, {1.74f, 0, 20000, true},
                          {1.76f, 0, 20000, false},    {0.5f, 0xFFFFFFF0u, 0x100u, true},
                          {0.5f, 0xFFFFFFF0u, 0x50u, false}};
    // The rows bracket the cadence at exactly 250 ms and the range between 1.74 and 1.76. Across
    // the wrap, 0x100 - 0xFFFFFFF0 is 0x110, or 272 ms, which fires; 0x50 - 0xFFFFFFF0 is 0x60, or
    // 96 ms, which does not.
    for (const Case& c : cases) {
        // The framework has run SetUp once already; running it again for each row keeps bombs and
        // shot times of the previous row out of this one.
        SetUp();
        TShotActor* bomber =
            Add(scene->attackerMaps[TShotScene::kAttTacticalBombers], TShotActor::kTacticalBomber, 1, c.fromBattle);
        bomber->lastShotTime = c.lastShot;
        services->clock = c.now;
        // Called directly, because Frames would move the clock past the row's time and derive the
        // progress from a clock that may lie below 10000.
        scene->UpdateProjectiles();
        EXPECT_EQ(scene->tacticalBomberShots.size(), c.fires ? 1u : 0u) << c.fromBattle << " " << c.now;
        // A shot stores the clock of the update itself; an update without a shot must leave the
        // old time untouched.
        EXPECT_EQ(bomber->lastShotTime, c.fires ? c.now : c.lastShot);
    }
}

TEST_F(BattleSceneProjectilesTest, LevelBombersDropOneAtATimeUpToSixEach) {
    for (int id = 1; id <= 3; ++id)
        Add(scene->attackerMaps[TShotScene::kAttLevelBombers], TShotActor::kLevelBomber, id, 0.1f * id);
    std::size_t before = 0;
    // The frame limit ends the loop if the bombs stop coming, so that a failure shows in the count
    // below instead of a test that hangs.
    for (int i = 0; i < 2000 && scene->levelBomberBombs.size() < 18; ++i) {
        Frames(1, 10);
        ASSERT_LE(scene->levelBomberBombs.size(), before + 1) << "one level bomber per frame";
        before = scene->levelBomberBombs.size();
    }
    // Five more seconds with the lists full show that 18 is a limit and not just the count reached
    // so far.
    Frames(100);
    EXPECT_EQ(scene->levelBomberBombs.size(), 18u) << "6 per level bomber";
    EXPECT_EQ(scene->levelBomberBombAims.size(), 18u);
    EXPECT_EQ(SoundCount(65), 18u);
}

TEST_F(BattleSceneProjectilesTest, ALevelBomberDropsEvery250To300Ms) {
    Add(scene->attackerMaps[TShotScene::kAttLevelBombers], TShotActor::kLevelBomber, 1);
    std::vector<std::uint32_t> drops;
    // Frames of 10 ms are fine enough to see the interval. The 4 s in total leave ample room for
    // six drops, which need at most about 1.5 s after the first.
    for (int i = 0; i < 400; ++i) {
        const std::size_t before = scene->levelBomberBombs.size();
        Frames(1, 10);
        if (scene->levelBomberBombs.size() > before) drops.push_back(services->clock);
    }
    ASSERT_EQ(drops.size(), 6u);
    for (std::size_t i = 1; i < drops.size(); ++i) {
        EXPECT_GE(drops[i] - drops[i - 1], 250u);
        EXPECT_LE(drops[i] - drops[i - 1], 300u);
    }
}

// The limit is counted over the whole group, two bombers times two bombs, and not for each
// aircraft. The near bomber is the only one in range and so drops all four.
TEST_F(BattleSceneProjectilesTest, TheAtomicBombIsModel852AndTwoPerBomberFromCloserIn) {
    scene->state = TShotScene::kStateAtomic;
    scene->bombsPerLevelBomber = 2;
    TShotActor* near = Add(scene->attackerMaps[TShotScene::kAttLevelBombers], TShotActor::kLevelBomber, 1, 1.2f);
    TShotActor* far = Add(scene->attackerMaps[TShotScene::kAttLevelBombers], TShotActor::kLevelBomber, 2, 1.3f);
    Frames(400, 10);
    // 2 x 2 bombs together, every one from the bomber within 1.25.
    EXPECT_EQ(scene->levelBomberBombs.size(), 4u);
    for (const TShotActor* bomb : scene->levelBomberBombs) {
        EXPECT_EQ(bomb->startPoint, near->position);
        const CDynamicObject* model = services->GetObject(bomb->modelInstance);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetAffineParts().k, (vector3<float>{0.008f, 0.008f, 0.008f}));
    }
    // A bomber that never drops keeps the shot time it began with, so this value proves that the
    // one at 1.3 stayed out of range.
    EXPECT_EQ(far->lastShotTime, 500u);
    ASSERT_FALSE(services->loadedFiles.empty());
    EXPECT_EQ(services->loadedFiles.back(), "RTS\\Models\\Units\\unit0852.e3d");
}

TEST_F(BattleSceneProjectilesTest, AtMostThreeTorpedoesPerSide) {
    scene->state = TShotScene::kStateNaval;
    // Four submarines a side, one more than the limit, so that three torpedoes cannot simply mean
    // one for each submarine.
    for (int id = 1; id <= 4; ++id) {
        Add(scene->attackerMaps[TShotScene::kAttSubmarines], TShotActor::kSubmarine, id, -0.25f);
        Add(scene->defenderMaps[TShotScene::kDefSubmarines], TShotActor::kSubmarine, 10 + id, 0.25f);
    }
    for (int i = 0; i < 400; ++i) {
        const std::size_t attacking = scene->attackerTorpedoes.size();
        const std::size_t defending = scene->defenderTorpedoes.size();
        Frames(1);
        ASSERT_LE(scene->attackerTorpedoes.size(), attacking + 1) << "one submarine a side per frame";
        ASSERT_LE(scene->defenderTorpedoes.size(), defending + 1);
    }
    ASSERT_EQ(scene->attackerTorpedoes.size(), 3u);
    ASSERT_EQ(scene->defenderTorpedoes.size(), 3u);
    // Effects and displacements are kept in lists beside the torpedoes and have to grow with them,
    // one entry for each.
    EXPECT_EQ(scene->attackerTorpedoEffects.size(), 3u);
    EXPECT_EQ(scene->defenderTorpedoEffects.size(), 3u);
    EXPECT_EQ(scene->attackerTorpedoAims.size(), 3u);
    EXPECT_EQ(SoundCount(65), 0u) << "torpedoes are launched silently";
    for (const auto& entry : scene->attackerTorpedoEffects) EXPECT_EQ(entry.first, 69);
    const float surface = 12.5f * scene->surfaceFactor;
    for (const TShotActor* t : scene->attackerTorpedoes) {
        EXPECT_EQ(t->kind, TShotActor::kTorpedo);
        // A torpedo has no model of its own; it is seen through its effect.
        EXPECT_EQ(t->modelInstance, -1);
        EXPECT_EQ(t->heightMode, -1);
        // Both ends lie on the same sphere, unlike the path of a bomb, which ends inside the
        // globe.
        EXPECT_NEAR(t->startPoint.Length(), surface, 1e-4f);
        EXPECT_NEAR(t->endPoint.Length(), surface, 1e-4f);
        EXPECT_GT(t->endPoint.x, t->startPoint.x) << "towards the defending fleet";
    }
    for (const TShotActor* t : scene->defenderTorpedoes) EXPECT_LT(t->endPoint.x, t->startPoint.x);
}

TEST_F(BattleSceneProjectilesTest, SubmarineCadenceIs500Ms) {
    scene->state = TShotScene::kStateNaval;
    TShotActor* sub = Add(scene->attackerMaps[TShotScene::kAttSubmarines], TShotActor::kSubmarine, 1, -0.25f);
    // Starts the cadence at the test's first clock value. The torpedoes are then due at 10500 and
    // 11000, and the frames at 10450 and 10950 must still show the old count.
    sub->lastShotTime = 10000;
    Frames(9, 50);  // 450 ms
    EXPECT_TRUE(scene->attackerTorpedoes.empty());
    Frames(1, 50);  // 500 ms
    EXPECT_EQ(scene->attackerTorpedoes.size(), 1u);
    Frames(9, 50);
    EXPECT_EQ(scene->attackerTorpedoes.size(), 1u);
    Frames(1, 50);
    EXPECT_EQ(scene->attackerTorpedoes.size(), 2u);
}

TEST_F(BattleSceneProjectilesTest, OutsideNavalBattlesSubmarinesNeedBombers) {
    struct Case {
        int state;
        bool bombers;
        bool torpedoes;
    };
    const Case cases[] = {{TShotScene::kStateAirVsGround, false, false},
                          {TShotScene::kStateAirVsGround, true, true},
                          {TShotScene::kStateNaval, false, true}};
    for (const Case& c : cases) {
        SetUp();
        scene->state = c.state;
        Add(scene->attackerMaps[TShotScene::kAttSubmarines], TShotActor::kSubmarine, 1, -0.25f);
        // At 5.0 this bomber is far out of range and drops nothing; its mere presence in the map
        // lets the submarines fire.
        if (c.bombers)
            Add(scene->attackerMaps[TShotScene::kAttTacticalBombers], TShotActor::kTacticalBomber, 2, 5.0f);
        Frames(40);
        EXPECT_EQ(!scene->attackerTorpedoes.empty(), c.torpedoes) << c.state << c.bombers;
    }
}

// The displacement of a bomb in a frame runs from where it stands to its path point at the
// progress, a share (progress - start) / (1 - start) of the way along its path.
TEST_F(BattleSceneProjectilesTest, DisplacementFollowsThePathAtTheProgress) {
    Add(scene->attackerMaps[TShotScene::kAttTacticalBombers], TShotActor::kTacticalBomber, 1);
    Frames(1);
    ASSERT_EQ(scene->tacticalBomberShots.size(), 1u);
    // The reference is to the actor, not to the slot in the list, so it stays valid when more
    // bombs are added.
    const TShotActor& bomb = *scene->tacticalBomberShots[0];
    ASSERT_FALSE(bomb.path.m_nodes.empty());
    EXPECT_NEAR(scene->tacticalBomberShotAims[0].Length(), 0.0f, 1e-5f) << "at its launch it has not moved";
    // 200 ms after the launch at 10050 the share is 200 / 6950, about 0.029: the path starts at
    // the launch and ends at progress 1.
    Frames(4);
    const vector3<float> span = bomb.endPoint - bomb.startPoint;
    const float share = (scene->progress - bomb.pathStart) / (1.0f - bomb.pathStart);
    const vector3<float>& aim = scene->tacticalBomberShotAims[0];
    EXPECT_NEAR(aim.Length(), share * span.Length(), 0.02f * share * span.Length());
    // The dot product against the product of the lengths is the cosine of the angle between them;
    // above 0.99 means less than about 8 degrees apart.
    EXPECT_GT(Dot(aim, span), 0.99f * aim.Length() * span.Length()) << "straight towards its end point";
}

// Outside a naval battle, once every bomb has gone, the displacements are no longer recomputed.
TEST_F(BattleSceneProjectilesTest, FullBombListsFreezeTheDisplacements) {
    // With one bomber and one bomb for each, the list is full after the first drop.
    scene->shotsPerTacticalBomber = 1;
    Add(scene->attackerMaps[TShotScene::kAttTacticalBombers], TShotActor::kTacticalBomber, 1);
    Frames(1);
    ASSERT_EQ(scene->tacticalBomberShots.size(), 1u);
    // A copy, not a reference, so that later updates cannot change the value to compare with.
    const vector3<float> frozen = scene->tacticalBomberShotAims[0];
    Frames(10);
    EXPECT_EQ(scene->tacticalBomberShots.size(), 1u);
    EXPECT_EQ(scene->tacticalBomberShotAims[0], frozen);
    // A naval battle keeps recomputing them.
    scene->state = TShotScene::kStateNaval;
    Frames(1);
    EXPECT_NE(scene->tacticalBomberShotAims[0], frozen);
}

}  // namespace
