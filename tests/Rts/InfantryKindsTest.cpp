// The small infantry kinds as the factory makes them: the anti-tank soldier's launcher family and
// rockets, the mortar crew's kneeling and shells, the machine-gunner at his window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "InfantryFigureDoubles.h"
#include "ObjectManagerTestSupport.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BattleUnits.h"
#include "Rts/BulletManager.h"
#include "Rts/InfantryAnimations.h"
#include "Services/GameTimer.h"

namespace {

DWORD g_kindsClock = 0;
DWORD KindsClock() { return g_kindsClock; }

using KindsFigure = figuredoubles::ToldFigure;

// (id, group) of the records the kinds read.
void KindsLoadRecords(const std::vector<std::pair<int, int>>& records) {
    // The loader reads clips and groups by name while the tests use numbers, so the name tables
    // are searched backwards. The first name with the id wins, and an id absent from the table
    // yields an empty name.
    const auto animations = BuildAnimationNames();
    const auto groups = BuildAnimationGroupNames();
    const auto name = [](const std::vector<std::pair<std::string, int>>& names, int id) {
        for (const auto& [n, v] : names)
            if (v == id) return n;
        return std::string();
    };
    std::string text = "<?xml version=\"1.0\"?>\n<AnimationsData>\n";
    for (const auto& [id, group] : records)
        text += "<Animation Id=\"" + name(animations, id) + "\" Group=\"" + name(groups, group) +
                "\" GroupPos=\"INFANTRY_PS_STANDING\" MovAni=\"0\" Cycle=\"1\" NextAni=\"" + name(animations, id) +
                "\"/>\n";
    text += "</AnimationsData>\n";
    ASSERT_TRUE(CZRInfantry::GetInstancePtr()->LoadFromBuffer(text.data(), text.size(), "kinds test"));
}

class InfantryKindsTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        // The base fixture comes first because it provides the manager used for the armies below.
        objmantest::ObjectManagerFixture::SetUp();
        Platform::SetTimeSourceForTesting(&KindsClock);
        g_kindsClock = 50000;
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        UpdateGameTimer();
        // Clips 0, 2 and 8 count as waiting, 50 and 51 as moving, and 65, 68 and 69 as shooting;
        // the mortar tests depend on 50 being a movement clip.
        KindsLoadRecords({{0, GANI_WAITING}, {2, GANI_WAITING}, {8, GANI_WAITING}, {50, GANI_MOV},
                          {51, GANI_MOV}, {65, GANI_SHOOT}, {68, GANI_SHOOT}, {69, GANI_SHOOT}});
        manager->NewArmy(0, true, 0);
        manager->NewArmy(1, false, 1);
        // A range of 300 keeps the test targets, at most about 43 units away, well within reach.
        CFixedDataManager::GetInstancePtr()->CreateWeaponData(kKindsWeapon)->maxalcancedisparo = 300.0f;
        // Starts without bullets from an earlier test, which KindsLaunchedTypes would count. It
        // also means that bullet models have to be set in the test body, after SetUp.
        CRTSBulletManager::ReleaseInstance();
    }
    void TearDown() override {
        CRTSBulletManager::ReleaseInstance();
        const std::string empty = "<AnimationsData/>";
        // The animation records live in a singleton that outlasts the fixture, so an empty
        // document is loaded over the ones made here.
        CZRInfantry::GetInstancePtr()->LoadFromBuffer(empty.data(), empty.size(), "kinds test");
        SetTimeContext(TIME_CONTEXT_MENUS);
        Platform::SetTimeSourceForTesting(nullptr);
        objmantest::ObjectManagerFixture::TearDown();
    }
    void Advance(DWORD ms) {
        // Feeds the timer steps of at most 100 ms: 8000 ms becomes 80 updates, 1 ms a single one,
        // and 0 none. Only time moves; no unit is controlled.
        while (ms > 0) {
            const DWORD piece = ms > 100 ? 100 : ms;
            g_kindsClock += piece;
            UpdateGameTimer();
            ms -= piece;
        }
    }
    // A soldier of the kind (unit type) and nation made by the factory, on the test figure.
    template <typename Kind>
    Kind* KindsSoldier(int nation, int type, float x = 20.5f, float z = 20.5f) {
        // Models of no soldier profile (the vehicles' works families, last digits 5..9): the kinds'
        // own clips, not a family's.
        const int k = static_cast<int>(kindsMade++) % 45;
        // Each soldier gets his own model number, ending in 5 to 9. For nation 7, k = 0 gives 705,
        // k = 4 gives 709 and k = 5 gives 715; the highest, k = 44, gives 789, after which the
        // numbers repeat.
        const int model = nation * 100 + 10 * (k / 5) + 5 + k % 5;
        TF_RTSUnit* record = AddUnit(model, nation, UNIT_CLASS_INFANTRY, type);
        record->narmas = 1;
        record->idarma = {kKindsWeapon};
        T_NewUnitInfo info;
        // Soldiers of all nations join army 0; the nation comes from the unit record, not from the
        // army.
        info.armyId = 0;
        info.model = model;
        info.position = {x, 0.0f, z};
        // A unit of another class casts to null, which fails the test below but still returns,
        // because a gtest ASSERT cannot be used in a function that returns a value. Callers that
        // use the soldier must check for null first.
        Kind* unit = dynamic_cast<Kind*>(manager->GetUnit(manager->NewUnit(info)));
        EXPECT_NE(unit, nullptr) << "type " << type;
        // One figure serves all soldiers of a test, so its played list mixes their clips unless it
        // is cleared and the previous soldier detached.
        if (unit) unit->SetFigure(&figure);
        return unit;
    }
    void KindsBulletModels(std::initializer_list<int> types) {
        CRTSBulletManager* bullets = CRTSBulletManager::GetInstance();
        for (int type : types) bullets->SetModel(type, objmantest::ObjmanBuild({"bullet", {}, {}, {}}, type));
    }
    std::vector<int> KindsLaunchedTypes() const {
        std::vector<int> types;
        const CRTSBulletManager* bullets = CRTSBulletManager::GetInstance();
        // Counts bullets in use, including a rocket still carried and not launched, so tests with
        // a carried rocket compare with an earlier count. The order is by slot, not by time of
        // firing.
        for (std::size_t slot = 0; slot < bullets->GetSlotCount(); ++slot)
            if (const CRTSBullet* b = bullets->GetBullet(static_cast<int>(slot)); b && !b->IsFree())
                types.push_back(b->type);
        return types;
    }

    static constexpr int kKindsWeapon = 7;
    unsigned kindsMade = 0;
    KindsFigure figure;
};

