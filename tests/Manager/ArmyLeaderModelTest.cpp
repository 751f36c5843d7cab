// The army's leader model on the globe: loaded for the leader, passed on when the leader changes or
// leaves, placed at the territory's centre, drawn in the globe's army step, moved frame by frame
// during a shown move, and back after a saved game is read.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "Manager/MANFaction.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "PresentationTestSupport.h"
#include "Serialization/SerializedFile.h"

namespace {

constexpr int kTank = 200;   // class 1, type 23
constexpr int kTruck = 201;  // class 1, type 25
constexpr float kRadius = 12.5f;
// The chord between the two territory centres: nine steps of 0.025 and a bit.
constexpr float kChord = 0.2375f;

// A host whose globe answers every ray with a point deep inside it.
class SunkenGlobeHost : public RecordingModelHost {
public:
    bool CastRayAtGlobe(const T_Ray&, vector3<float>& hit) const override {
        hit = {0.0f, 0.0f, 5.0f};
        return true;
    }
};

std::string UnitFile(int model) {
    char name[64];
    std::snprintf(name, sizeof name, "RTS\\Models\\Units\\unit%04d.e3d", model);
    return name;
}

class ArmyLeaderModelTest : public ::testing::Test {
protected:
    // Nation 3 plays; its lands 1 and 2 lie side by side on the globe.
    void SetUp() override {
        C_Config::GetInstancePtr()->FOG_OF_WAR = false;
        C_Config::GetInstancePtr()->PRUEBAS = false;
        QueryWorld::UnitRecord(kTank, 1, 23);
        QueryWorld::UnitRecord(kTruck, 1, 25);
        factions->CreateFaction(3)->SetLocalPlayer(true);
        const float angle = 2.0f * std::asin(kChord / (2.0f * kRadius));
        centres[1] = {0.0f, 0.0f, kRadius};
        centres[2] = {kRadius * std::sin(angle), 0.0f, kRadius * std::cos(angle)};
        world.Territory(1, 3, false, {2}).SetCenter3DLocation(centres[1]);
        world.Territory(2, 3, false, {1}).SetCenter3DLocation(centres[2]);
    }

    // An army of nation 3 in territory 1; the last unit with the most experience leads.
    std::shared_ptr<CMANArmy> Make(std::vector<int> units, std::vector<float> experience = {}) {
        experience.resize(units.size(), 0.0f);
        return manager->CreateArmy(3, 1, static_cast<int>(units.size()), units.data(), experience.data());
    }
    const RecordingModelHost::Instance& ModelOf(const CMANBaseUnit* unit) {
        return services.models.instances.at(unit->GetModelInstance());
    }

