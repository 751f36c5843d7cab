// The presentation's unit models: the file a model number reads in and out of the test mode, the
// texture folder, the propellers that turn and the named points collected from a model's tree.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Manager/BattleScene/BattleScene.h"
#include "ManagerBattleScene/BattleSceneFakes.h"
#include "Comun/AffineParts.h"

namespace {

// The position counts from the parent once the node is attached, so expected points are sums along
// the tree.
std::unique_ptr<CDynamicObject> ModelsTestNode(const char* name, const vector3<float>& at) {
    auto node = std::make_unique<CDynamicObject>();
    node->SetName(name);
    node->SetPosition(at);
    return node;
}

// root at (10, 0, 0) > Chasis at (0, 1, 0) > the named dummies; root > Torreta > more dummies.
std::unique_ptr<CDynamicObject> ModelsTestTree(const std::vector<std::string>& underChassis,
                                               const std::vector<std::string>& underTurret) {
    auto root = ModelsTestNode("root", {10.0f, 0.0f, 0.0f});
    auto chassis = ModelsTestNode("Chasis", {0.0f, 1.0f, 0.0f});
    // Runs on from the chassis to the turret, so the z of a dummy is its place in both lists
    // together. After 13 chassis names the first turret name stands at z = 14.
    float offset = 0.0f;
    for (const std::string& name : underChassis) chassis->AddChild(ModelsTestNode(name.c_str(), {0.0f, 0.0f, offset += 1.0f}));
    auto turret = ModelsTestNode("Torreta", {0.0f, 2.0f, 0.0f});
    for (const std::string& name : underTurret) turret->AddChild(ModelsTestNode(name.c_str(), {0.0f, 0.0f, offset += 1.0f}));
    root->AddChild(std::move(chassis));
    root->AddChild(std::move(turret));
    return root;
}

struct ModelsTestScene {
    battlescenefakes::FakeBattleSceneServices services;
    CMANBattleScene scene{&services};

    // The model has to be queued before the load, which hands it out as the new instance. The
    // actor belongs to this struct, so a second call would change the one returned earlier.
    TBattleSceneActor& ActorWith(std::unique_ptr<CDynamicObject> model) {
        services.nextModels.push_back(std::move(model));
        actor.modelInstance = scene.LoadSceneUnitModel(82, 0);
        return actor;
    }
    TBattleSceneActor actor;
};

}  // namespace