TEST_F(InfantryKindsTest, TheFactoryMakesEachKindByType) {
    EXPECT_NE(KindsSoldier<C_RTSEliteUnit>(0, 1), nullptr);
    EXPECT_NE(KindsSoldier<C_RTSSniperUnit>(0, 3), nullptr);
    EXPECT_NE(KindsSoldier<C_RTSEngineerUnit>(0, 5), nullptr);
    EXPECT_NE(KindsSoldier<C_RTSMedicalUnit>(0, 6), nullptr);
    EXPECT_NE(KindsSoldier<C_RTSMachinegunnerUnit>(0, 12), nullptr);
    EXPECT_NE(KindsSoldier<C_RTSAntitankUnit>(0, 13), nullptr);
    EXPECT_NE(KindsSoldier<C_RTSMortarUnit>(0, 14), nullptr);
}

// The bazooka family turns into the one-shot launcher's for every nation but 0, 3 and 4.
TEST_F(InfantryKindsTest, AFrenchAntitankSoldierAskedForTheBazookaPlaysTheLauncher) {
    const struct {
        int nation;
        int played;
    } cases[] = {{6, 8068}, {0, 7068}, {3, 7068}, {4, 7068}, {2, 8068}};
    // The launcher's clip is the bazooka's plus 1000: nations 6 and 2 turn 7068 into 8068, while
    // 0, 3 and 4 keep 7068.
    for (const auto& c : cases) {
        C_RTSAntitankUnit* soldier = KindsSoldier<C_RTSAntitankUnit>(c.nation, 13, 10.5f + c.nation, 30.5f);
        ASSERT_NE(soldier, nullptr);
        // Drops whatever was played while the soldier was being set up, so that back() is the
        // answer to this request.
        figure.played.clear();
        EXPECT_TRUE(soldier->ChangeAnimation(7068, 250));
        ASSERT_FALSE(figure.played.empty());
        EXPECT_EQ(figure.played.back(), c.played) << "nation " << c.nation;
        // The soldier remembers the clip without its family: 7068 and 8068 both leave 68.
        EXPECT_EQ(soldier->GetCurrentAnimation(), 68);
        soldier->SetFigure(nullptr);
    }
    // The numbers on either side of the 7000 to 7999 family stay unchanged, even for nation 6,
    // whose 7068 does change.
    EXPECT_EQ(C_RTSAntitankUnit::LauncherAnimation(6, 6999), 6999);
    EXPECT_EQ(C_RTSAntitankUnit::LauncherAnimation(6, 8000), 8000);
}

