// The battle's debris: the pool and its slot search, the groups and their models, throwing,
// flight, bounces, rest, fading, blasts and the pieces that break or explode.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "Comun/PhysicElementGroups.h"
#include "Engine/Scene/DynamicObject.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Services/GameTimer.h"

namespace {

// Time in these tests comes from this counter alone, in milliseconds. SetUp puts it at 100000 and
// Frame moves it on, so a wait of seconds costs no real time.
DWORD g_debrisClock = 0;
DWORD DebrisClock() { return g_debrisClock; }

// The world the debris sees: a ground of our own, water when asked, and a note of what it starts.
class DebrisWorld : public IRTSPhysicElementServices {
public:
    // With no function set the ground is flat at height 0, which the bounce and blast tests rely
    // on.
    float GetGroundHeight(float x, float z) override { return ground ? ground(x, z) : 0.0f; }
    bool GetWaterLevel(float& level) override {
        level = water;
        return hasWater;
    }
    // There is no scene behind this world, so the piece is handed a null one and the call leaves
    // its mark in the count.
    korvex::ISceneManager* AddToScene(CDynamicObject*) override {
        ++added;
        return nullptr;
    }
    void RemoveFromScene(CDynamicObject*, korvex::ISceneManager*) override { ++removed; }
    void Splash(const vector3<float>& p) override { splashes.push_back(p); }
    void PlaySound3D(int sound, const vector3<float>&) override { sounds.push_back(sound); }
    // With blastOnExplosion set this calls back into the manager that raised the explosion, so an
    // exploding piece also exercises a blast that comes from inside Update.
    void Explode(const vector3<float>& p, int kind) override {
        explosions.push_back(p);
        kinds.push_back(kind);
        // As the battle's explosions do: the blast reaches the debris.
        if (blastOnExplosion) CRTSPhysicElementsManager::GetInstancePtr()->ApplyBlast(p, 15.0f, 100.0f);
    }
    // Handles count up from 100, so they differ from each other and from -1, the value a piece
    // without a trail reports.
    std::int32_t StartTrail(const vector3<float>&) override { return nextTrail++; }
    void EndEffect(std::int32_t handle, std::int32_t fadeMs) override { ended.push_back({handle, fadeMs}); }

    std::function<float(float, float)> ground;
    bool hasWater = false;
    float water = 0.0f;
    bool blastOnExplosion = true;
    int added = 0, removed = 0;
    std::vector<vector3<float>> splashes, explosions;
    std::vector<int> sounds, kinds;
    std::int32_t nextTrail = 100;
    // Pairs of effect handle and fade time in ms, in the order the effects were ended.
    std::vector<std::pair<std::int32_t, std::int32_t>> ended;
};

// A box model of the given size about its origin.
std::unique_ptr<CDynamicObject> DebrisBox(vector3<float> size, int seed = 5) {
    objmantest::ObjmanNode root{"Piece", {}, {}, {{"Body", size * -0.5f, size * 0.5f, {}}}};
    return objmantest::ObjmanBuild(root, seed);
}

// Gives every test a fresh manager, a DebrisWorld in place of the battle and a clock that stands
// still until Frame moves it. A test sets up pieces through the helpers, steps them with Frame and
// reads the outcome from the pool or from world's records.
class PhysicElementsTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        // The test clock goes in before InitGameTimer, so the timer takes its start from 100000
        // and not from the system's time.
        Platform::SetTimeSourceForTesting(&DebrisClock);
        g_debrisClock = 100000;
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        UpdateGameTimer();
        // An instance left by earlier code is dropped first, so the pool, the groups and the last
        // slot used start from nothing.
        CRTSPhysicElementsManager::ReleaseInstance();
        CRTSPhysicElementsManager::SetServices(&world);
        debris = CRTSPhysicElementsManager::GetInstancePtr();
    }
    void TearDown() override {
        // The manager goes while world is still its service, and the service pointer is cleared
        // after that. world is a member of the fixture and dies with it, so the static pointer
        // must not outlive the test.
        CRTSPhysicElementsManager::ReleaseInstance();
        CRTSPhysicElementsManager::SetServices(nullptr);
        SetTimeContext(TIME_CONTEXT_MENUS);
        Platform::SetTimeSourceForTesting(nullptr);
        ObjectManagerFixture::TearDown();
    }
    // One frame of ms on the battle clock, then the debris step.
    void Frame(DWORD ms = 100) {
        // Clock and timer move before the step, so the battle time that Update sees has advanced
        // by the same ms it is given. Rest and fade times are compared with that clock.
        g_debrisClock += ms;
        UpdateGameTimer();
        debris->Update(ms);
    }
    static std::uint32_t BattleNow() { return static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)); }
    // Writes the group's table with one entry for each id, in the order given. Duplicates and ids
    // out of range go in as they are, so the loader has to deal with them.
    void WriteGroup(int group, const std::vector<int>& models) {
        std::string text = "<?xml version=\"1.0\"?>\n<pelements>\n";
        for (int m : models) text += "  <pelement_id id=\"" + std::to_string(m) + "\"/>\n";
        text += "</pelements>\n";
        std::string path = physicgroups::GroupFilePath(group);
        // The group path comes with backslashes. They are turned round before writing, since on a
        // system that doesn't separate folders with them they would become part of the file name.
        for (char& c : path)
            if (c == '\\') c = '/';
        Write(path, text);
    }
    void WritePiece(int model, vector3<float> size) {
        // The model number is padded to four digits: model 10 becomes Pe0010.e3d and 600 becomes
        // Pe0600.e3d. The longest path used here is far below 64 characters.
        char path[64];
        std::snprintf(path, sizeof path, "RTS/Models/PhysicElements/Pe%04d.e3d", model);
        WriteModel(path, "pe" + std::to_string(model), size * -0.5f, size * 0.5f);
    }
    // Init without the files: the pool only, and prototypes of our own.
    void InitWithoutFiles() {
        // The flag stays off after this call, so a test that wants its group tables read sets it
        // to true again before LoadGroups.
        C_Config::GetInstancePtr()->LOAD_PHYSIC_ELEMENTS = false;
        debris->Init();
    }
    // Returns the slot taken, or -1 when no piece was made. State 1 is a flying piece and 0 a
    // lying one.
    int SpawnBox(int model, vector3<float> at, vector3<float> size = {0.4f, 0.4f, 0.4f}, int state = 1) {
        return debris->Spawn(DebrisBox(size), model, at.x, at.y, at.z, false, state);
    }
    // Lists the pieces in use in slot order. The pointers lead into the pool itself, so a later
    // Clear or Release changes what they show.
    std::vector<const CRTSPhysicElement*> Active() const {
        std::vector<const CRTSPhysicElement*> list;
        for (int s = 0; s < CRTSPhysicElementsManager::kPoolSize; ++s)
            if (const CRTSPhysicElement* e = debris->GetElement(s); e && !e->IsFree()) list.push_back(e);
        return list;
    }

    DebrisWorld world;
    CRTSPhysicElementsManager* debris = nullptr;
};