TEST(BattleSceneModels, FileLettersFollowTheTestFlagAndTexturesTheQualitySetting) {
    const std::string base = "RTS\\Models\\Units\\unit0082";
    struct Case {
        bool testMode;
        bool lowQuality;
        std::vector<std::string> present;
        std::vector<std::string> asked;
        std::string loaded;
    };
    // The letters are tried as d, c, b in the test mode and as b alone outside it, up to the first
    // file present. With none present the name without a letter is loaded. The quality setting
    // changes the texture folder and leaves the model file alone.
    const std::vector<Case> cases = {
        {true, false, {base + "d.e3d", base + "c.e3d", base + "b.e3d"}, {base + "d.e3d"}, base + "d.e3d"},
        {true, false, {base + "c.e3d", base + "b.e3d"}, {base + "d.e3d", base + "c.e3d"}, base + "c.e3d"},
        {true, true, {base + "b.e3d"}, {base + "d.e3d", base + "c.e3d", base + "b.e3d"}, base + "b.e3d"},
        {true, false, {}, {base + "d.e3d", base + "c.e3d", base + "b.e3d"}, base + ".e3d"},
        // Outside the test mode "d" and "c" are never looked at.
        {false, false, {base + "d.e3d", base + "c.e3d"}, {base + "b.e3d"}, base + ".e3d"},
        {false, true, {base + "d.e3d", base + "b.e3d"}, {base + "b.e3d"}, base + "b.e3d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded + (c.testMode ? " test" : " plain"));
        // A fresh fake per case keeps the logs to one load, which is also why the instance is 0.
        battlescenefakes::FakeBattleSceneServices services;
        services.testMode = c.testMode;
        services.lowQuality = c.lowQuality;
        services.existingFiles.insert(c.present.begin(), c.present.end());
        CMANBattleScene scene(&services);
        const int instance = scene.LoadSceneUnitModel(82, 3);
        // Compares the order too: the search must stop at the first hit, and the plain name is
        // loaded without being asked for.
        EXPECT_EQ(services.askedFiles, c.asked);
        EXPECT_EQ(services.loadedFiles, std::vector<std::string>{c.loaded});
        EXPECT_EQ(services.loadedTextureFolders,
                  std::vector<std::string>{c.lowQuality ? "RTS\\Textures\\Units_Low\\" : "RTS\\Textures\\Units\\"});
        EXPECT_EQ(services.loadedModes, std::vector<int>{2});
        EXPECT_EQ(instance, 0);
        // The packs are opened for the nation and handed back as opened.
        EXPECT_EQ(services.modelLoadNations, std::vector<int>{3});
        EXPECT_EQ(services.modelLoadsEndedWith, std::vector<int>{1});
    }
}

// Valid numbers are 0 to 9999, what four digits can hold. Others are turned away before the packs
// are opened, so no nation is logged either.
TEST(BattleSceneModels, ModelNumbersOutsideFourDigitsLoadNothing) {
    battlescenefakes::FakeBattleSceneServices services;
    CMANBattleScene scene(&services);
    EXPECT_EQ(scene.LoadSceneUnitModel(-1, 0), -1);
    EXPECT_EQ(scene.LoadSceneUnitModel(10000, 0), -1);
    EXPECT_TRUE(services.loadedFiles.empty());
    EXPECT_TRUE(services.modelLoadNations.empty());
    // Dummy names carry two digits, as in "IniDspKan05", so a single digit needs its leading zero.
    EXPECT_EQ(CMANBattleScene::ToText(5), "05");
    EXPECT_EQ(CMANBattleScene::ToText(28), "28");
}

TEST(BattleSceneModels, OnlyThePropellersPresentTurnThreeRadiansAboutTheHeading) {
    struct Case {
        std::vector<std::string> propellers;
    };
    const std::vector<Case> cases = {{{}}, {{"Helice2"}}, {{"Helice0", "Helice1", "Helice2", "Helice3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.propellers.size());
        ModelsTestScene t;
        TBattleSceneActor& actor = t.ActorWith(ModelsTestTree(c.propellers, {"Helice4"}));
        // Length 2 on purpose: the axis has to be normalised, or the quaternion would not come out
        // as a unit turn about +z.
        actor.direction = {0.0f, 0.0f, 2.0f};
        t.scene.SpinPropellers(actor);
        t.scene.SpinPropellers(actor);
        CDynamicObject* model = t.services.GetObject(actor.modelInstance);
        // Goes up to 4 to include Helice4, which hangs under the turret in each case but is in no
        // list, so it must keep the identity (0, 0, 0, 1).
        for (int i = 0; i < 5; ++i) {
            const std::string name = "Helice" + std::to_string(i);
            CDynamicObject* propeller = model->FindChild(name.c_str());
            if (propeller == nullptr) continue;
            const _TQUATERNION q = propeller->GetAffineParts().q;
            const bool turns = std::find(c.propellers.begin(), c.propellers.end(), name) != c.propellers.end();
            // Two updates: 6 radians about +z.
            EXPECT_NEAR(q.x, 0.0f, 1e-6f) << name;
            EXPECT_NEAR(q.y, 0.0f, 1e-6f) << name;
            // A quaternion holds half the angle: two turns of 3 radians make 6, so z is sin 3 and
            // w is cos 3. The turns add up; a second call that set the angle afresh would leave
            // sin 1.5.
            EXPECT_NEAR(q.z, turns ? std::sin(3.0f) : 0.0f, 1e-5f) << name;
            EXPECT_NEAR(q.w, turns ? std::cos(3.0f) : 1.0f, 1e-5f) << name;
        }
    }
}

// The direction is left unset. Normalising a zero vector would divide by zero and put NaN into the
// propeller's rotation, from which later turns could not recover.
TEST(BattleSceneModels, PropellersWithoutAHeadingStayAsTheyAre) {
    ModelsTestScene t;
    TBattleSceneActor& actor = t.ActorWith(ModelsTestTree({"Helice0"}, {}));
    t.scene.SpinPropellers(actor);
    const _TQUATERNION q = t.services.GetObject(actor.modelInstance)->FindChild("Helice0")->GetAffineParts().q;
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_FALSE(std::isnan(q.x));
    // An actor without a model is skipped.
    TBattleSceneActor bare;
    bare.direction = {1.0f, 0.0f, 0.0f};
    t.scene.SpinPropellers(bare);
    t.scene.CollectActorDummies(bare, 1);
    EXPECT_TRUE(bare.gunPoints.empty());
}

// Guns and motors need a start dummy under the chassis and an end partner. Cannons need neither,
// so DspCanon28 under the turret counts, while DspCanon29 is past the last number.
TEST(BattleSceneModels, DummiesNeedTheirEndPartnerAndTheChassisAsParent) {
    ModelsTestScene t;
    // Positions: the chassis dummies at z = 1, 2, ... in order, then the turret's.
    TBattleSceneActor& actor = t.ActorWith(ModelsTestTree(
        {"IniDspMet00", "FinDspMet00", "IniDspMet13", "FinDspMet13", "IniDspMet14", "FinDspMet14", "IniDspKan05",
         "IniDspKan01", "FinDspKan01", "IniMotorIzq0", "FinMotorIzq0", "IniMotorDch0", "DspCanon00"},
        {"IniDspKan03", "FinDspKan03", "FinDspKan05", "IniMotorIzq1", "DspCanon28", "DspCanon29"}));
    // A leftover point that must be gone afterwards: collecting replaces the list instead of
    // adding to it.
    actor.gunPoints.push_back({9.0f, 9.0f, 9.0f});
    t.scene.CollectActorDummies(actor, 0);
    const vector3<float> chassis{10.0f, 1.0f, 0.0f};
    const vector3<float> turret{10.0f, 2.0f, 0.0f};
    // IniDspMet14 is past the 14 numbers and IniDspKan03 hangs under the turret; IniDspKan05 counts,
    // as its end partner exists (where it hangs does not matter).
    const std::vector<vector3<float>> guns = {chassis + vector3<float>{0, 0, 1}, chassis + vector3<float>{0, 0, 3},
                                              chassis + vector3<float>{0, 0, 8}, chassis + vector3<float>{0, 0, 7}};
    // The order is by name and number, not by place in the tree: the Met dummies come first, then
    // Kan01 at z = 8 before Kan05 at z = 7. Exact comparison works because these sums are small
    // whole numbers.
    EXPECT_EQ(actor.gunPoints, guns);
    // One motor is left: IniMotorDch0 and IniMotorIzq1 have no end partner.
    EXPECT_EQ(actor.motorPoints, (std::vector<vector3<float>>{chassis + vector3<float>{0, 0, 10}}));
    EXPECT_EQ(actor.cannonPoints,
              (std::vector<vector3<float>>{chassis + vector3<float>{0, 0, 13}, turret + vector3<float>{0, 0, 18}}));
}

// IniDspKan05 has no end dummy anywhere, so the complete Met02 pair is the one gun, at z = 2.
TEST(BattleSceneModels, AStartDummyWithoutItsEndIsLeftOut) {
    ModelsTestScene t;
    TBattleSceneActor& actor = t.ActorWith(ModelsTestTree({"IniDspKan05", "IniDspMet02", "FinDspMet02"}, {}));
    t.scene.CollectActorDummies(actor, 1);
    EXPECT_EQ(actor.gunPoints, (std::vector<vector3<float>>{{10.0f, 1.0f, 2.0f}}));
    // Under a turret the pair does not count either.
    ModelsTestScene u;
    // Here the end partner exists, so it is the start dummy's parent that rules the pair out.
    TBattleSceneActor& turretActor = u.ActorWith(ModelsTestTree({}, {"IniDspKan05", "FinDspKan05"}));
    u.scene.CollectActorDummies(turretActor, 1);
    EXPECT_TRUE(turretActor.gunPoints.empty());
}
