// What the units play through the installed unit sounds: a soldier's death cry, once, at his
// position; the local player's supply voices; silence without an installed player.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "Config/Config.h"
#include "Engine/Effects/ExplosionServices.h"
#include "InfantryFigureDoubles.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/AnimationNames.h"
#include "Rts/BattleUnits.h"
#include "Rts/InfantryAnimations.h"
#include "Rts/InfantryUnit.h"
#include "Rts/UnitSounds.h"
#include "ExplosionServicesStub.h"

namespace {

using objmantest::ObjectManagerFixture;

// Keys under which SetUp files the two unit records and the rifle they share.
constexpr int kUnitSoundsSoldier = 121;
constexpr int kUnitSoundsEnemy = 122;
constexpr int kUnitSoundsRifle = 9;

// One sound as it was asked for. A plain sound has the same number in first and last, a voice has
// the range its variant is picked from.
struct UnitSoundsPlayed {
    bool voice = false;
    int first = -1, last = -1;
    vector3<float> at{};
};

// Hears what the units play through RTSUnitSounds. Shots do not arrive here but at the explosion
// services, which have a recorder of their own below.
class UnitSoundsRecorder final : public IRTSUnitSounds {
public:
    void PlaySound3D(int sound, const vector3<float>& position) override {
        played.push_back({false, sound, sound, position});
    }
    void PlayVoice(int first, int last, const vector3<float>& position) override {
        played.push_back({true, first, last, position});
    }
    std::vector<UnitSoundsPlayed> played;
};

// The explosion services' sounds: the fire code plays its shots through them.
class UnitSoundsShotRecorder final : public ExplosionServicesStub {
public:
    void PlaySound3D(int sound, const vector3<float>& position) override { played.push_back({false, sound, sound, position}); }
    std::vector<UnitSoundsPlayed> played;
};

class UnitSoundsTest : public ObjectManagerFixture {
protected:
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        TF_RTSWeapon* rifle = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kUnitSoundsRifle);
        rifle->clase = 0;
        rifle->potenciadisparo = 40.0f;
        rifle->maxalcancedisparo = 300.0f;
        rifle->aperturadisparo = 0.2f;
        // The two records differ only in model number and nation, so a difference in what is heard
        // comes from the nation or the army and not from the equipment.
        for (auto [model, nation] : {std::tuple{kUnitSoundsSoldier, 0}, std::tuple{kUnitSoundsEnemy, 1}}) {
            TF_RTSUnit* record = AddUnit(model, nation, 0, 0);
            record->dimy = 1.8f;
            record->blindaje = 100.0f;
            record->narmas = 1;
            record->idarma = {kUnitSoundsRifle};
        }
        C_Config* config = C_Config::GetInstancePtr();
        // The supply voices stay silent while the ammunition and fuel rules are off. The config is
        // global and a test may have switched them off, so they are set anew each time.
        config->ACTIVE_LIFE = config->ACTIVE_AMMO = config->ACTIVE_FUEL = true;
        RTSUnitSounds::SetUnitSounds(&recorder);
    }
    void TearDown() override {
        RTSUnitSounds::SetUnitSounds(nullptr);
        // A shot recorder is a local of the test body and no longer exists at this point, so the
        // pointer has to go before the base tear-down takes the units apart.
        SetExplosionServices(nullptr);
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kUnitSoundsRifle);
        ObjectManagerFixture::TearDown();
    }
    C_RTSInfantryUnit* UnitSoundsSoldier(int army, float x, float z) {
        // The model follows from the army, which ties army 0 to nation 0 and army 1 to nation 1.
        // Callers check the returned pointer before they use it.
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = army == 0 ? kUnitSoundsSoldier : kUnitSoundsEnemy;
        info.position = {x, 0.0f, z};
        return RTSCasts::GetInfantryUnit(manager->GetUnit(manager->NewUnit(info)));
    }
    // The death cries heard, in order.
    std::vector<int> UnitSoundsCries() const {
        std::vector<int> cries;
        // A cry is known by its number, from kDeathCryFirst up to but not including kDeathCryFirst
        // + kDeathCryCount. Voices are left out, because their first number is only the start of a
        // range.
        for (const UnitSoundsPlayed& p : recorder.played)
            if (!p.voice && p.first >= unitsound::kDeathCryFirst &&
                p.first < unitsound::kDeathCryFirst + unitsound::kDeathCryCount)
                cries.push_back(p.first);
        return cries;
    }

    // A new object manager with the two armies, army 0 the player's.
    void UnitSoundsNewBattle() {
        // Unit pointers taken from the old manager must not be used after this, and the fixture's
        // own manager pointer has to be fetched again.
        RTSObjectManager::ReleaseInstance();
        manager = RTSObjectManager::GetInstancePtr();
        manager->SetWorld(nullptr);
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        // The fixed seed lets each battle start from the same random state, on which the
        // comparison of cries between two battles relies.
        manager->SetBattleSeed(1944);
    }

    UnitSoundsRecorder recorder;
};

}  // namespace

