// The globe army markers on a small campaign: records, pips, insignia, shadows, rings, route arrows
// and the order-mode fan, with a recording model host standing in for the resource wrapper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Manager/AdvisorManager.h"
#include "Manager/Interface/GlobeArmyMarkers.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/NationFlagMarker.h"
#include "Manager/OrderArrows.h"
#include "Manager/PresentationTestSupport.h"
#include "Manager/TerritoryQueriesSupport.h"

namespace {

using Kind = EMANArmyKind;
// The tests use this number as a nation id, and the first insignia test also expects it in the
// model names: nation 3 gives rango031.e3d and rango032.e3d. Another number here needs new names
// there.
constexpr int kMarkersPlayer = 3;
constexpr int kEnemy = 4;
// The distance of the test territories' centres from the globe's middle, so a position divided by
// its own length gives the outward direction at that place.
constexpr float kRadius = 12.68f;

// Counts the instances whose recorded file name ends in the suffix, so a folder in front of the
// name does not matter. An id the host does not know counts as nothing, an id listed twice counts
// twice, and the size test comes first because the subtraction would wrap for a name shorter than
// the suffix.
int CountFile(const RecordingModelHost& host, const std::vector<int>& instances, const std::string& suffix) {
    int n = 0;
    for (int i : instances) {
        const auto it = host.instances.find(i);
        if (it != host.instances.end() && it->second.file.size() >= suffix.size() &&
            it->second.file.compare(it->second.file.size() - suffix.size(), suffix.size(), suffix) == 0)
            ++n;
    }
    return n;
}

class GlobeArmyMarkersTest : public ::testing::Test {
protected:
    // Nation 3 plays; nation 4 is at war with it. Territories 1..6 are the player's land in a row
    // along the equator; 9 is nation 4's, closed to the player.
    void SetUp() override {
        C_Config::GetInstancePtr()->FOG_OF_WAR = false;
        factions->CreateFaction(kMarkersPlayer)->SetLocalPlayer(true);
        factions->SetPlayerFactionIndex(kMarkersPlayer);
        factions->CreateFaction(kEnemy);
        // The relation is set once from each side, so the two nations agree on it whichever one is
        // asked.
        factions->SetRelationState(kMarkersPlayer, kEnemy, 3);
        factions->SetRelationState(kEnemy, kMarkersPlayer, 3);
        // With no treaty, territory 9 is closed to the player. The route colour test grants the
        // treaty later and expects the leg into 9 to change colour.
        factions->SetTreaty(kMarkersPlayer, kEnemy, false);
        for (int id = 1; id <= 6; ++id) Land(id, kMarkersPlayer);
        Land(9, kEnemy);
        markers.Init();
    }
    // Also runs after the test that has already called Release itself, so a second Release must do
    // no harm.
    void TearDown() override { markers.Release(); }

    // Puts the centre on the equator at 0.1 radian per id: territory 1 stands at about (1.27, 0,
    // 12.62), and neighbouring ids lie about 1.27 apart. The centres must differ, or the legs
    // between them would have no length and their middles would tell nothing.
    C_MANTerritory& Land(int id, int owner) {
        C_MANTerritory& t = world.Territory(id, owner, false, {});
        const float a = 0.1f * static_cast<float>(id);
        t.SetCenter3DLocation(vector3<float>{kRadius * std::sin(a), 0.0f, kRadius * std::cos(a)});
        return t;
    }
    // Neither pointer is checked, so the territory must have been made and given a centre, as Land
    // does for 1 to 6 and 9.
    static vector3<float> CentreOf(int id) {
        return *CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id)->GetCenter3DLocation();
    }