TEST_F(InfantryKindsTest, AntitankSoldiersCarryAndFireTheirNationsRockets) {
    KindsBulletModels({26, 27, 30});
    const struct {
        int nation, carried, fired;
    } cases[] = {{7, 30, 27}, {2, 26, 26}};
    for (const auto& c : cases) {
        C_RTSAntitankUnit* soldier = KindsSoldier<C_RTSAntitankUnit>(c.nation, 13, 10.5f + c.nation, 10.5f);
        ASSERT_NE(soldier, nullptr);
        soldier->GetMEC().AssignTargetPos({40.5f, 0.0f, 40.5f}, 0, true);
        // With a target assigned, one frame is enough to put a rocket in his hands; a negative
        // slot would mean he carries none.
        soldier->Control(20);
        ASSERT_GE(soldier->GetCarriedRocket(), 0);
        EXPECT_EQ(CRTSBulletManager::GetInstance()->GetBullet(soldier->GetCarriedRocket())->type, c.carried);
        EXPECT_FALSE(CRTSBulletManager::GetInstance()->GetBullet(soldier->GetCarriedRocket())->launched);
        // Shooting standing: frame 4 fires one rocket for 3 points of ammunition.
        ASSERT_TRUE(soldier->ChangeAnimation(68, 250));
        // Read after the clip has started, so that the difference below is the cost of the shot
        // alone.
        const float ammo = soldier->GetAmmunition();
        // Frame 4 is reported as passed for a single control and cleared afterwards, so the clip
        // cannot fire a second rocket.
        figure.passed = {4.0f};
        // The count already includes his carried rocket and, in the second case, bullets left from
        // the first soldier; only the increase of one matters.
        const std::size_t before = KindsLaunchedTypes().size();
        soldier->Control(20);
        figure.passed.clear();
        EXPECT_EQ(soldier->GetCurrentAnimation(), 68);
        const std::vector<int> types = KindsLaunchedTypes();
        ASSERT_EQ(types.size(), before + 1) << "nation " << c.nation;
        EXPECT_EQ(types.back(), c.fired);
        EXPECT_FLOAT_EQ(soldier->GetAmmunition(), ammo - 3.0f);
        soldier->SetFigure(nullptr);
    }
}