// Fights three battles from one seed: without a figure, with a figure that refuses the death clip,
// and without one again. The first and the third must bring the same cry; the second only has to
// bring exactly one.
TEST_F(UnitSoundsTest, ADeadSoldierCriesOutOnceAtHisPositionEvenWhenHisDeathClipCannotStart) {
    std::vector<int> first;
    for (bool refusing : {false, true, false}) {
        SCOPED_TRACE(refusing ? "death clip refused" : "no figure");
        recorder.played.clear();
        UnitSoundsNewBattle();
        C_RTSInfantryUnit* mine = UnitSoundsSoldier(0, 20.5f, 20.5f);
        C_RTSInfantryUnit* enemy = UnitSoundsSoldier(1, 30.5f, 20.5f);
        ASSERT_TRUE(mine && enemy);
        figuredoubles::RefusingFigure figure;
        if (refusing) enemy->SetFigure(&figure);
        // A copy taken before the hit, so the sounds are compared with the place where he was
        // struck.
        const vector3<float> where = enemy->GetPositionVector();
        // The loss of 150 is more than the 100 that stands for full life, so a single hit kills.
        enemy->ModifyLife(-150.0f, mine);
        ASSERT_TRUE(enemy->IsDead());
        // The steps after the death give a cry that is wrongly tied to the frame the chance to
        // show up again.
        for (int frame = 0; frame < 20; ++frame) manager->Control(50);
        // The figure is a local of this round, while the unit lives on in the manager, so the unit
        // must let go of it first.
        enemy->SetFigure(nullptr);

        const std::vector<int> cries = UnitSoundsCries();
        ASSERT_EQ(cries.size(), 1u) << "one cry a death, not one a frame";
        // Goes through all recorded sounds, not just the cries: the death may not set off a voice,
        // nor anything heard from another place.
        for (const UnitSoundsPlayed& p : recorder.played) {
            EXPECT_FALSE(p.voice) << p.first;
            EXPECT_EQ(p.at.x, where.x);
            EXPECT_EQ(p.at.y, where.y);
            EXPECT_EQ(p.at.z, where.z);
        }
        if (first.empty()) first = cries;
        else if (!refusing) { EXPECT_EQ(cries, first) << "the same battle cries the same cry"; }
    }
}