// ---- The pool

TEST_F(PhysicElementsTest, ThePoolOf2000WrapsAndNeverSearchesTwiceRound) {
    InitWithoutFiles();
    EXPECT_EQ(debris->GetActiveCount(), 0);
    EXPECT_EQ(SpawnBox(3, {1, 1, 1}), 0) << "the first search starts at slot 0";
    debris->SetLastSlot(1999);
    EXPECT_EQ(SpawnBox(3, {1, 1, 1}), 1) << "after slot 1999 the search starts at 0 again; 0 is taken";
    // Slots 2 to 1999 fill in order, which leaves 1999 as the last slot used. The checks below
    // depend on that.
    for (int i = 2; i < CRTSPhysicElementsManager::kPoolSize; ++i) ASSERT_EQ(SpawnBox(3, {1, 1, 1}), i);
    EXPECT_EQ(debris->GetActiveCount(), 2000);
    EXPECT_EQ(SpawnBox(3, {1, 1, 1}), -1) << "a full pool makes nothing";
    // The last slot used is never taken again at once, even when it is the only free one.
    debris->GetElement(1999)->Release(world);
    // Releasing a piece doesn't move the last slot. The next search starts at 0 and ends at 1998,
    // just short of the one free slot, so it finds nothing.
    EXPECT_EQ(debris->GetLastSlot(), 1999);
    EXPECT_EQ(SpawnBox(3, {1, 1, 1}), -1);
    debris->GetElement(700)->Release(world);
    // Taking 700 makes it the last slot used, so the next search runs from 701 and now reaches
    // 1999.
    EXPECT_EQ(SpawnBox(3, {1, 1, 1}), 700);
    EXPECT_EQ(SpawnBox(3, {1, 1, 1}), 1999);
    // No object and no prototype: nothing.
    debris->GetElement(5)->Release(world);
    // Slot 5 has just been freed, so the -1 here and below comes from the arguments and not from a
    // full pool.
    EXPECT_EQ(debris->Spawn(nullptr, 3, 0, 0, 0, false, 1), -1);
    EXPECT_EQ(debris->Spawn(DebrisBox({1, 1, 1}), 3, NAN, 0, 0, false, 1), -1) << "no piece at no place";
}

TEST_F(PhysicElementsTest, WithoutLoadPhysicElementsNothingIsLoadedOrThrownButAGivenObjectStillFlies) {
    // The table and the model are on disk, so the empty group and the null prototype below come
    // from the switch and not from absent files.
    WriteGroup(40, {10});
    WritePiece(10, {0.4f, 0.4f, 0.4f});
    InitWithoutFiles();
    EXPECT_TRUE(debris->GetGroup(40).empty());
    EXPECT_EQ(debris->GetPrototype(10), nullptr);
    debris->CreateElements(5, 40, {10, 5, 10}, {0, 1, 0}, 1.0f, 10.0f, 1.0f, 0);
    debris->CreateGroupElements(40, {10, 5, 10}, {1, 1, 0}, 10.0f, 1.0f, false, false);
    EXPECT_EQ(debris->GetActiveCount(), 0);
    // The 5 is the number asked of CreateElements. The group throw after it leaves the count as it
    // was.
    EXPECT_EQ(debris->GetElementCount(), 5) << "what was asked is still noted";
    const int slot = SpawnBox(10, {10, 5, 10});
    ASSERT_GE(slot, 0);
    EXPECT_EQ(world.added, 1);
    Frame();
    EXPECT_LT(debris->GetElement(slot)->GetPosition().y, 5.0f) << "it falls";
}

