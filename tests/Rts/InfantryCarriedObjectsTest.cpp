// A soldier's carried objects: which item each slot takes and which items a unit loads, the shared
// masters read once from the game folder with their detail levels, and the clones standing at the
// world place and turn of their bones as the soldier moves and turns, parked when he is hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineScene/SkeletonTestSupport.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/InfantryCarriedObjects.h"
#include "Rts/InfantryUnit.h"

namespace {

using carriedobjects::T_CarriedItem;
using objmantest::ObjectManagerFixture;

// Tests the carried-object rules from the bottom up: plain lookups first, then the shared masters,
// then whole soldiers on a small hand-made skeleton. The unit record gives a soldier's nation and
// weapon, Init turns these into masters read from model files and into clones in his slots, and
// ControlExternalObjects sets each clone on its bone. Model files and records must therefore exist
// before Init runs. The masters are static and outlive a soldier, so the fixture releases them
// after each test.
constexpr int kCarriedRifleman = 100;  // Japan's first soldier: a rifle (item 10), head gear 0

// The soldier's skeleton: a root and the three bones the carried objects and projectiles follow.
std::unique_ptr<CSkeleton> CarriedSoldierSkeleton() {
    // Bones are looked up by name, so these names must match the ones the soldier's code and
    // BoneOf ask for. The root's 3 goes with the three childless bones after it.
    return skeltest::MakeSkeleton(
        {{"Bip01", 3}, {"Bip01 Head", 0}, {"Bip01 Prop1", 0}, {"Bip01 R Finger1", 0}}, "soldier");
}

// World matrices agree up to rounding.
void ExpectSameCarriedMatrix(const T_Matrix44& a, const T_Matrix44& b, const char* what) {
    // Walks the matrix as sixteen consecutive floats from m11, so it relies on T_Matrix44 keeping
    // its elements together without padding.
    const float* pa = &a.m11;
    const float* pb = &b.m11;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(pa[i], pb[i], 1e-4f) << what << " element " << i;
}

class InfantryCarriedObjectsTest : public ObjectManagerFixture {
protected:
    // Soldiers go first, while the masters, the weapon record and the fixture's scene still exist.
    // Masters left loaded would reach the next test, whose checks that nothing was read would then
    // fail.
    void TearDown() override {
        soldiers.clear();
        C_RTSInfantryUnit::ReleaseExternalMasters();
        CFixedDataManager::GetInstancePtr()->DropWeaponData(0);
        ObjectManagerFixture::TearDown();
    }
    // The links to item 10: idarma[0] names weapon 0, its clase 0 stands for the rifle item, and
    // nation 1 makes it {1, 10}. The count in narmas must agree with the ids listed.
    TF_RTSUnit* RiflemanRecord() {
        TF_RTSWeapon* rifle = CFixedDataManager::GetInstancePtr()->CreateWeaponData(0);
        rifle->clase = 0;  // Fusil
        TF_RTSUnit* record = AddUnit(kCarriedRifleman, 1, UNIT_CLASS_INFANTRY, 0, {}, false);
        record->narmas = 1;
        record->idarma = {0};
        record->dimx = record->dimz = 0.6f;
        record->dimy = 1.8f;
        return record;
    }
    // The list's size serves as the next unit index. A failed Init is reported but the soldier is
    // still returned, so tests check his model or objects themselves.
    C_RTSInfantryUnit* Soldier(TF_RTSUnit* record, CSkeleton& master, vector3<float> at) {
        auto unit = std::make_unique<C_RTSInfantryUnit>();
        EXPECT_TRUE(unit->Init(static_cast<int>(soldiers.size()), kCarriedRifleman, record, at, T_UnitInitValues{},
                               &master));
        soldiers.push_back(std::move(unit));
        return soldiers.back().get();
    }
    // The type check must come before the cast: a model that is not a skeleton has no bones to ask
    // for, and gives null like a missing model.
    static const CBone* BoneOf(const C_RTSInfantryUnit& soldier, const char* name) {
        const CDynamicObject* model = soldier.GetModel();
        return model && model->GetObjectType() == OBJ_SKELETON ? static_cast<const CSkeleton*>(model)->GetBone(name)
                                                                : nullptr;
    }
    // Owns the soldiers through pointers, so the addresses Soldier returned stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<C_RTSInfantryUnit>> soldiers;
};

TEST_F(InfantryCarriedObjectsTest, FilesAndFoldersFollowTheItem) {
    // The name holds the nation in two digits and the item in three: 1 and 10 give 01010. A detail
    // letter follows, and 0 adds none.
    EXPECT_EQ(carriedobjects::ModelFile(1, 10, 0), "RTS\\Models\\ObjExtInf\\objextinf01010.e3d");
    EXPECT_EQ(carriedobjects::ModelFile(9, 3, 'b'), "RTS\\Models\\ObjExtInf\\objextinf09003b.e3d");
    // The folder changes between items 9 and 10: up to 9 the textures are the units' own, from 10
    // on the carried objects'.
    EXPECT_STREQ(carriedobjects::TextureFolder(10, false), "RTS\\Textures\\ObjExtInf\\");
    EXPECT_STREQ(carriedobjects::TextureFolder(10, true), "RTS\\Textures\\ObjExtInf_Low\\");
    EXPECT_STREQ(carriedobjects::TextureFolder(9, false), "RTS\\Textures\\Units\\");
    EXPECT_STREQ(carriedobjects::TextureFolder(0, true), "RTS\\Textures\\Units_Low\\");
    // The table has 12 nations of 25 items, so the last cell is 11 * 25 + 24 = 299. One step past
    // either end, or a negative nation, gives -1.
    EXPECT_EQ(carriedobjects::TableIndex(11, 24), 299);
    EXPECT_EQ(carriedobjects::TableIndex(12, 0), -1);
    EXPECT_EQ(carriedobjects::TableIndex(0, 25), -1);
    EXPECT_EQ(carriedobjects::TableIndex(-1, 3), -1);
}

// Head gear follows the model's place in its nation: 305 - 300 gives item 5 and 108 - 100 gives 8.
// Model 110 would give 10, which is the rifle's item, and takes item 4 instead. Generals use row
// 9, so 952 wears {9, 2}.
TEST_F(InfantryCarriedObjectsTest, SlotsTakeTheItemsOfTheModelAndType) {
    const T_CarriedItem none{};
    const struct {
        const char* what;
        int model, type, nation, weaponModel;
        // In the rows below, slot 0 holds the weapon, 1 the head gear, 2 and 3 the engineer's
        // tools, 4 the general's object and 5 the crew object. No row fills slot 6.
        std::array<T_CarriedItem, carriedobjects::kSlots> slots;
    } cases[] = {
        {"a rifleman: rifle in hand, his own head gear", 100, 0, 1, 10,
         {{{1, 10}, {1, 0}, none, none, none, none, none}}},
        {"a machine-gunner (index 10) wears the special units' head gear", 110, 12, 1, 13,
         {{{1, 13}, {1, 4}, none, none, none, none, none}}},
        {"an engineer carries his two tools", 305, UNIT_TYPE_ENGINEER, 3, 0,
         {{none, {3, 5}, {3, 20}, {3, 21}, none, none, none}}},
        {"a general has his object", 952, UNIT_TYPE_GENERAL, 3, 0,
         {{none, {9, 2}, none, none, {9, 20}, none, none}}},
        {"general 951 has none", 951, UNIT_TYPE_GENERAL, 3, 0, {{none, {9, 1}, none, none, none, none, none}}},
        {"a driver has the crew object", 108, UNIT_TYPE_DRIVER, 1, 0,
         {{none, {1, 8}, none, none, none, {1, 22}, none}}},
        {"model 503 wears nothing on the head", 503, 0, 5, 10, {{{5, 10}, none, none, none, none, none, none}}},
    };
    // Soldiers of a nation are found by their rows; its first row names the special units' gear.
    for (const int first : {100, 300, 500}) AddUnit(first, first / 100, UNIT_CLASS_INFANTRY, 0, {}, false);
    for (const auto& c : cases) {
        // Generals get no record here, so their slots have to come from the model number and type
        // alone.
        if (c.model < 950) AddUnit(c.model, c.nation, UNIT_CLASS_INFANTRY, c.type, {}, false);
        EXPECT_EQ(carriedobjects::ChooseSlots(c.model, c.type, c.nation, c.weaponModel, 4), c.slots) << c.what;
    }
    // Weapon, head gear and the general's object show from the start; the tools and the crew
    // object wait until they are needed.
    for (int slot = 0; slot < carriedobjects::kSlots; ++slot)
        EXPECT_EQ(carriedobjects::StartsHidden(slot), slot == 2 || slot == 3 || slot == 5 || slot == 6) << slot;
}

TEST_F(InfantryCarriedObjectsTest, AUnitLoadsItsCrewObjectsHeadGearAndWeapon) {
    TF_RTSUnit* rifleman = RiflemanRecord();
    // The order is part of the check: crew objects 22 and 23 first, even for a rifleman, then head
    // gear, then the weapon.
    EXPECT_EQ(carriedobjects::ItemsForUnit(kCarriedRifleman, *rifleman),
              (std::vector<T_CarriedItem>{{1, 22}, {1, 23}, {1, 0}, {1, 10}}));
    // This record and the engineer's name no weapon, so their lists end with the items of their
    // kind.
    TF_RTSUnit general;
    general.idnacion = 3;
    general.idtipo = UNIT_TYPE_GENERAL;
    EXPECT_EQ(carriedobjects::ItemsForUnit(952, general),
              (std::vector<T_CarriedItem>{{3, 22}, {3, 23}, {9, 3}, {9, 20}}));
    EXPECT_EQ(carriedobjects::ItemsForUnit(951, general), (std::vector<T_CarriedItem>{{3, 22}, {3, 23}, {9, 3}}));
    TF_RTSUnit engineer;
    engineer.idnacion = 2;
    engineer.idtipo = UNIT_TYPE_ENGINEER;
    EXPECT_EQ(carriedobjects::ItemsForUnit(215, engineer),
              (std::vector<T_CarriedItem>{{2, 22}, {2, 23}, {2, 0}, {2, 20}, {2, 21}}));
    // A nation outside the table loads nothing rather than reading past it.
    TF_RTSUnit stray;
    stray.idnacion = 40;
    EXPECT_TRUE(carriedobjects::ItemsForUnit(4000, stray).empty());
}

TEST_F(InfantryCarriedObjectsTest, MastersAreReadOnceWithTheirDetailLevels) {
    WriteModel(carriedobjects::ModelFile(1, 10, 0), "rifle", {-0.05f, -0.4f, -0.05f}, {0.05f, 0.6f, 0.05f});
    WriteModel(carriedobjects::ModelFile(1, 10, 'b'), "rifle-b", {-0.05f, -0.4f, -0.05f}, {0.05f, 0.6f, 0.05f});
    WriteModel(carriedobjects::ModelFile(1, 10, 'c'), "rifle-c", {-0.05f, -0.4f, -0.05f}, {0.05f, 0.6f, 0.05f});
    ASSERT_TRUE(C_RTSInfantryUnit::LoadExternalMaster(1, 10));
    CDynamicObject* rifle = C_RTSInfantryUnit::GetExternalMaster(1, 10);
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->GetName(), "rifle");
    // The plain file counts as a level too: one without a letter, one with b and one with c.
    EXPECT_EQ(rifle->GetLODCount(), 3);
    EXPECT_TRUE(C_RTSInfantryUnit::LoadExternalMaster(1, 10));
    EXPECT_EQ(C_RTSInfantryUnit::GetExternalMaster(1, 10), rifle) << "read once";
    // A missing item is a normal answer: no error line, and no second look.
    const std::string before = LogText();
    // The whole log is compared before and after, so a single added line would fail the test.
    EXPECT_FALSE(C_RTSInfantryUnit::LoadExternalMaster(1, 11));
    EXPECT_EQ(LogText(), before);
    EXPECT_FALSE(C_RTSInfantryUnit::LoadExternalMaster(12, 0));
    EXPECT_EQ(C_RTSInfantryUnit::GetExternalMaster(-1, 0), nullptr);
    // The pointer in rifle must not be followed after this call; the check asks for the master
    // anew.
    C_RTSInfantryUnit::ReleaseExternalMasters();
    EXPECT_EQ(C_RTSInfantryUnit::GetExternalMaster(1, 10), nullptr);
}