    // An army in territory 1 whose leader model stands on the globe at its centre.
    std::shared_ptr<CMANArmy> ArmyOf(int nation, int units, Kind kind = Kind::Land, int model = 0) {
        // A null army goes back to the caller untouched, which is why several tests assert on the
        // result before using it.
        auto army = world.Army(nation, 10.0f, kind, units, model);
        if (!army) return army;
        army->SetTerritId(1);
        // The leader is tested for null because an army of 0 units is asked for too; a model that
        // is already loaded is kept.
        if (CMANBaseUnit* leader = army->RefreshLeaderUnit(false); leader && !leader->HasModel()) leader->LoadModel();
        // Model and rest position start out equal. They are separate values that a route can start
        // from, and the test of the one-entry path moves them apart to tell them from each other.
        army->SetModelPosition(CentreOf(1), true);
        army->SetRestPosition(CentreOf(1));
        return army;
    }
    // Sets the destination to the last step, as a queued order would have it, so the steps must
    // not be empty.
    void GivePath(CMANArmy& army, std::vector<std::int32_t> steps) {
        army.ReplacePath(std::make_unique<MANArmyPath>(std::move(steps)));
        army.SetDestination(army.GetPath()->back());
    }
    // A missing record fails the test but does not end it: the caller gets an empty record instead
    // of a null dereference. An ASSERT could not be used here, as it needs a function that returns
    // void.
    const CMANGlobeArmyMarkers::TArmyMarker& Record(const CMANArmy& army) {
        const auto* record = markers.GetMarker(army.GetIdArmy());
        EXPECT_NE(record, nullptr);
        static const CMANGlobeArmyMarkers::TArmyMarker none;
        return record ? *record : none;
    }
    vector3<float> Pos(int instance) { return services.models.GetWorldPosition(instance); }

    // Declared first and so destroyed last: the markers, declared at the end, go while the
    // services and the world still exist.
    PresentationServices services;
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    // The fixture's own set, apart from the one the interface manager makes for itself.
    CMANGlobeArmyMarkers markers;
};

// The armies of earlier cases are not killed here, so the draws are matched against the ids of
// this army's own record and not simply counted.
TEST_F(GlobeArmyMarkersTest, RecordsFollowTheUnitCountAndPipsStack) {
    struct Case {
        int units;
        bool record;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{16, true}}) {
        SCOPED_TRACE(c.units);
        auto army = ArmyOf(kMarkersPlayer, c.units);
        ASSERT_TRUE(army);
        markers.CreateArmyMarker(army);
        markers.Update();  // the frame pass creates missing records too, never for an empty army
        const auto* record = markers.GetMarker(army->GetIdArmy());
        EXPECT_EQ(record != nullptr, c.record);
        if (!record) continue;
        EXPECT_NE(record->flag, nullptr);
        // Pip 0 is the foot of the stack, and its direction from the globe's middle serves as up.
        const vector3<float> p0 = Pos(record->pips[0]);
        const vector3<float> up = p0 / p0.Length();
        for (int j = 1; j < CMANGlobeArmyMarkers::kPips; ++j) {
            const vector3<float> d = Pos(record->pips[j]) - p0;
            // The part along up is the height: pip 3 must stand 0.0285 above pip 0. The check
            // after it takes that part away and expects nothing left over, so the stack does not
            // lean.
            EXPECT_NEAR(Dot(d, up), 0.0095f * static_cast<float>(j), 1e-5f);
            EXPECT_NEAR((d - up * Dot(d, up)).Length(), 0.0f, 1e-5f);
        }
        EXPECT_NEAR(services.models.GetScale(record->pips[0]).x, 0.016f, 1e-7f);
        // Drawn: one pip per unit.
        services.models.draws.clear();
        markers.Render();
        // Each match of a drawn id with a pip adds one, so a pip drawn twice would show as a
        // surplus.
        int pipDraws = 0;
        for (int d : services.models.draws)
            for (int pip : record->pips) pipDraws += d == pip;
        EXPECT_EQ(pipDraws, c.units);
        // The flag is drawn with its army, standing on pip 0 with its skeleton at that height.
        const int flag = record->flag->GetObjectId();
        EXPECT_EQ(std::count(services.models.draws.begin(), services.models.draws.end(), flag), 1);
        EXPECT_EQ(Pos(flag), p0);
        EXPECT_EQ(services.models.instances[flag].skeletonHeight, p0.y);
    }
}