TEST_F(PhysicElementsTest, GroupsLoadTheCommonOnesAndTheRequestedWithTheirModelsOnce) {
    // The table mixes good and bad ids: 10 twice, 600, and then -1 and 1001, which lie outside
    // 0..1000. The duplicate must survive the load and the two outside must be dropped.
    WriteGroup(40, {10, 600, 10, -1, 1001});
    WriteGroup(46, {11});
    WriteGroup(5, {12});   // requested
    WriteGroup(6, {13});   // not requested: not read
    for (int m : {10, 11, 12, 13}) WritePiece(m, {0.4f, 0.4f, 0.4f});
    WritePiece(600, {1, 1, 1});
    C_Config::GetInstancePtr()->LOAD_PHYSIC_ELEMENTS = true;
    debris->RequestGroup(5);
    // Groups run from 0 to 81, so 82 and -1 are the nearest numbers outside at either end. Neither
    // may enter the list of requests.
    debris->RequestGroup(82);
    debris->RequestGroup(-1);
    debris->Init();
    EXPECT_EQ(debris->GetGroup(40), (std::vector<std::int32_t>{10, 600, 10}));
    EXPECT_EQ(debris->GetGroup(46), (std::vector<std::int32_t>{11}));
    EXPECT_EQ(debris->GetGroup(5), (std::vector<std::int32_t>{12}));
    EXPECT_TRUE(debris->GetGroup(6).empty());
    EXPECT_EQ(debris->GetRequestedGroups(), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(debris->GetGroupFileName(40), "pe010600");
    EXPECT_EQ(debris->GetGroupFileName(5), "pe000006");
    EXPECT_NE(debris->GetPrototype(600), nullptr);
    EXPECT_EQ(debris->GetPrototype(13), nullptr);
    const std::string log = LogText();
    EXPECT_NE(log.find("Debris group 82 outside 0..81"), std::string::npos) << log;
    EXPECT_NE(log.find("Debris model 1001 of group pe010600 outside 0..1000"), std::string::npos) << log;
    // A missing model file is no prototype; its pieces are not thrown.
    WriteGroup(41, {14});
    // Clear empties the groups, so the Init after it reads the tables again and finds the newly
    // written group 41, which nobody requested.
    debris->Clear();
    debris->Init();
    EXPECT_EQ(debris->GetGroup(41), (std::vector<std::int32_t>{14}));
    EXPECT_EQ(debris->GetPrototype(14), nullptr);
    debris->CreateElements(3, 41, {5, 5, 5}, {0, 1, 0}, 0.0f, 5.0f, 0.0f, 0);
    EXPECT_EQ(debris->GetActiveCount(), 0);
    // A thrown piece is a clone of the model in the scene.
    debris->CreateElements(1, 46, {5, 5, 5}, {0, 1, 0}, 0.0f, 5.0f, 0.0f, 0);
    ASSERT_EQ(Active().size(), 1u);
    EXPECT_EQ(Active()[0]->GetModel(), 11);
    // The piece must own a copy: sharing the prototype's object would make all pieces of one model
    // move and fade together.
    EXPECT_NE(Active()[0]->GetObject(), debris->GetPrototype(11));
    // The box is 0.4 wide and centred on its origin, so its upper corner lies at 0.2.
    EXPECT_NEAR(Active()[0]->GetBoxMax().x, 0.2f, 1e-5f);
    // Clear releases the pieces, the models and the groups.
    debris->Clear();
    EXPECT_EQ(debris->GetActiveCount(), 0);
    EXPECT_EQ(debris->GetPrototype(11), nullptr);
    EXPECT_TRUE(debris->GetGroup(46).empty());
}

TEST_F(PhysicElementsTest, MapObjectsAskForTheirTablesGroups) {
    InitWithoutFiles();
    T_BuildingMaster* building = manager->NewBuildingMasterRecord(7);
    ASSERT_NE(building, nullptr);
    building->debrisGroup = 5;
    T_ScenarioElementMaster* element = manager->NewScenarioElementMasterRecord(9);
    ASSERT_NE(element, nullptr);
    element->debrisGroup = 26;
    // The first argument chooses the table: 0 looks the id up among the buildings and 1 among the
    // scenario elements. The group then comes from that record's debrisGroup.
    debris->RequestObjectGroup(0, 7);
    debris->RequestObjectGroup(1, 9);
    debris->RequestObjectGroup(0, 8);  // no record: nothing
    EXPECT_EQ(debris->GetRequestedGroups(), (std::vector<std::int32_t>{5, 26}));
}

// ---- Throwing

TEST_F(PhysicElementsTest, ACone0ThrowsEveryPieceExactlyAlongTheDirectionAndConePiSpreadsOverAHalfSphere) {
    InitWithoutFiles();
    debris->SetPrototype(10, DebrisBox({0.3f, 0.3f, 0.3f}));
    // Group 40 by hand: the common group holds one model.
    WriteGroup(40, {10});
    C_Config::GetInstancePtr()->LOAD_PHYSIC_ELEMENTS = true;
    debris->LoadGroups();
    // The prototype is handed over after the load, as this test writes no model file that
    // LoadGroups could read for model 10.
    debris->SetPrototype(10, DebrisBox({0.3f, 0.3f, 0.3f}));
    vector3<float> d{1.0f, 2.0f, -0.5f};
    Normalize(d, vector3<float>{});
    debris->CreateElements(20, 40, {30, 10, 30}, {1.0f, 2.0f, -0.5f}, 0.0f, 10.0f, 0.0f, 0);
    ASSERT_EQ(Active().size(), 20u);
    std::set<float> speeds;
    for (const CRTSPhysicElement* e : Active()) {
        vector3<float> v = e->GetVelocity();
        const float speed = v.Length();
        // Each piece draws its own speed from half to one and a half times the one asked: 10 gives
        // 5 up to, but not including, 15.
        EXPECT_GE(speed, 5.0f);
        EXPECT_LT(speed, 15.0f);
        speeds.insert(speed);
        v = v / speed;
        EXPECT_NEAR(v.x, d.x, 1e-6f);
        EXPECT_NEAR(v.y, d.y, 1e-6f);
        EXPECT_NEAR(v.z, d.z, 1e-6f);
        EXPECT_EQ(e->GetPosition(), (vector3<float>{30, 10, 30})) << "radius 0 throws from the origin";
    }
    EXPECT_GT(speeds.size(), 10u) << "the speeds differ";
    // Clear drops the prototypes and the groups along with the pieces, so both have to be put back
    // before the second throw.
    debris->Clear();
    debris->LoadGroups();
    debris->SetPrototype(10, DebrisBox({0.3f, 0.3f, 0.3f}));
    // A cone of pi is the full opening angle, so a piece may leave up to 90 degrees from straight
    // up and its vertical part never falls below 0.
    debris->CreateElements(200, 40, {30, 10, 30}, {0, 1, 0}, 3.1415927f, 10.0f, 2.0f, 1);
    ASSERT_EQ(Active().size(), 200u);
    float lowest = 1.0f;
    for (const CRTSPhysicElement* e : Active()) {
        vector3<float> v = e->GetVelocity();
        v = v / v.Length();
        lowest = std::min(lowest, v.y);
        EXPECT_GE(v.y, -1e-6f) << "a half-sphere over the direction";
        EXPECT_EQ(e->GetPosition().y, 10.0f) << "a flat throw stays at the origin's height";
        const float r = std::hypot(e->GetPosition().x - 30.0f, e->GetPosition().z - 30.0f);
        // The throw radius is where the pieces start: on a circle 2 around the origin, not
        // scattered inside it.
        EXPECT_NEAR(r, 2.0f, 1e-4f);
        EXPECT_NE(e->GetSpinAxis().Length(), 0.0f);
    }
    // A vertical part below 0.2 means more than 78 degrees away from straight up. At least one of
    // the 200 draws has to get that far.
    EXPECT_LT(lowest, 0.2f) << "some pieces go out almost sideways";
}

TEST_F(PhysicElementsTest, AGroupThrowsEachOfItsPiecesOnceWithTrailsUnlessAskedNot) {
    InitWithoutFiles();
    WriteGroup(40, {10, 11, 12});
    C_Config::GetInstancePtr()->LOAD_PHYSIC_ELEMENTS = true;
    debris->LoadGroups();
    for (int m : {10, 11, 12}) debris->SetPrototype(m, DebrisBox({0.3f, 0.3f, 0.3f}));
    debris->CreateGroupElements(40, {20, 5, 20}, {1, 0, 0}, 8.0f, 1.5f, true, false);
    const auto pieces = Active();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0]->GetModel(), 10);
    EXPECT_EQ(pieces[1]->GetModel(), 11);
    EXPECT_EQ(pieces[2]->GetModel(), 12);
    EXPECT_EQ(pieces[0]->GetPosition(), (vector3<float>{20, 5, 20})) << "the first piece has no offset";
    for (const CRTSPhysicElement* e : pieces) {
        EXPECT_EQ(e->GetPosition().y, 5.0f);
        EXPECT_NE(e->GetEffect(), -1) << "a smoke trail";
        EXPECT_GT(e->GetVelocity().x, 0.0f);
        EXPECT_EQ(e->GetVelocity().y, 0.0f);
        EXPECT_LE(std::fabs(e->GetSpinSpeed()), 1.0f);
    }
    debris->CreateGroupElements(40, {20, 5, 20}, {0, 1, 0}, 8.0f, 1.5f, false, true);
    // The first three pieces still hold slots 0 to 2, since nothing was stepped or cleared. Slots
    // from 3 up therefore belong to the second throw.
    EXPECT_EQ(Active().size(), 6u);
    for (const CRTSPhysicElement* e : Active())
        if (e->GetSlot() >= 3) { EXPECT_EQ(e->GetEffect(), -1); }
}