TEST_F(InfantryCarriedObjectsTest, TheRifleStandsAtTheHandBoneAndFollowsTheSoldier) {
    WriteModel(carriedobjects::ModelFile(1, 10, 0), "rifle", {-0.05f, -0.4f, -0.05f}, {0.05f, 0.6f, 0.05f});
    WriteModel(carriedobjects::ModelFile(1, 0, 0), "cap", {-0.1f, 0.0f, -0.1f}, {0.1f, 0.1f, 0.1f});
    TF_RTSUnit* record = RiflemanRecord();
    std::unique_ptr<CSkeleton> master = CarriedSoldierSkeleton();
    // Scene counters are compared as differences, so whatever was added earlier does not matter.
    const int addedBefore = m_scene->added;
    C_RTSInfantryUnit* soldier = Soldier(record, *master, {20.5f, 0.0f, 30.5f});
    ASSERT_NE(soldier->GetModel(), nullptr);
    CDynamicObject* rifle = soldier->GetExternalObject(0);
    CDynamicObject* cap = soldier->GetExternalObject(1);
    ASSERT_NE(rifle, nullptr);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(rifle->GetName(), "rifle");
    EXPECT_EQ(cap->GetName(), "cap");
    for (int slot = 2; slot < C_RTSInfantryUnit::kExternalObjects; ++slot)
        EXPECT_EQ(soldier->GetExternalObject(slot), nullptr) << slot;
    // The soldier and his two objects went into the scene.
    EXPECT_EQ(m_scene->added - addedBefore, 3);

    const CBone* prop = BoneOf(*soldier, "Bip01 Prop1");
    const CBone* head = BoneOf(*soldier, "Bip01 Head");
    ASSERT_TRUE(prop && head);
    // The steps build on each other with the same soldier: the last one keeps the second position
    // and adds a turn of 1.1.
    const struct {
        const char* what;
        vector3<float> moveTo;
        float turn;
    } steps[] = {{"at the start", {20.5f, 0.0f, 30.5f}, 0.0f},
                 {"moved", {25.25f, 0.0f, 12.75f}, 0.0f},
                 {"turned", {25.25f, 0.0f, 12.75f}, 1.1f}};
    for (const auto& s : steps) {
        soldier->SetPosition(s.moveTo, false);
        if (s.turn != 0.0f) soldier->RotateY(s.turn, 0);
        // Moving the soldier does not count as moving his objects: this call brings clones and
        // anchors to the bones, so it must follow each change and precede the checks.
        soldier->ControlExternalObjects();
        // The object's own frame is the bone's: a point held in the hand is where the bone puts it.
        ExpectSameCarriedMatrix(rifle->GetWorldMatrix(), prop->GetWorldMatrix(), s.what);
        ExpectSameCarriedMatrix(cap->GetWorldMatrix(), head->GetWorldMatrix(), s.what);
        // The anchors the projectiles read stand there too.
        ASSERT_NE(soldier->GetBone(1), nullptr);
        const vector3<float> anchor = soldier->GetBone(1)->GetPosition();
        EXPECT_NEAR(anchor.x, prop->GetWorldPosition().x, 1e-4f) << s.what;
        EXPECT_NEAR(anchor.y, prop->GetWorldPosition().y, 1e-4f) << s.what;
        EXPECT_NEAR(anchor.z, prop->GetWorldPosition().z, 1e-4f) << s.what;
    }
    // The hand is near the soldier, not at the world's origin.
    const vector3<float> hand = rifle->GetPosition();
    // Comparing rifle and bone would also pass if both sat at the origin. That is about 28 away
    // from (25.25, 12.75), so a limit of 5 rules it out.
    EXPECT_LT(std::hypot(hand.x - 25.25f, hand.z - 12.75f), 5.0f);

    // Only the height changes when he is hidden, so x must still equal the last hand position.
    soldier->Show(false);
    soldier->ControlExternalObjects();
    EXPECT_FLOAT_EQ(rifle->GetPosition().y, -50000.0f);
    EXPECT_NEAR(rifle->GetPosition().x, hand.x, 1e-4f) << "parked where it stood";
    EXPECT_FALSE(rifle->IsVisibleFlag());

    const int removedBefore = m_scene->removed;
    EXPECT_TRUE(soldier->Release());
    EXPECT_EQ(soldier->GetExternalObject(0), nullptr);
    EXPECT_EQ(soldier->GetBone(1), nullptr);
    // Both objects left the scene with the soldier's model.
    EXPECT_EQ(m_scene->removed - removedBefore, 3);
}