TEST_F(GlobeArmyMarkersTest, InsigniaByLevelAndNation) {
    struct Case {
        int level;
        int shownOne;
        int shownTwo;
    };
    // Levels 1 to 3 show that many marks of the first kind. Above that the three stay and marks of
    // the second kind join them: level 4 gives 3 + 1, level 5 gives 3 + 2, and level 9 still gives
    // 3 + 2.
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}, {4, 3, 1}, {5, 3, 2}, {9, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto army = ArmyOf(kMarkersPlayer, 2);
        army->GetRankRef() = c.level;
        markers.CreateArmyMarker(army);
        markers.Update();
        services.models.draws.clear();
        markers.Render();
        const auto& record = Record(*army);
        // Keeps the draws that belong to this record's insignia, so that the file count below sees
        // what was drawn and not what was merely created.
        std::vector<int> drawn;
        for (int d : services.models.draws)
            for (int mark : record.insignia)
                if (d == mark) drawn.push_back(d);
        EXPECT_EQ(CountFile(services.models, drawn, "rango031.e3d"), c.shownOne);
        EXPECT_EQ(CountFile(services.models, drawn, "rango032.e3d"), c.shownTwo);
        world.Kill(army);
    }
    struct NationCase {
        int nation;
        const char* one;
        const char* two;
    };
    // The name carries the nation in two digits and then the kind of mark: nation 0, kind 2 gives
    // rango002.e3d. Nations 7 and 46 share the files of nation 6.
    for (const NationCase& c : {NationCase{0, "rango001.e3d", "rango002.e3d"},
                                NationCase{6, "rango061.e3d", "rango062.e3d"},
                                NationCase{7, "rango061.e3d", "rango062.e3d"},
                                NationCase{46, "rango061.e3d", "rango062.e3d"}}) {
        SCOPED_TRACE(c.nation);
        EXPECT_EQ(CMANGlobeArmyMarkers::InsigniaFile(c.nation, 1), c.one);
        EXPECT_EQ(CMANGlobeArmyMarkers::InsigniaFile(c.nation, 2), c.two);
        auto army = ArmyOf(c.nation, 1);
        ASSERT_TRUE(army);
        markers.CreateArmyMarker(army);
        const auto& record = Record(*army);
        // Looks at the whole record without drawing it: three marks of one file and two of the
        // other exist whatever the army's level, and the level decides at drawing which of them
        // appear.
        const std::vector<int> all(record.insignia.begin(), record.insignia.end());
        EXPECT_EQ(CountFile(services.models, all, c.one), 3);
        EXPECT_EQ(CountFile(services.models, all, c.two), 2);
        world.Kill(army);
    }
}

TEST_F(GlobeArmyMarkersTest, RouteMarkersOnlyForThePlayersArmies) {
    struct Case {
        const char* name;
        int nation;
        Kind kind;
        bool queued;
        std::size_t markers;
    };
    // The four steps give one marker per leg for the land army, while the bomber gets a single
    // marker for the same path.
    const Case cases[] = {
        {"player", kMarkersPlayer, Kind::Land, true, 4},
        {"enemy", kEnemy, Kind::Land, true, 0},
        {"bomber", kMarkersPlayer, Kind::Bomb, true, 1},
        {"no queued destination", kMarkersPlayer, Kind::Land, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto army = ArmyOf(c.nation, 1, c.kind);
        markers.CreateArmyMarker(army);
        // The destination must be cleared after this call, because GivePath sets it from the last
        // step. What remains in that case is a path of four steps without a destination, which
        // must give no markers.
        GivePath(*army, {2, 3, 4, 5});
        if (!c.queued) army->SetDestination(-1);
        markers.CreatePathMarkers(army, true);
        const auto* record = markers.GetMarker(army->GetIdArmy());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->pathMarkers.size(), c.markers);
        world.Kill(army);
    }
}

TEST_F(GlobeArmyMarkersTest, RouteLegsAreNumberedAndColouredByOpenness) {
    auto army = ArmyOf(kMarkersPlayer, 1);
    markers.CreateArmyMarker(army);
    // The legs are 1 to 2, 2 to 9 and 9 to 4. The last one starts in closed land but ends in the
    // player's own and is expected blue, so the colour goes by the end of a leg and not by its
    // start.
    GivePath(*army, {2, 9, 4});
    markers.CreatePathMarkers(army, false);
    const auto& arrows = Record(*army).pathMarkers;
    ASSERT_EQ(arrows.size(), 3u);
    // Current turn: route start to the first step, no number, green.
    EXPECT_EQ(arrows[0]->GetNumber(), 0);
    // Green marks the leg of the current turn. The numbers run 0, 2, 3, so no fresh leg carries 1;
    // that number appears when the turn advances.
    EXPECT_EQ(arrows[0]->GetColour(), CMANArrows3D::kGreen);
    EXPECT_EQ(arrows[0]->GetTerritory(), 2);
    EXPECT_TRUE(arrows[0]->IsVisible());
    // Into the enemy's land: red, numbered 2; the next open leg blue, numbered 3.
    EXPECT_EQ(arrows[1]->GetNumber(), 2);
    EXPECT_EQ(arrows[1]->GetColour(), CMANArrows3D::kRed);
    EXPECT_EQ(arrows[2]->GetNumber(), 3);
    EXPECT_EQ(arrows[2]->GetColour(), CMANArrows3D::kBlue);
    // The middle is the plain mean of the two centres, not a point lifted back to the surface: for
    // 9 and 4, half a radian apart, it lies about 12.29 from the globe's middle instead of 12.68.
    const vector3<float> middle = (CentreOf(9) + CentreOf(4)) * 0.5f;
    EXPECT_NEAR((arrows[2]->GetMiddle() - middle).Length(), 0.0f, 1e-4f);

    // Passage granted: the recolouring follows.
    factions->SetTreaty(kMarkersPlayer, kEnemy, true);
    // The same arrow objects change in place, so the reference taken before still shows them.
    markers.RecolourPathMarkers();
    EXPECT_EQ(arrows[1]->GetColour(), CMANArrows3D::kBlue);
}