// ---- Flight

TEST_F(PhysicElementsTest, APieceKeepsItsShareOfSpeedPerBounce) {
    InitWithoutFiles();
    const struct {
        int model;
        vector3<float> size;
        float keeps;
    } cases[] = {
        {600, {0.4f, 0.4f, 0.4f}, 0.8f},          // unit pieces: 80 %
        {10, {2.0f, 0.2f, 0.4f}, 1.0f / 2.75f},   // r capped at 0.6
        {11, {0.4f, 0.2f, 0.2f}, 1.0f / 2.25f},   // r 0.2
    };
    for (const auto& c : cases) {
        const int slot = SpawnBox(c.model, {10, 0.5f, 10}, c.size);
        ASSERT_GE(slot, 0);
        ASSERT_TRUE(debris->SetMotion(slot, {4, -20, 0}, {0, 3, 0}, 2.0f));
        // At 20 down, 100 ms carry the piece about 2 below its start at 0.5, so it passes the
        // ground at 0 and bounces within this one step.
        Frame(100);
        const CRTSPhysicElement* e = debris->GetElement(slot);
        // After the step's gravity the flip divides the fall by the weight 2.5.
        const vector3<float> flipped{4.0f, (20.0f + 0.98f) / 2.5f, 0.0f};
        // For model 600 the fall of 20.98 is divided by 2.5 to 8.392 upward, and 80 % of it leaves
        // 6.71. The sideways 4 isn't divided by the weight and becomes 3.2.
        EXPECT_NEAR(e->GetVelocity().x, flipped.x * c.keeps, 1e-4f) << c.model;
        EXPECT_NEAR(e->GetVelocity().y, flipped.y * c.keeps, 1e-4f) << c.model;
        // The clearance is half the longest side, at most 0.6: the 2.0 long piece gets 0.6 and the
        // 0.4 long one 0.2. Models from 500 up get 0.05 whatever their size.
        const float clearance = c.model >= 500 ? 0.05f : std::min(0.5f * std::max({c.size.x, c.size.y, c.size.z}), 0.6f);
        EXPECT_NEAR(e->GetPosition().y, clearance + 0.1f, 1e-5f) << c.model;
        // The new spin is the speed after the bounce divided by the spin before it, which was 2.
        // For model 600 that is 7.44 / 2, about 3.72.
        EXPECT_NEAR(e->GetSpinSpeed(), e->GetVelocity().Length() / 2.0f, 1e-4f) << c.model;
        EXPECT_EQ(e->GetState(), 1) << "still flying";
        debris->GetElement(slot)->Release(world);
    }
    // A bounce without spin keeps it without spin: no division by 0.
    const int still = SpawnBox(600, {10, 0.5f, 10});
    ASSERT_TRUE(debris->SetMotion(still, {4, -20, 0}, {0, 1, 0}, 0.0f));
    Frame(100);
    EXPECT_EQ(debris->GetElement(still)->GetSpinSpeed(), 0.0f);
    EXPECT_TRUE(std::isfinite(debris->GetElement(still)->GetVelocity().Length()));
}