TEST_F(InfantryKindsTest, AMortarShellCostsTwoPointsAndStartsFromTheHand) {
    KindsBulletModels({17, 20});
    C_RTSMortarUnit* crew = KindsSoldier<C_RTSMortarUnit>(7, 14);
    ASSERT_NE(crew, nullptr);
    crew->GetMEC().AssignTargetPos({50.5f, 0.0f, 50.5f}, 0, true);
    ASSERT_TRUE(crew->ChangeAnimation(69, 250));
    const float ammo = crew->GetAmmunition();
    figure.passed = {15.0f};
    crew->Control(20);
    const std::vector<int> types = KindsLaunchedTypes();
    // Unlike the rocket test this needs no earlier count: the shell must be the only bullet in
    // use.
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0], 20);
    EXPECT_FLOAT_EQ(crew->GetAmmunition(), ammo - 2.0f);
    EXPECT_EQ(C_RTSMortarUnit::ShellType(0), 17);
}

// The difference from the last move counts: at 8000 ms the crew still stands, at 8001 it kneels.
TEST_F(InfantryKindsTest, AMortarCrewKneelsAfter8001MsWithoutMovingNot8000) {
    C_RTSMortarUnit* crew = KindsSoldier<C_RTSMortarUnit>(0, 14);
    ASSERT_NE(crew, nullptr);
    // Moves game time on first, so that the recorded time of the move can be told from zero.
    Advance(1000);
    crew->ChangeAnimation(0, 250);
    // Clip 50 belongs to the movement group, so asking for it stamps the last move time; the
    // return to clip 0 then leaves that stamp in place while the crew waits.
    crew->ChangeAnimation(50, 250);
    const std::uint32_t moved = crew->GetLastMoveTime();
    EXPECT_GT(moved, 0u);
    crew->ChangeAnimation(0, 250);
    Advance(8000);
    crew->SelectAnimation();
    EXPECT_NE(crew->GetRequestedPosture(), INFANTRY_PS_KNEE_ON_GROUND);
    Advance(1);
    crew->SelectAnimation();
    EXPECT_EQ(crew->GetRequestedPosture(), INFANTRY_PS_KNEE_ON_GROUND);
}

// From an idle fidget a move request becomes the getting-up clip and a standing request.
TEST_F(InfantryKindsTest, AMortarCrewInAFidgetGetsUpInsteadOfWalking) {
    C_RTSMortarUnit* crew = KindsSoldier<C_RTSMortarUnit>(0, 14);
    ASSERT_NE(crew, nullptr);
    ASSERT_TRUE(crew->ChangeAnimation(8, 250));
    figure.played.clear();
    // False means that the walk itself was refused, although the figure did receive a clip, the
    // 6002 checked below.
    EXPECT_FALSE(crew->ChangeAnimation(50, 250));
    ASSERT_EQ(figure.played.size(), 1u);
    EXPECT_EQ(figure.played[0], 6002);
    EXPECT_EQ(crew->GetRequestedPosture(), INFANTRY_PS_STANDING);
}

TEST_F(InfantryKindsTest, TheMachinegunnerStandsOffHisWindowByNation) {
    EXPECT_FLOAT_EQ(C_RTSMachinegunnerUnit::WindowStandOff(3), 1.1f);
    // Nation 3 is the only one from 0 to 7 with the longer distance.
    for (int nation : {0, 1, 2, 4, 5, 6, 7}) EXPECT_FLOAT_EQ(C_RTSMachinegunnerUnit::WindowStandOff(nation), 0.9f);
    // Outside a building the gun's clips are the soldier's own.
    C_RTSMachinegunnerUnit* gunner = KindsSoldier<C_RTSMachinegunnerUnit>(0, 12);
    ASSERT_NE(gunner, nullptr);
    ASSERT_TRUE(gunner->ChangeAnimation(65, 250));
    figure.played.clear();
    // The request comes from the shooting clip 65, and 37 must reach the figure as it is, with no
    // family number added.
    gunner->ChangeAnimation(37, 250);
    ASSERT_FALSE(figure.played.empty());
    EXPECT_EQ(figure.played.back(), 37);
}

}  // namespace