TEST_F(GlobeArmyMarkersTest, PathOfOneEntryEndsAtTheModel) {
    for (bool startAtModel : {false, true}) {
        SCOPED_TRACE(startAtModel);
        auto army = ArmyOf(kMarkersPlayer, 1);
        // Model, rest position and step 2 are three different places, so the arrow's middle tells
        // which two of them were used.
        army->SetModelPosition(CentreOf(1) * 1.01f, true);
        army->SetRestPosition(CentreOf(3));
        markers.CreateArmyMarker(army);
        GivePath(*army, {2});
        markers.CreatePathMarkers(army, startAtModel);
        const auto& arrows = Record(*army).pathMarkers;
        ASSERT_EQ(arrows.size(), 1u);
        // The single leg runs between the rest position and the model for both values of
        // startAtModel; the centre of step 2 plays no part in it.
        const vector3<float> middle = (CentreOf(3) + army->GetModelPosition()) * 0.5f;
        EXPECT_NEAR((arrows[0]->GetMiddle() - middle).Length(), 0.0f, 1e-4f);
        world.Kill(army);
    }
}

TEST_F(GlobeArmyMarkersTest, TurnAdvanceHidesTheOldLegAndCountsDown) {
    auto army = ArmyOf(kMarkersPlayer, 1);
    markers.CreateArmyMarker(army);
    GivePath(*army, {2, 3, 4, 5});
    markers.CreatePathMarkers(army, true);
    const auto& arrows = Record(*army).pathMarkers;
    ASSERT_EQ(arrows.size(), 4u);
    // Takes one off the numbers: 0, 2, 3, 4 become -1, 1, 2, 3, and the leg that falls below 0 is
    // hidden. The second call brings the next leg from 1 to 0, which turns it green as the current
    // one.
    markers.RefreshPathMarkers();
    EXPECT_EQ(arrows[0]->GetNumber(), -1);
    EXPECT_FALSE(arrows[0]->IsVisible());
    EXPECT_EQ(arrows[1]->GetNumber(), 1);
    EXPECT_TRUE(arrows[1]->IsVisible());
    EXPECT_EQ(arrows[1]->GetColour(), CMANArrows3D::kBlue);
    EXPECT_EQ(arrows[2]->GetNumber(), 2);
    EXPECT_EQ(arrows[3]->GetNumber(), 3);
    markers.RefreshPathMarkers();
    EXPECT_EQ(arrows[1]->GetNumber(), 0);
    EXPECT_EQ(arrows[1]->GetColour(), CMANArrows3D::kGreen);
    // Only the first marker is drawn for an army that is not selected.
    services.models.draws.clear();
    markers.Render();
    // An arrow has a model per colour, so the draws are compared with the model of the colour it
    // has now.
    int arrowDraws = 0;
    for (int d : services.models.draws)
        for (const auto& arrow : arrows) arrowDraws += d == arrow->GetModel(arrow->GetColour());
    EXPECT_EQ(arrowDraws, 0);  // marker 0 is hidden now
}