TEST_F(PhysicElementsTest, ASlowLowPieceLiesDownSettlesOnTheSlopeFadesAndIsGone) {
    InitWithoutFiles();
    // A slope rising along x.
    world.ground = [](float x, float) { return 0.25f * x; };
    // The ground at x = 8 is 2.0 high, so the piece starts 0.4 above it at a speed of 0.2. Both
    // are under the limits for lying down, and the first step puts it to rest.
    const int slot = SpawnBox(10, {8, 2.4f, 8}, {0.8f, 0.2f, 0.4f});
    ASSERT_TRUE(debris->SetMotion(slot, {0.2f, 0, 0}, {0, 1, 0}, 3.0f));
    Frame(50);
    const CRTSPhysicElement* e = debris->GetElement(slot);
    ASSERT_EQ(e->GetState(), 0) << "slower than 1, lower than 1";
    EXPECT_EQ(e->GetSpinSpeed(), 0.0f);
    const std::uint32_t restTime = e->GetRestTime();
    Frame(50);
    EXPECT_TRUE(e->IsRestPoseDone());
    // The target's up axis is the slope's normal.
    {
        CDynamicObject probe;
        // The probe has no turn of its own, so after SetRotation the second row of its world
        // matrix is the up axis of the target orientation.
        probe.SetAffineParts(T_AffineParts{});
        probe.SetRotation(e->GetTargetOrientation());
        const T_Matrix44& m = probe.GetWorldMatrix();
        // Ground that rises by 0.25 per unit of x has the normal (-0.25, 1, 0), about (-0.243,
        // 0.970, 0) once normalised.
        vector3<float> n{-0.25f, 1.0f, 0.0f};
        Normalize(n, vector3<float>{});
        EXPECT_NEAR(m.m21, n.x, 1e-3f);
        EXPECT_NEAR(m.m22, n.y, 1e-3f);
        EXPECT_NEAR(m.m23, n.z, 1e-3f);
    }
    // Three seconds are enough to finish settling and still less than the 4000 ms of rest, so the
    // fade can't have begun when the pose is checked.
    for (int i = 0; i < 30; ++i) Frame(100);
    // Settled: its lowest corner sinks a little into the ground under it.
    vector3<float> corners[8];
    e->GetCorners(corners);
    int low = 0;
    for (int i = 1; i < 8; ++i)
        if (corners[i].y < corners[low].y) low = i;
    // The ground is taken under the lowest corner, not under the centre. On a slope the two
    // heights differ.
    const float ground = 0.25f * corners[low].x;
    EXPECT_NEAR(e->GetPosition().y, e->GetRestHeight(), 1e-4f);
    EXPECT_LT(corners[low].y, ground + 0.01f);
    EXPECT_GT(corners[low].y, ground - 0.1f);
    EXPECT_FALSE(e->IsFading());
    // It lies 4000 ms, then fades for four seconds, at half alpha once below 0.3.
    while (!e->IsFading()) Frame(100);
    // The fade starts with the first step that finds more than 4000 ms gone. Steps of 100 ms can
    // overshoot that by no more than 100.
    EXPECT_GT(e->GetFadeStart() - restTime, 4000u);
    EXPECT_LE(e->GetFadeStart() - restTime, 4100u);
    const std::uint32_t fadeStart = e->GetFadeStart();
    EXPECT_EQ(e->GetObject()->GetOpacity(), 1.0f);
    Frame(100);
    // The fade takes 4000 ms, so 100 ms take away 0.025 and leave 0.975.
    EXPECT_NEAR(e->GetObject()->GetOpacity(), 1.0f - 0.1f * 0.25f, 1e-5f);
    while (BattleNow() - fadeStart < 3000u) Frame(100);
    // At 3000 ms the plain fade gives 0.25. That is below 0.3, so it is halved and the piece shows
    // 0.125.
    const float late = 1.0f - static_cast<float>(BattleNow() - fadeStart) * 0.00025f;
    EXPECT_NEAR(e->GetObject()->GetOpacity(), late * 0.5f, 1e-5f);
    while (BattleNow() - fadeStart < 4000u) Frame(100);
    // The loop may stop at exactly 4000 ms. One more step takes the fade clearly past its end,
    // when the slot is given back.
    Frame(100);
    EXPECT_TRUE(e->IsFree());
    EXPECT_EQ(world.removed, 1);
}