TEST_F(UnitSoundsTest, OutOfAmmunitionAndFuelVoicesSpeakOnlyForTheLocalPlayersUnits) {
    const struct {
        const char* what;
        int army;
        bool ammo;
        bool active;
        int first, last;  // -1: silent
    } cases[] = {
        {"player's soldier out of ammunition", 0, true, true, 667, 668},
        {"player's soldier out of fuel", 0, false, true, 671, 672},
        {"enemy out of ammunition", 1, true, true, -1, -1},
        {"enemy out of fuel", 1, false, true, -1, -1},
        {"ammunition rule off", 0, true, false, -1, -1},
        {"fuel rule off", 0, false, false, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.played.clear();
        UnitSoundsNewBattle();
        C_RTSInfantryUnit* unit = UnitSoundsSoldier(c.army, 12.5f + c.army, 14.5f);
        ASSERT_NE(unit, nullptr);
        C_Config* config = C_Config::GetInstancePtr();
        // The switches keep their value from one round to the next, so each row sets them for
        // itself.
        config->ACTIVE_AMMO = config->ACTIVE_FUEL = c.active;
        if (c.ammo) {
            // The supply is used up in two steps. The loss of 40 leaves some and has to stay
            // silent; the 80 after it takes more than is left, and the voice must come just then.
            unit->AddAmmo(-40.0f);
            EXPECT_TRUE(recorder.played.empty()) << "some left";
            unit->AddAmmo(-80.0f);
        } else {
            unit->AddFuel(-40.0f);
            EXPECT_TRUE(recorder.played.empty()) << "some left";
            unit->AddFuel(-80.0f);
        }
        if (c.first < 0) {
            EXPECT_TRUE(recorder.played.empty());
            continue;
        }
        ASSERT_EQ(recorder.played.size(), 1u);
        const UnitSoundsPlayed& p = recorder.played[0];
        EXPECT_TRUE(p.voice);
        // The installed player gets the whole range, 667 to 668 for ammunition, and the choice of
        // the variant is left to it.
        EXPECT_EQ(p.first, c.first);
        EXPECT_EQ(p.last, c.last);
        EXPECT_EQ(p.at.x, unit->GetPositionVector().x);
        EXPECT_EQ(p.at.z, unit->GetPositionVector().z);
    }
}

TEST_F(UnitSoundsTest, WithoutInstalledSoundsTheUnitsAreSilentAndNothingBreaks) {
    RTSUnitSounds::SetUnitSounds(nullptr);
    // Sounds() returns a reference even when nothing is installed, so the units can call it
    // without checking first.
    EXPECT_NE(&RTSUnitSounds::Sounds(), static_cast<IRTSUnitSounds*>(&recorder));
    UnitSoundsNewBattle();
    C_RTSInfantryUnit* mine = UnitSoundsSoldier(0, 20.5f, 20.5f);
    C_RTSInfantryUnit* enemy = UnitSoundsSoldier(1, 30.5f, 20.5f);
    ASSERT_TRUE(mine && enemy);
    // Provokes both kinds of sound in one battle: the player's soldier runs dry, which would bring
    // a voice, and the enemy dies, which would bring a cry.
    mine->AddAmmo(-200.0f);
    enemy->ModifyLife(-150.0f, mine);
    for (int frame = 0; frame < 5; ++frame) manager->Control(50);
    EXPECT_TRUE(recorder.played.empty());
    RTSUnitSounds::SetUnitSounds(&recorder);
    EXPECT_EQ(&RTSUnitSounds::Sounds(), static_cast<IRTSUnitSounds*>(&recorder));
}

TEST_F(UnitSoundsTest, EachShotIsHeardFromTheShooterByNationAndEachMissAtTheTarget) {
    UnitSoundsShotRecorder shots;
    SetExplosionServices(&shots);
    constexpr int kShots = 2100;
    for (int shooterArmy : {0, 1}) {
        SCOPED_TRACE(shooterArmy == 0 ? "nation 0" : "nation 1");
        shots.played.clear();
        UnitSoundsNewBattle();
        C_RTSInfantryUnit* shooter = UnitSoundsSoldier(shooterArmy, 20.5f, 10.5f);
        C_RTSInfantryUnit* target = UnitSoundsSoldier(1 - shooterArmy, 20.5f, 50.5f);
        ASSERT_TRUE(shooter && target);
        // FireShot is given no target of its own; it fires at the one assigned to weapon 0 here.
        ASSERT_TRUE(shooter->GetMEC().AssignTarget(target, 0));
        int hits = 0;
        for (int i = 0; i < kShots; ++i) {
            // Everything a shot changes is put back before the next one. Full life makes a hit
            // visible as a loss and keeps the target from dying, experience at zero keeps the
            // scatter the same, and fresh ammunition lets all 2100 shots go off.
            target->SetLife(100.0f);
            shooter->AddExperience(-shooter->GetExperience());
            shooter->AddAmmo(100.0f);
            // The 40 matches the distance between the two soldiers, 50.5 - 10.5 along z.
            shooter->FireShot(40.0f);
            if (target->GetLife() < 100.0f) ++hits;
        }
        // Nation 0 has eight shot variants, 139 to 146, and nation 1 has three, 136 to 138.
        const int shotFirst = shooterArmy == 0 ? 139 : 136, shotLast = shooterArmy == 0 ? 146 : 138;
        int shotSounds = 0, extras = 0, misses = 0;
        std::vector<int> variants;
        for (const UnitSoundsPlayed& p : shots.played) {
            // Numbers 70 to 96 are the misses, which are heard where the target stands; all the
            // others must come from the shooter.
            const vector3<float>& from = p.first >= 70 && p.first <= 96 ? target->GetPositionVector()
                                                                        : shooter->GetPositionVector();
            EXPECT_EQ(p.at.x, from.x) << p.first;
            EXPECT_EQ(p.at.z, from.z) << p.first;
            if (p.first >= shotFirst && p.first <= shotLast) {
                ++shotSounds;
                if (std::find(variants.begin(), variants.end(), p.first) == variants.end()) variants.push_back(p.first);
            } else if (p.first >= 130 && p.first <= 135) {
                ++extras;
            } else if (p.first >= 70 && p.first <= 96) {
                ++misses;
            } else {
                ADD_FAILURE() << "unexpected sound " << p.first;
            }
        }
        EXPECT_EQ(shotSounds, kShots);
        EXPECT_EQ(static_cast<int>(variants.size()), shotLast - shotFirst + 1) << "every variant comes up";
        // A shot either lowers the target's life or makes one miss sound, so hits and misses add
        // up to the 2100 shots.
        EXPECT_EQ(misses, kShots - hits);
        EXPECT_GT(hits, 0);
        // About 2100 / 21 = 100 extras are expected. The standard deviation is near 9.8, the root
        // of 2100 * 1/21 * 20/21, so a tolerance of 35 leaves more than three of them on either
        // side.
        EXPECT_NEAR(extras, kShots / 21, 35) << "one shot in 21 also whizzes";
    }
}

TEST_F(UnitSoundsTest, ARiflemansBoltAndSpentCaseAreHeardAtTheirFrames) {
    UnitSoundsShotRecorder shots;
    SetExplosionServices(&shots);
    UnitSoundsNewBattle();
    C_RTSInfantryUnit* rifleman = UnitSoundsSoldier(0, 20.5f, 20.5f);
    ASSERT_NE(rifleman, nullptr);
    figuredoubles::StepFigure figure;
    rifleman->SetFigure(&figure);
    std::string name, group, posture;
    // The animation data refers to names while the code works with ids, so the name tables are
    // searched backwards for clip 68, the shooting group and the standing posture.
    for (const auto& [n, id] : BuildAnimationNames())
        if (id == 68) name = n;
    for (const auto& [n, id] : BuildAnimationGroupNames())
        if (id == GANI_SHOOT) group = n;
    for (const auto& [n, id] : BuildPostureNames())
        if (id == INFANTRY_PS_STANDING) posture = n;
    // A set with a single clip that names itself as its successor, so no second clip is needed.
    const std::string data = "<AnimationsData><Animation Id=\"" + name + "\" Group=\"" + group + "\" GroupPos=\"" +
                             posture + "\" MovAni=\"0\" Cycle=\"1\" NextAni=\"" + name + "\"/></AnimationsData>";
    ASSERT_TRUE(CZRInfantry::GetInstancePtr()->LoadFromBuffer(data.data(), data.size(), "unit sounds test"));
    ASSERT_TRUE(rifleman->ChangeAnimation(68, 0, 25.0f));
    std::vector<std::pair<int, int>> heard;  // (frame, sound)
    for (int frame = 0; frame <= 40; ++frame) {
        figure.Advance();
        // Marks the end of the list before the call, so that only the sounds this step adds are
        // noted under its frame. The figure is advanced first, because the unit acts on the frame
        // the figure has reached.
        const std::size_t before = shots.played.size();
        rifleman->ControlFireFrames();
        for (std::size_t i = before; i < shots.played.size(); ++i) heard.emplace_back(frame, shots.played[i].first);
    }
    // Without a target the clip fires no shot: only the rifle's handling is heard.
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{8, 148}, {20, 149}}));
    // The figure is a local of this test, and the soldier stays in the manager until the
    // tear-down.
    rifleman->SetFigure(nullptr);
    // The animation data sits in a single shared instance, so an empty set is loaded to keep the
    // test's clip from staying behind.
    const std::string empty = "<AnimationsData/>";
    CZRInfantry::GetInstancePtr()->LoadFromBuffer(empty.data(), empty.size(), "unit sounds test");
}