TEST_F(InfantryCarriedObjectsTest, WithoutExtrasOrAModelASoldierCarriesNothing) {
    WriteModel(carriedobjects::ModelFile(1, 10, 0), "rifle", {-0.05f, -0.4f, -0.05f}, {0.05f, 0.6f, 0.05f});
    TF_RTSUnit* record = RiflemanRecord();
    auto headless = std::make_unique<C_RTSInfantryUnit>();
    ASSERT_TRUE(headless->Init(0, kCarriedRifleman, record, {5.5f, 0.0f, 5.5f}, T_UnitInitValues{}, nullptr));
    EXPECT_EQ(headless->GetExternalObject(0), nullptr);
    // The rifle's file is on disk, so a null master means it was never read, not that it was
    // missing.
    EXPECT_EQ(C_RTSInfantryUnit::GetExternalMaster(1, 10), nullptr) << "nothing read for a soldier without a figure";
    headless->ControlExternalObjects();

    // The switch has to be off before Init, where the objects are loaded and cloned.
    C_Config::GetInstancePtr()->LOAD_INFANTRY_EXTRAS = false;
    std::unique_ptr<CSkeleton> master = CarriedSoldierSkeleton();
    C_RTSInfantryUnit* soldier = Soldier(record, *master, {5.5f, 0.0f, 5.5f});
    EXPECT_EQ(soldier->GetExternalObject(0), nullptr);
    EXPECT_EQ(C_RTSInfantryUnit::GetExternalMaster(1, 10), nullptr);
    // His bones still stand where the figure puts them: grenades leave from his fingers.
    soldier->SetPosition({7.25f, 0.0f, 9.75f}, false);
    soldier->ControlExternalObjects();
    // Anchor b belongs to the bone named kBoneNames[b], so the two lists must keep the same order.
    for (int b = 0; b < C_RTSInfantryUnit::kBones; ++b) {
        CDynamicObject* anchor = soldier->GetBone(b);
        const CBone* bone = BoneOf(*soldier, C_RTSInfantryUnit::kBoneNames[b]);
        ASSERT_TRUE(anchor && bone) << b;
        EXPECT_NEAR(anchor->GetPosition().x, bone->GetWorldPosition().x, 1e-4f) << b;
        EXPECT_NEAR(anchor->GetPosition().z, bone->GetWorldPosition().z, 1e-4f) << b;
    }
}

}  // namespace