TEST_F(PhysicElementsTest, APieceFallingIntoWaterSplashes) {
    InitWithoutFiles();
    world.hasWater = true;
    world.water = 1.0f;
    // The bottom is far below the water, so the piece can't bounce in this test and what it sets
    // off comes from crossing the surface.
    world.ground = [](float, float) { return -5.0f; };
    const int slot = SpawnBox(10, {10, 1.2f, 10});
    debris->GetElement(slot)->SetEffect(42);
    // Falling at 5, it drops a little over 0.5 in 100 ms: from 1.2 to about 0.7, through the
    // surface at 1.0 in a single step.
    ASSERT_TRUE(debris->SetMotion(slot, {0, -5, 0}, {0, 1, 0}, 1.0f));
    Frame(100);
    ASSERT_EQ(world.splashes.size(), 1u);
    // The splash is placed on the surface, not at the height the piece has reached by then.
    EXPECT_EQ(world.splashes[0].y, 1.0f);
    ASSERT_EQ(world.sounds.size(), 1u);
    EXPECT_GE(world.sounds[0], 50);
    EXPECT_LE(world.sounds[0], 52);
    ASSERT_FALSE(world.ended.empty());
    EXPECT_EQ(world.ended.back(), (std::pair<std::int32_t, std::int32_t>{42, 300}));
    Frame(100);
    EXPECT_EQ(world.splashes.size(), 1u) << "once, when it crosses";
}

// ---- Blasts