TEST_F(GlobeArmyMarkersTest, AirLegWithoutLandingStopsTheRoute) {
    // A fighter (two moves a turn) with airfields only where listed: a leg whose end cannot move
    // past its start ends the markers instead of looping.
    QueryWorld::UnitRecord(27, MAN_UNIT_CLASS_AERIAL, 27);
    CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
    // One building record serves as the airfield of every listed territory; slot 11 is where the
    // route looks for it. Without the record the cases cannot be set up, so the test is skipped
    // and not failed.
    CMANBuilding* airfield = buildings->GetBuildingPtr(250 + 11);
    if (!airfield) GTEST_SKIP() << "no airfield building record";
    struct Case {
        std::vector<int> airfields;
        std::size_t markers;
    };
    const Case cases[] = {
        {{2, 4, 6}, 3},  // lands every two steps: 1->2, 2->4 (2), 4->6 (3)
        {{2, 3}, 2},     // from 3 the next landing place is 3 again: stop after the leg to 3
        {{}, 1},         // no landing anywhere: only the current turn's leg
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.airfields.size());
        // Empties the slots first, or the airfields of the previous case would add landing places
        // to this one.
        for (int id = 1; id <= 6; ++id)
            CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id)->SetBuildingSlot(11, nullptr);
        for (int id : c.airfields)
            CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id)->SetBuildingSlot(11, airfield);
        auto army = ArmyOf(kMarkersPlayer, 1, Kind::Air, 27);
        // The expected counts hold for two moves a turn, so a unit record that says otherwise
        // stops the test here instead of giving a puzzling count later.
        ASSERT_EQ(army->GetMovesPerTurn(), 2);
        markers.CreateArmyMarker(army);
        GivePath(*army, {2, 3, 4, 5, 6});
        markers.CreatePathMarkers(army, false);
        EXPECT_EQ(Record(*army).pathMarkers.size(), c.markers);
        world.Kill(army);
    }
    // The territories are reached through a shared manager, so the airfields are taken out again
    // after the last case.
    for (int id = 1; id <= 6; ++id)
        CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id)->SetBuildingSlot(11, nullptr);
}