    PresentationServices services;
    QueryWorld world;
    vector3<float> centres[3]{};
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
};

void ExpectNear(const vector3<float>& a, const vector3<float>& b, float tolerance = 1e-4f) {
    EXPECT_NEAR((a - b).Length(), 0.0f, tolerance) << a.x << " " << a.y << " " << a.z;
}

TEST_F(ArmyLeaderModelTest, TheLeaderAloneGetsAModelAtTheTerritoryCentre) {
    for (const bool fog : {false, true}) {
        SCOPED_TRACE(fog ? "fog of war" : "no fog");
        C_Config::GetInstancePtr()->FOG_OF_WAR = fog;
        services.models.loads.clear();
        auto army = Make({kTank, kTruck}, {0.0f, 150.0f});
        ASSERT_TRUE(army);
        const CMANBaseUnit* leader = army->GetLeaderUnit();
        ASSERT_EQ(leader, army->GetUnit(1));
        ASSERT_TRUE(leader->HasModel());
        EXPECT_FALSE(army->GetUnit(0)->HasModel()) << "only the leader's model is loaded";
        EXPECT_EQ(services.models.loads, std::vector<std::string>{UnitFile(kTruck)});
        ExpectNear(ModelOf(leader).position, centres[1]);
        ExpectNear(army->GetLeaderPosition(), centres[1]);
        ExpectNear(army->GetRestPosition(), centres[1]);
        EXPECT_FLOAT_EQ(army->GetHeading(), 1.5707964f);
        EXPECT_TRUE(ModelOf(leader).visible);
        // Under the fog a new army starts invisible and fades in.
        EXPECT_FLOAT_EQ(ModelOf(leader).alpha, fog ? 0.0f : 1.0f);
    }
}

TEST_F(ArmyLeaderModelTest, ALeaderChangeUnloadsTheOldModelAndLoadsTheNewOne) {
    auto army = Make({kTank});
    CMANBaseUnit* old = army->GetLeaderUnit();
    const int oldModel = old->GetModelInstance();
    army->SetModelPosition(centres[2], true);
    std::unique_ptr<CMANBaseUnit> veteran = CMANBaseUnit::Create(kTruck, army->GetGlobeData());
    veteran->AddExperience(200.0f, 3);
    CMANBaseUnit* added = veteran.get();
    ASSERT_TRUE(army->AddUnit(veteran));
    ASSERT_EQ(army->GetLeaderUnit(), added);
    EXPECT_FALSE(old->HasModel());
    EXPECT_EQ(services.models.instances.count(oldModel), 0u) << "the old leader's model is gone";
    ASSERT_TRUE(added->HasModel());
    ExpectNear(ModelOf(added).position, centres[2]);
    EXPECT_TRUE(ModelOf(added).visible);

    // Asked again while nothing changed: the same model stays.
    const int model = added->GetModelInstance();
    EXPECT_EQ(army->RefreshLeaderUnit(true), added);
    EXPECT_EQ(added->GetModelInstance(), model);
}

TEST_F(ArmyLeaderModelTest, ARemovedLeaderPassesItsPlaceOn) {
    auto army = Make({kTank, kTruck}, {0.0f, 150.0f});
    CMANBaseUnit* leader = army->GetLeaderUnit();
    army->SetModelPosition(centres[2], true);
    std::unique_ptr<CMANBaseUnit> released;
    ASSERT_TRUE(army->RemoveUnit(leader, true, false, &released));
    ASSERT_EQ(released.get(), leader);
    CMANBaseUnit* next = army->GetLeaderUnit();
    ASSERT_EQ(next, army->GetUnit(0));
    ASSERT_TRUE(next->HasModel());
    ExpectNear(ModelOf(next).position, centres[2]);
    EXPECT_TRUE(ModelOf(next).visible);
    // The unit that left keeps its model, hidden, for the army it joins.
    ASSERT_TRUE(released->HasModel());
    EXPECT_FALSE(ModelOf(released.get()).visible);
}

TEST_F(ArmyLeaderModelTest, ShownArmiesAreDrawnInTheArmyStep) {
    auto shown = Make({kTank});
    auto carried = Make({kTank});
    auto hidden = Make({kTank});
    carried->SetTransported();
    hidden->SetShown(false);
    services.models.draws.clear();
    manager->DrawArmyOverlays();
    EXPECT_EQ(services.models.draws, std::vector<int>{shown->GetLeaderUnit()->GetModelInstance()});

    // Under the fog of war an army faded out entirely draws nothing; any opacity draws it.
    C_Config::GetInstancePtr()->FOG_OF_WAR = true;
    for (const float alpha : {0.0f, 0.25f}) {
        shown->SetAlpha(alpha);
        services.models.draws.clear();
        manager->DrawArmyOverlays();
        EXPECT_EQ(services.models.draws.size(), alpha > 0.0f ? 1u : 0u) << alpha;
    }
}

// Calls ProcessAutomaticUnitMovement until it ends (at most 200 frames) and counts the frames that
// began in each move state.
struct MoveFrames {
    int turning = 0, moving = 0, resting = 0, total = 0;
    std::vector<int> order;
    bool ended = false;
};

MoveFrames RunMove(CMANArmy& army) {
    MoveFrames frames;
    while (frames.total < 200) {
        const int state = army.GetMoveState();
        if (frames.order.empty() || frames.order.back() != state) frames.order.push_back(state);
        (state == 5 ? frames.turning : state == 1 ? frames.moving : frames.resting) += 1;
        ++frames.total;
        if (army.ProcessAutomaticUnitMovement()) {
            frames.ended = true;
            break;
        }
    }
    return frames;
}

// Frames a turn of the difference takes at the step: the one whose step passes what is left ends it.
int TurnFrames(float difference, float step) {
    difference = std::fabs(difference);
    if (difference > 3.1415927f) difference = 6.2831855f - difference;
    return static_cast<int>(std::floor(difference / step)) + 1;
}

TEST_F(ArmyLeaderModelTest, AShownMoveTurnsMovesAndTurnsFrameByFrame) {
    struct Case {
        int displayMode;
        bool computer;  // the army's nation is not the player's
        int movingFrames;
        float stepFactor;
    };
    // Frames of 0.1 s: step 1 (x 20 in the fast modes and for a computer nation's army in the
    // normal one), the move speed 0.025 a step.
    const Case cases[] = {{0, false, 10, 1.0f}, {1, false, 1, 20.0f}, {2, false, 1, 20.0f},
                          {0, true, 1, 20.0f},  {1, true, 1, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.displayMode << (c.computer ? ", computer" : ""));
        factions->GetFaction(3)->SetLocalPlayer(!c.computer);
        manager->SetMovementSpeedMode(c.displayMode);
        manager->Update(0.1f);
        auto army = Make({kTank});
        army->SetDestination(2);
        ASSERT_EQ(army->BeginMoveAnimation(), 1);
        const float rest = army->GetHeading();
        const float turnStep = c.stepFactor * army->GetLeaderUnit()->GetTurnRate();
        const int turnIn = TurnFrames(army->GetTargetHeading() - rest, turnStep);
        const int turnBack = TurnFrames(army->GetTargetHeading() - rest, turnStep);

        const MoveFrames frames = RunMove(*army);
        ASSERT_TRUE(frames.ended);
        EXPECT_EQ(frames.order, (std::vector<int>{5, 1, 6}));
        EXPECT_EQ(frames.turning, turnIn);
        EXPECT_EQ(frames.moving, c.movingFrames);
        EXPECT_EQ(frames.resting, turnBack);
        EXPECT_EQ(army->GetMoveState(), 7);
        EXPECT_EQ(army->GetAction(), 0);
        EXPECT_FLOAT_EQ(army->GetHeading(), rest);
        ExpectNear(army->GetLeaderPosition(), centres[2]);
        manager->DeleteArmy(army.get());
        manager->PurgeDeletedArmies();
    }
}

TEST_F(ArmyLeaderModelTest, MidwayTheModelStandsOnTheGlobeSurface) {
    manager->Update(0.1f);
    auto army = Make({kTank});
    army->SetDestination(2);
    army->BeginMoveAnimation();
    while (army->GetMoveState() == 5) ASSERT_FALSE(army->ProcessAutomaticUnitMovement());
    for (int frame = 0; frame < 4; ++frame) ASSERT_FALSE(army->ProcessAutomaticUnitMovement());
    EXPECT_EQ(army->GetMoveState(), 1);
    // Four steps along the chord, then dropped onto the globe (no ray hit: the globe's radius).
    EXPECT_NEAR((army->GetAnimatedPosition() - centres[1]).Length(), 0.1f, 1e-4f);
    EXPECT_NEAR(army->GetLeaderPosition().Length(), kRadius, 1e-4f);
}

TEST_F(ArmyLeaderModelTest, WithoutFramesAShownMoveEndsAtOnce) {
    auto army = Make({kTank});
    army->SetDestination(2);
    army->BeginMoveAnimation();
    EXPECT_TRUE(army->ProcessAutomaticUnitMovement());
    EXPECT_EQ(army->GetMoveState(), 7);
    ExpectNear(army->GetLeaderPosition(), centres[2]);
}

TEST_F(ArmyLeaderModelTest, APointBelowTheSurfaceIsLoggedAndTheTargetTaken) {
    SunkenGlobeHost sunken;
    SetMANModelHost(&sunken);
    testsupport::LogCapture log;
    manager->Update(0.1f);
    auto army = Make({kTank});
    army->SetDestination(2);
    army->BeginMoveAnimation();
    while (army->GetMoveState() == 5) ASSERT_FALSE(army->ProcessAutomaticUnitMovement());
    EXPECT_FALSE(army->ProcessAutomaticUnitMovement());
    EXPECT_EQ(log.Count("CMANArmy::ProcessAutomaticUnitMovement"), 1u);
    EXPECT_EQ(log.Count("Posicion Unidad M\xC3\xA1nager no v\xC3\xA1lida"), 1u);
    ExpectNear(sunken.GetWorldPosition(army->GetLeaderUnit()->GetModelInstance()), centres[2]);
    manager->DeleteArmy(army.get());
    manager->PurgeDeletedArmies();
    army.reset();
    SetMANModelHost(&services.models);
}

TEST_F(ArmyLeaderModelTest, WithoutAModelHostEverythingStaysHeadless) {
    SetMANModelHost(nullptr);
    manager->Update(0.1f);
    auto army = Make({kTank, kTruck}, {0.0f, 150.0f});
    EXPECT_FALSE(army->GetLeaderUnit()->HasModel());
    ExpectNear(army->GetLeaderPosition(), centres[1]);
    army->SetDestination(2);
    army->BeginMoveAnimation();
    const MoveFrames frames = RunMove(*army);
    EXPECT_TRUE(frames.ended);
    ExpectNear(army->GetLeaderPosition(), centres[2]);
    std::unique_ptr<CMANBaseUnit> released;
    EXPECT_TRUE(army->RemoveUnit(army->GetLeaderUnit(), true, false, &released));
    manager->DrawArmyOverlays();
    SetMANModelHost(&services.models);
}

TEST_F(ArmyLeaderModelTest, AnArmyReadFromASavedGameHasItsLeaderModel) {
    auto army = Make({kTank, kTruck}, {0.0f, 150.0f});
    army->SetModelPosition(centres[2], true);
    const int id = army->GetIdArmy();
    army.reset();
    std::ostringstream out(std::ios::binary);
    ASSERT_TRUE(WriteSerializedFile(out, *manager));
    const std::string bytes = out.str();
    CMANArmyManager::ReleaseInstance();
    EXPECT_TRUE(services.models.instances.empty()) << "the models went with the armies";
    manager = CMANArmyManager::GetInstancePtr();
    std::istringstream in(bytes, std::ios::binary);
    ASSERT_EQ(ReadSerializedFile(in, *manager, false, static_cast<std::uint32_t>(bytes.size())), SERIALIZED_FILE_OK);
    const std::shared_ptr<CMANArmy> read = manager->GetArmy(id);
    ASSERT_TRUE(read);
    const CMANBaseUnit* leader = read->GetLeaderUnit();
    ASSERT_EQ(leader, read->GetUnit(1));
    ASSERT_TRUE(leader->HasModel());
    EXPECT_FALSE(read->GetUnit(0)->HasModel());
    ExpectNear(ModelOf(leader).position, centres[2]);
    EXPECT_TRUE(ModelOf(leader).visible);
}

}  // namespace