TEST_F(PhysicElementsTest, Model36WithinSixBreaksIntoFiveToTenPiecesOfGroup46AndFartherIsLeftAlone) {
    InitWithoutFiles();
    // The group holds model 36 itself beside 20, so a broken crate may throw new crates.
    WriteGroup(46, {36, 20});
    C_Config::GetInstancePtr()->LOAD_PHYSIC_ELEMENTS = true;
    debris->LoadGroups();
    debris->SetPrototype(36, DebrisBox({0.5f, 0.5f, 0.5f}));
    debris->SetPrototype(20, DebrisBox({0.2f, 0.2f, 0.2f}));
    const struct {
        float distance;
        bool breaks;
    } cases[] = {{4.0f, true}, {5.99f, true}, {6.0f, false}, {7.0f, false}};
    for (const auto& c : cases) {
        // Each distance starts from an empty pool, so pieces of an earlier break aren't counted.
        // Groups and prototypes go with Clear and are set again.
        debris->Clear();
        debris->LoadGroups();
        debris->SetPrototype(36, DebrisBox({0.5f, 0.5f, 0.5f}));
        debris->SetPrototype(20, DebrisBox({0.2f, 0.2f, 0.2f}));
        // With no object given, Spawn takes the prototype of model 36. The offset is along x
        // alone, so c.distance is the full distance to the blast.
        const int slot = debris->Spawn(nullptr, 36, 20.0f + c.distance, 0.25f, 20.0f, false, 0);
        ASSERT_GE(slot, 0);
        debris->ApplyBlast({20, 0.25f, 20}, 15.0f, 100.0f);
        const auto pieces = Active();
        if (c.breaks) {
            EXPECT_TRUE(debris->GetElement(slot)->IsFree()) << c.distance;
            EXPECT_GE(pieces.size(), 5u) << c.distance;
            EXPECT_LE(pieces.size(), 10u) << c.distance;
            for (const CRTSPhysicElement* e : pieces) {
                EXPECT_TRUE(e->GetModel() == 36 || e->GetModel() == 20);
                EXPECT_EQ(e->GetState(), 1);
                EXPECT_EQ(e->GetPosition().y, 0.25f) << "a flat throw";
            }
        } else {
            ASSERT_EQ(pieces.size(), 1u) << c.distance;
            EXPECT_EQ(pieces[0]->GetState(), 0) << "model 36 is never pushed";
            EXPECT_EQ(pieces[0]->GetVelocity(), (vector3<float>{})) << c.distance;
        }
    }
}

TEST_F(PhysicElementsTest, ABlastThrowsNearPiecesUpwardAndNeverFasterThan15) {
    InitWithoutFiles();
    // Three distances from the blast at x = 10: this one lies 3 away, the next flies 0.5 away, and
    // the last lies 20 away, outside the radius of 15.
    const int lying = SpawnBox(10, {13, 0.2f, 10}, {0.4f, 0.4f, 0.4f}, 0);
    const int near = SpawnBox(10, {10.5f, 0.2f, 10}, {0.4f, 0.4f, 0.4f}, 1);
    ASSERT_TRUE(debris->SetMotion(near, {10, 0, 0}, {0, 1, 0}, 1.0f));
    const int far = SpawnBox(10, {30, 0.2f, 10}, {0.4f, 0.4f, 0.4f}, 0);
    debris->ApplyBlast({10, 0.2f, 10}, 15.0f, 100.0f);
    const CRTSPhysicElement* l = debris->GetElement(lying);
    EXPECT_EQ(l->GetState(), 1);
    EXPECT_GT(l->GetVelocity().y, 0.0f) << "it leaves the ground upward";
    EXPECT_GT(l->GetVelocity().x, 0.0f);
    // Direction (1, y, 0) with y in [1, 3) normalised, strength 7 x 1.5 x [0.8, 1.2).
    const float slope = l->GetVelocity().y / l->GetVelocity().x;
    // Normalising doesn't change the ratio of y to x, so the slope is the random y itself and can
    // be checked against its range.
    EXPECT_GE(slope, 1.0f);
    EXPECT_LT(slope, 3.0f);
    EXPECT_LE(debris->GetElement(near)->GetVelocity().Length(), 15.0f + 1e-4f);
    EXPECT_NEAR(debris->GetElement(near)->GetVelocity().Length(), 15.0f, 1e-4f) << "10 + (10 - 0.5) x 1.5 x 0.8 is over 15";
    EXPECT_LE(std::fabs(debris->GetElement(near)->GetSpinSpeed()), 5.0f);
    EXPECT_EQ(debris->GetElement(far)->GetState(), 0);
    // A fading piece is left alone.
    const int fading = SpawnBox(10, {11, 0.2f, 10}, {0.4f, 0.4f, 0.4f}, 0);
    // The fade is begun by hand to skip the rest of 4000 ms. At 1 from the blast a piece that
    // wasn't fading would be thrown, so staying in state 0 shows the rule.
    debris->GetElement(fading)->BeginFade(GetContextTime(TIME_CONTEXT_BATTLE), world);
    debris->ApplyBlast({10, 0.2f, 10}, 15.0f, 100.0f);
    EXPECT_EQ(debris->GetElement(fading)->GetState(), 0);
}