TEST_F(GlobeArmyMarkersTest, ShadowsAndTheSelectedArmy) {
    // The records must exist before ArmyOf asks for armies of these models. 27 and 28 have the
    // same class but get different shadows, so the class alone does not decide the shadow.
    QueryWorld::UnitRecord(27, MAN_UNIT_CLASS_AERIAL, 27);
    QueryWorld::UnitRecord(28, MAN_UNIT_CLASS_AERIAL, 28);
    QueryWorld::UnitRecord(23, MAN_UNIT_CLASS_VEHICLE, 23);
    markers.SetShadowsEnabled(true);
    struct Case {
        int model;
        Kind kind;
        CMANGlobeArmyMarkers::EShadow shadow;
        float scale;
        float drop;
    };
    const Case cases[] = {
        {0, Kind::Land, CMANGlobeArmyMarkers::SHADOW_INFANTRY, 0.1f, 0.0f},
        {23, Kind::Land, CMANGlobeArmyMarkers::SHADOW_VEHICLES, 0.27f, 0.0f},
        {27, Kind::Air, CMANGlobeArmyMarkers::SHADOW_SMALL_PLANES, 0.125f, 0.075f},
        {28, Kind::Air, CMANGlobeArmyMarkers::SHADOW_PLANES, 0.25f, 0.075f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto army = ArmyOf(kMarkersPlayer, 1, c.kind, c.model);
        markers.CreateArmyMarker(army);
        markers.Update();
        services.models.draws.clear();
        markers.Render();
        // The shadow model is looked up by kind and not by army, so its position tells where it
        // was last drawn. Each pass therefore works with one army and kills it at the end.
        const int shadow = markers.GetShadowModel(c.shadow);
        ASSERT_GE(shadow, 0);
        EXPECT_EQ(std::count(services.models.draws.begin(), services.models.draws.end(), shadow), 1);
        EXPECT_NEAR(services.models.GetScale(shadow).x, c.scale, 1e-6f);
        const vector3<float> at = army->GetModelPosition();
        // The shadow lies a ten-thousandth further out than the model, and for planes it is then
        // dropped towards the ground. A model at 12.68 gives 12.6813 for land units and 12.6063
        // for planes.
        const vector3<float> expected = at * 1.0001f - at / at.Length() * c.drop;
        EXPECT_NEAR((Pos(shadow) - expected).Length(), 0.0f, 1e-4f);

        // Selected: no shadow; pips 1.75 times larger, further apart and lifted by 0.075.
        armies->SelectArmy(army);
        services.models.draws.clear();
        std::vector<vector3<float>> pipPlaces;
        const auto& record = Record(*army);
        markers.Render();
        EXPECT_EQ(std::count(services.models.draws.begin(), services.models.draws.end(), shadow), 0);
        EXPECT_EQ(std::count(services.models.draws.begin(), services.models.draws.end(),
                             markers.GetRingModel(CMANGlobeArmyMarkers::RING_SELECTION)),
                  1);
        // The larger size, 0.016 * 1.75 = 0.028, lasts for the drawing alone, so the host shows
        // the normal size once Render has returned.
        EXPECT_NEAR(services.models.GetScale(record.pips[0]).x, 0.016f, 1e-7f);  // restored after drawing
        // Unlike the size, the lifted place is still there after Render, and it is measured
        // outward from the record's anchor.
        const vector3<float> anchor = record.anchor;
        EXPECT_NEAR((Pos(record.pips[0]) - (anchor + anchor / anchor.Length() * 0.075f)).Length(), 0.0f, 1e-4f);
        // Deselected before the army is killed, so the manager is not left with a dead army as its
        // selection.
        armies->SelectArmy(nullptr);
        world.Kill(army);
    }
}

TEST_F(GlobeArmyMarkersTest, MergeRingPostsTheAdviceEveryFrame) {
    auto own = ArmyOf(kMarkersPlayer, 1);
    auto other = ArmyOf(kMarkersPlayer, 1);
    auto enemy = ArmyOf(kEnemy, 1);
    // No marker is created by hand in this test: the frame pass makes the records of all three
    // armies.
    markers.Update();
    armies->SelectArmy(own);
    // The third argument is the merge target; the other targets stay empty so that no other ring
    // is asked for.
    armies->SetDragTargets(nullptr, nullptr, other, nullptr);
    markers.Update();
    markers.Render();
    markers.Render();
    // The posts follow Render and not Update: one Update and two Render calls since the selection
    // give 2.
    EXPECT_EQ(markers.GetMergeAdvicePosts(), 2);
    // A merge target of another nation draws no ring and posts nothing.
    armies->SetDragTargets(nullptr, nullptr, enemy, nullptr);
    markers.Render();
    EXPECT_EQ(markers.GetMergeAdvicePosts(), 2);
    armies->SelectArmy(nullptr);
}

TEST_F(GlobeArmyMarkersTest, ShownArmyWithoutRecordIsLoggedAndGetsOneNextFrame) {
    auto army = ArmyOf(kMarkersPlayer, 2);
    markers.Render();
    // Render does not make up for a missing record. It logs the army and goes on, and the record
    // comes with the next Update.
    EXPECT_EQ(markers.GetMissingRecordLogs(), 1);
    markers.Update();
    EXPECT_NE(markers.GetMarker(army->GetIdArmy()), nullptr);
    // Its slot emptied: the next frame drops the record.
    const int id = army->GetIdArmy();
    // The id was read beforehand because the record is looked up by id, with the army already
    // gone.
    world.Kill(army);
    markers.Update();
    EXPECT_EQ(markers.GetMarker(id), nullptr);
}

TEST_F(GlobeArmyMarkersTest, EntryArrowsPulse) {
    struct Case {
        std::uint32_t t;
        float alpha;
    };
    // The alpha climbs from 0.5 to 1 in the first 500 ms and falls back in the next 500: 750 gives
    // 1 - 0.25 = 0.75. At 1001 it must be 0.5, while a plain wrap to 1 ms would give 0.501 and
    // fail the tolerance.
    for (const Case c : {Case{0, 0.5f}, Case{250, 0.75f}, Case{500, 1.0f}, Case{750, 0.75f}, Case{1000, 0.5f},
                         Case{1001, 0.5f}})
        EXPECT_NEAR(CMANEntryArrows::PulseAlpha(c.t), c.alpha, 1e-6f) << c.t;

    // The fleet's sea 22 touches sea 20 (the player's) and sea 21 (the enemy's).
    world.Territory(20, kMarkersPlayer, true, {22});
    world.Territory(21, kEnemy, true, {22});
    C_MANTerritory& home = world.Territory(22, kMarkersPlayer, true, {20, 21});
    // These seas are not made by Land, so their centres are set by hand, at opposite poles to keep
    // the two arrows apart.
    CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(20)->SetCenter3DLocation({0.0f, kRadius, 0.0f});
    CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(21)->SetCenter3DLocation({0.0f, -kRadius, 0.0f});
    auto fleet = ArmyOf(kMarkersPlayer, 1, Kind::Naval);
    ASSERT_TRUE(fleet && fleet->IsNavalArmy());
    // ArmyOf put the fleet in territory 1; this call gives it the neighbours of sea 22 instead.
    // Their order is the order of the arrows, so arrow 0 points to sea 20 and arrow 1 to sea 21.
    fleet->UpdateLandNeighbours(&home);
    ASSERT_EQ(fleet->GetLandNeighbours(), (std::vector<std::int32_t>{20, 21}));
    auto land = ArmyOf(kMarkersPlayer, 1);
    // The clock is set before the fan is shown because the pulse counts from that moment: 10800 is
    // 800 ms in, which gives 1 - 0.3 = 0.7.
    services.input.gameMs = 10000;
    // Only a fleet builds the fan.
    markers.ShowEntryArrows(true, land, nullptr);
    EXPECT_EQ(markers.GetEntryArrows()->GetShownCount(), 0);
    markers.ShowEntryArrows(true, fleet, nullptr);
    const CMANEntryArrows& fan = *markers.GetEntryArrows();
    ASSERT_EQ(fan.GetShownCount(), 2);
    EXPECT_EQ(fan.GetArrows()[0]->GetColour(), CMANArrows3D::kGreen);
    EXPECT_EQ(fan.GetArrows()[1]->GetColour(), CMANArrows3D::kRed);
    for (const Case c : {Case{10000, 0.5f}, Case{10500, 1.0f}, Case{10800, 0.7f}, Case{11001, 0.5f}}) {
        services.input.gameMs = c.t;
        markers.Update();
        EXPECT_NEAR(fan.GetArrows()[0]->GetAlpha(), c.alpha, 1e-5f) << c.t;
        // The size stays at half the base size while the alpha changes, so the pulse shows in the
        // alpha alone.
        EXPECT_NEAR(fan.GetArrows()[0]->GetScale().x, fan.GetBaseScales()[0].x * 0.5f, 1e-5f);
    }
    markers.ShowEntryArrows(false, fleet, nullptr);
    EXPECT_EQ(fan.GetShownCount(), 0);
    EXPECT_EQ(fan.GetArrows().size(), 2u);  // kept for the next build
}

TEST_F(GlobeArmyMarkersTest, SpinAngleStaysWrapped) {
    services.input.gameMs = 0;
    // A second Init after the one in SetUp, now with the clock at 0, so that the times below start
    // from there.
    markers.Init();
    // The last step covers 49,000,000 ms in a single Update, so the angle must stay in range after
    // long gaps as well as after short frames.
    for (std::uint64_t ms : {3600u, 7200u, 1000000u, 50000000u}) {
        services.input.gameMs = ms;
        markers.Update();
        EXPECT_GE(markers.GetSpinAngle(), 0.0f);
        EXPECT_LT(markers.GetSpinAngle(), 6.2831855f);
    }
    // Both sides of the range: -0.5 comes up to about 5.783, and 7.0 comes down to about 0.717.
    EXPECT_NEAR(CMANArrows3D::WrapAngle(-0.5f), 6.2831855f - 0.5f, 1e-5f);
    EXPECT_NEAR(CMANArrows3D::WrapAngle(7.0f), 7.0f - 6.2831855f, 1e-5f);
}

TEST_F(GlobeArmyMarkersTest, TheInterfaceManagerOwnsTheMarkers) {
    MANInterfaceManager* ui = MANInterfaceManager::GetInstancePtr();
    EXPECT_FALSE(ui->HasArmyMarkers());
    // The first request creates the set and later ones return the same object, which is why the
    // manager reports none before this line.
    CMANGlobeArmyMarkers& owned = ui->GetArmyMarkers();
    EXPECT_EQ(&owned, &ui->GetArmyMarkers());
    owned.Init();
    EXPECT_GE(owned.GetRingModel(CMANGlobeArmyMarkers::RING_SPY), 0);
    // Takes the owned set with it while the services are still there; the reference must not be
    // used after this.
    MANInterfaceManager::ReleaseInstance();
}

// Logs the changes in the order they arrive. Reading the alpha test leaves no entry but returns
// the value last set, so a pass can look up the state it has to bring back.
class RecordingStates : public IMANMarkerRenderStates {
public:
    std::vector<std::string> log;
    bool alphaTest = false;
    void SetZEnable(bool on) override { log.push_back(on ? "z on" : "z off"); }
    bool GetAlphaTest() const override { return alphaTest; }
    void SetAlphaTest(bool on) override {
        alphaTest = on;
        log.push_back(on ? "alpha on" : "alpha off");
    }
};

TEST_F(GlobeArmyMarkersTest, PassesSetAndRestoreTheirStates) {
    RecordingStates states;
    // The pointer is static and refers to a local object, so it must be cleared before the test
    // returns or later drawing would use a dead object.
    CMANGlobeArmyMarkers::SetRenderStates(&states);
    markers.SetShadowsEnabled(true);
    auto own = ArmyOf(kMarkersPlayer, 1);
    // A second army that stays unselected, because the selected one casts no shadow.
    ArmyOf(kMarkersPlayer, 1);
    markers.Update();
    armies->SelectArmy(own);
    // A value unlike the 0.05 and 1.00 that the passes set, so its return in the log proves that
    // the saved colour was put back.
    services.input.deviceColour[0] = 0.6f;
    services.input.log.clear();
    markers.Render();
    // Shadows: dark ambient, no depth test, alpha test on and back to off; the saved colour back.
    // Rings: white for the selection ring, then dark for the target rings; the colour back.
    EXPECT_EQ(states.log, (std::vector<std::string>{"z off", "alpha on", "z on", "alpha off", "alpha on"}));
    EXPECT_EQ(services.input.log,
              (std::vector<std::string>{"colour 0.05", "colour 0.60", "colour 1.00", "colour 0.05", "colour 0.60"}));
    EXPECT_FLOAT_EQ(services.input.deviceColour[3], 1.0f);
    armies->SelectArmy(nullptr);
    CMANGlobeArmyMarkers::SetRenderStates(nullptr);
}

TEST_F(GlobeArmyMarkersTest, EntryPointsByArmyId) {
    auto army = ArmyOf(kMarkersPlayer, 2);
    markers.CreateArmyMarker(army->GetIdArmy());
    ASSERT_NE(markers.GetMarker(army->GetIdArmy()), nullptr);
    GivePath(*army, {2, 3});
    markers.CreatePathMarkers(army->GetIdArmy(), true);
    EXPECT_EQ(Record(*army).pathMarkers.size(), 2u);
    // Advances this one army: its second leg goes from number 2 to 1, as in a turn advance.
    markers.AdvanceArmyPathMarkers(army->GetIdArmy());
    EXPECT_EQ(Record(*army).pathMarkers[1]->GetNumber(), 1);
    // Ids without an army, or outside the slots, do nothing.
    for (int id : {-1, 1999, 2000, 5000}) {
        markers.CreateArmyMarker(id);
        markers.CreatePathMarkers(id, false);
        markers.AdvanceArmyPathMarkers(id);
        markers.ShowEntryArrows(true, id, -1);
        markers.DestroyArmyMarker(id);
        markers.SetArmyOpacity(id, 0.5f);
        EXPECT_EQ(markers.GetMarker(id), nullptr);
    }
    markers.SetArmyOpacity(army->GetIdArmy(), 0.25f);
    // The army has two units, so pip 3 is not drawn; the opacity must reach it all the same, and
    // the last of the five insignia too.
    EXPECT_FLOAT_EQ(services.models.instances[Record(*army).pips[3]].alpha, 0.25f);
    EXPECT_FLOAT_EQ(services.models.instances[Record(*army).insignia[4]].alpha, 0.25f);
    markers.DestroyArmyMarker(army->GetIdArmy());
    EXPECT_EQ(markers.GetMarker(army->GetIdArmy()), nullptr);
}

TEST_F(GlobeArmyMarkersTest, ReleaseLeavesNoInstance) {
    auto army = ArmyOf(kMarkersPlayer, 3);
    markers.CreateArmyMarker(army);
    GivePath(*army, {2, 3});
    markers.CreatePathMarkers(army, true);
    markers.Update();
    markers.Release();
    // Only the army's own leader model stays.
    EXPECT_EQ(services.models.instances.size(), 1u);
    EXPECT_EQ(markers.GetMarker(army->GetIdArmy()), nullptr);
    // After the release the shadow lookup gives -1, the sign that no model is loaded, instead of
    // the id of a destroyed instance.
    EXPECT_EQ(markers.GetShadowModel(0), -1);
}

}  // namespace