TEST_F(PhysicElementsTest, ABlastBreaksOnlyThePiecesItFindsNotThoseItThrows) {
    InitWithoutFiles();
    // Model 36 breaks into more of itself.
    WriteGroup(46, {36});
    C_Config::GetInstancePtr()->LOAD_PHYSIC_ELEMENTS = true;
    debris->LoadGroups();
    debris->SetPrototype(36, DebrisBox({0.5f, 0.5f, 0.5f}));
    ASSERT_GE(debris->Spawn(nullptr, 36, 11, 0.25f, 10, false, 0), 0);
    // The new crates start well within 6 of the blast. If it took them in as well, they would
    // break in turn and the count would run past 10.
    debris->ApplyBlast({10, 0.25f, 10}, 15.0f, 100.0f);
    const std::size_t made = Active().size();
    EXPECT_GE(made, 5u);
    EXPECT_LE(made, 10u);
    for (const CRTSPhysicElement* e : Active()) EXPECT_EQ(e->GetModel(), 36);
}

TEST_F(PhysicElementsTest, ExplodingPiecesGoOffAfterTheStepAndTheirBlastReachesTheOthers) {
    InitWithoutFiles();
    WriteGroup(40, {10});
    WriteGroup(50, {11});
    WriteGroup(46, {20});
    C_Config::GetInstancePtr()->LOAD_PHYSIC_ELEMENTS = true;
    const struct {
        int model;
        int pieces;
        int pieceModel;
    } cases[] = {{247, 8, 10}, {248, 5, 11}, {65, 5, 11}};
    // Model 247 throws 8 pieces of group 40, while 248 and 65 throw 5 of group 50. Each group
    // holds one model, so a piece's model tells which group it came from.
    for (const auto& c : cases) {
        debris->Clear();
        debris->LoadGroups();
        debris->SetPrototype(10, DebrisBox({0.2f, 0.2f, 0.2f}));
        debris->SetPrototype(11, DebrisBox({0.2f, 0.2f, 0.2f}));
        debris->SetPrototype(20, DebrisBox({0.2f, 0.2f, 0.2f}));
        world.explosions.clear();
        world.kinds.clear();
        // It lands slowly this frame: lying, it goes off.
        const int bomb = SpawnBox(c.model, {10, 0.5f, 10}, {0.3f, 0.3f, 0.3f});
        // A lying piece in a slot after it: still lying when the bomb's step is over.
        const int neighbour = SpawnBox(10, {12, 0.1f, 10}, {0.2f, 0.2f, 0.2f}, 0);
        // A crate that the blast breaks: its pieces are thrown after the step, not stepped in it.
        const int crate = SpawnBox(36, {10, 0.25f, 11}, {0.5f, 0.5f, 0.5f}, 0);
        // In 20 ms the bomb falls only about 0.004 from 0.5. It is slow and low enough to lie
        // down, and lying is what sets it off.
        Frame(20);
        EXPECT_TRUE(debris->GetElement(crate)->IsFree()) << c.model;
        int splinters = 0;
        for (const CRTSPhysicElement* e : Active())
            if (e->GetModel() == 20) {
                ++splinters;
                // The crate stood at 0.25 and a flat throw keeps that height exactly. One step of
                // gravity would already have lowered the splinters.
                EXPECT_EQ(e->GetPosition().y, 0.25f) << "thrown flat and not yet moved";
            }
        EXPECT_GE(splinters, 5) << c.model;
        EXPECT_LE(splinters, 10) << c.model;
        EXPECT_TRUE(debris->GetElement(bomb)->IsFree()) << c.model;
        ASSERT_EQ(world.explosions.size(), 1u) << c.model;
        EXPECT_EQ(world.kinds[0], 9);
        // The explosion is raised where the bomb lay, just under 0.5, and not at ground level.
        EXPECT_GT(world.explosions[0].y, 0.4f);
        int thrown = 0;
        // The neighbour is left out by its slot, because it is a model 10 like the pieces that 247
        // throws. The crate's splinters are known by model 20.
        for (const CRTSPhysicElement* e : Active())
            if (e->GetSlot() != neighbour && e->GetModel() != 20) {
                ++thrown;
                EXPECT_EQ(e->GetModel(), c.pieceModel) << c.model;
            }
        EXPECT_EQ(thrown, c.pieces) << c.model;
        EXPECT_EQ(debris->GetElement(neighbour)->GetState(), 1) << "the blast found it once the step was over";
        EXPECT_GT(debris->GetElement(neighbour)->GetVelocity().y, 0.0f);
    }
}

TEST_F(PhysicElementsTest, TheBattleStepsTheDebrisEachFrame) {
    InitWithoutFiles();
    const int slot = SpawnBox(10, {10, 20, 10});
    // The debris is stepped through the battle's own Control, not through Frame. At a height of 20
    // the piece meets no ground, so being lower afterwards is plain falling.
    C_RTSControl::GetInstancePtr()->Control(100);
    EXPECT_LT(debris->GetElement(slot)->GetPosition().y, 20.0f);
    C_RTSControl::GetInstancePtr()->Release();
    EXPECT_FALSE(CRTSPhysicElementsManager::IsCreated()) << "the battle's end releases the debris";
    // Release destroyed the instance that debris pointed to, so the member is given a new one and
    // doesn't dangle.
    debris = CRTSPhysicElementsManager::GetInstancePtr();
}

}  // namespace
