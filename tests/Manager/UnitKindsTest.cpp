// Soldier kinds: figure models per slot, their files and texture folders, bones, scales, showing
// and hiding, with recording model and skeleton hosts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANUnit.h"
#include "Manager/UnitKinds.h"

namespace {

// Instance numbers are indexes into scales and positions, which grow together by one per load: 0,
// 1, 2. Deleting takes a number out of live but leaves the vectors alone, so numbers are not
// reused and a test can still read the values of a deleted instance.
class Models : public IMANModelHost {
public:
    int LoadModel(const std::string& file, const std::string& textures, int mode) override {
        // File, texture folder and mode are joined with bars, so one string comparison checks all
        // three.
        loads.push_back(file + "|" + textures + "|" + std::to_string(mode));
        scales.emplace_back(1.0f, 1.0f, 1.0f);
        positions.emplace_back();
        live.insert(static_cast<int>(scales.size()) - 1);
        return static_cast<int>(scales.size()) - 1;
    }
    // Every file exists unless a test names it in missing.
    bool FileExists(const std::string& file) const override { return !missing.contains(file); }
    bool HasInstance(int i) const override { return live.count(i) != 0; }
    void DeleteInstance(int i) override { live.erase(i); }
    // at() throws for a number that no load returned, including -1 after the cast, so a stray call
    // fails the test instead of writing elsewhere.
    void SetScale(int i, const vector3<float>& s) override { scales.at(static_cast<std::size_t>(i)) = s; }
    vector3<float> GetScale(int i) const override { return scales.at(static_cast<std::size_t>(i)); }
    void SetPosition(int i, const vector3<float>& p) override { positions.at(static_cast<std::size_t>(i)) = p; }
    void SetVisible(int i, bool show) override { visible[i] = show; }

    std::vector<std::string> loads;
    std::set<std::string> missing;
    std::vector<vector3<float>> scales;
    std::vector<vector3<float>> positions;
    std::set<int> live;
    std::map<int, bool> visible;
};

class Skeletons : public IMANSkeletonHost {
public:
    void AddToScene(int i, int, int) override { inScene.insert(i); }
    void RemoveFromDrawList(int i) override { inScene.erase(i); }
    // An unknown bone returns false and leaves the position as it was. The head lies at height 2
    // and any other listed bone at x 0.5, so a test can tell from the coordinates which bone a
    // figure was put on. The rotation is not written.
    bool GetBoneWorld(int, const std::string& bone, vector3<float>& position, _TQUATERNION&) const override {
        if (bones.count(bone) == 0) return false;
        position = bone == "Bip01 Head" ? vector3<float>{0.0f, 2.0f, 0.0f} : vector3<float>{0.5f, 1.0f, 0.0f};
        return true;
    }
    void StartAnimation(int, int animation, int, float) override { animations.push_back(animation); }
    int GetHandItem(int category, int index) const override {
        // Category and index share one key: category 1, index 20 is 1020. This stays unique as
        // long as indexes are below 1000. A pair without an entry yields 0.
        const auto it = hands.find(category * 1000 + index);
        return it == hands.end() ? 0 : it->second;
    }

    std::set<std::string> bones{"Bip01 Head", "Bip01 Prop1"};
    std::set<int> inScene;
    std::vector<int> animations;
    std::map<int, int> hands;
};

class UnitKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from an empty unit table, so that only the records a test enters exist.
        CFixedDataManager::ReleaseInstance();
        SetMANModelHost(&models);
        SetMANSkeletonHost(&skeletons);
    }
    void TearDown() override {
        // The hosts are members of the fixture, so they are detached before it is destroyed.
        SetMANModelHost(nullptr);
        SetMANSkeletonHost(nullptr);
        CMANArmyManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
    }
    // Must run before a unit with this id is created, as the unit's kind comes from this record.
    static void Entry(int id, int type, int nation) {
        TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(id);
        record->idclase = MAN_UNIT_CLASS_INFANTRY;
        record->idtipo = type;
        record->idnacion = nation;
    }
    std::unique_ptr<CMANBaseUnit> Loaded(int id) {
        auto unit = CMANBaseUnit::Create(id, nullptr);
        unit->LoadModel();
        return unit;
    }

    Models models;
    Skeletons skeletons;
};

TEST_F(UnitKindsTest, FigureChoicePerKind) {
    Entry(951, MAN_TYPE_INFANTRY_GENERAL, 1);
    Entry(955, MAN_TYPE_INFANTRY_GENERAL, 5);
    Entry(983, MAN_TYPE_MAN_SPY, 3);
    Entry(903, MAN_TYPE_MAN_VORODAN, 3);
    Entry(313, MAN_TYPE_INFANTRY_ANTITANK, 3);
    Entry(120, MAN_TYPE_INFANTRY_REGULAR, 1);
    using Figure = std::array<int, 2>;
    using Figures = std::array<Figure, 7>;
    // Each pair is category and index, and -1, -1 marks a slot that carries no figure.
    const Figure none{-1, -1};
    struct Case {
        int id;
        Figures figures;
    } const cases[] = {
        {951, Figures{none, Figure{9, 1}, none, none, none, none, none}},
        {955, Figures{none, Figure{9, 5}, none, none, Figure{9, 20}, none, none}},
        {983, Figures{none, none, none, none, none, none, none}},
        {903, Figures{none, none, none, none, none, none, none}},
        {313, Figures{none, Figure{3, 0}, none, none, none, none, none}},
        {120, Figures{Figure{1, 12}, Figure{1, 20}, none, none, none, none, none}},
    };
    // Answers for figure 1, 20 in slot 1 of unit 120 with item 12, which is why slot 0 expects 1,
    // 12. Set before the loop because the units are created there.
    skeletons.hands[1 * 1000 + 20] = 12;
    for (const Case& c : cases) {
        auto unit = CMANBaseUnit::Create(c.id, nullptr);
        auto* infantry = dynamic_cast<CMANInfantryUnit*>(unit.get());
        ASSERT_NE(infantry, nullptr) << c.id;
        EXPECT_EQ(infantry->GetFigureChoice(), c.figures) << c.id;
    }
}

TEST_F(UnitKindsTest, FigureFilesAndTextureFolders) {
    // The category is padded to two digits and the index to three: 9 and 20 give 09020.
    EXPECT_EQ(CMANInfantryUnit::GetFigureModelFile(9, 20), "RTS\\Models\\ObjExtInf\\objextinf09020.e3d");
    // Categories 10 and 15 use the ObjExtInf folder, 9 and 0 the Units folder; the second argument
    // only adds _Low to either.
    EXPECT_EQ(CMANInfantryUnit::GetFigureTextureFolder(10, false), "RTS\\Textures\\ObjExtInf\\");
    EXPECT_EQ(CMANInfantryUnit::GetFigureTextureFolder(15, true), "RTS\\Textures\\ObjExtInf_Low\\");
    EXPECT_EQ(CMANInfantryUnit::GetFigureTextureFolder(9, false), "RTS\\Textures\\Units\\");
    EXPECT_EQ(CMANInfantryUnit::GetFigureTextureFolder(0, true), "RTS\\Textures\\Units_Low\\");
}

TEST_F(UnitKindsTest, GeneralsFigureGoesOnTheProp) {
    Entry(955, MAN_TYPE_INFANTRY_GENERAL, 5);
    auto unit = Loaded(955);
    auto* general = dynamic_cast<CMANInfantryUnit*>(unit.get());
    ASSERT_TRUE(general->HasModel());
    const int head = general->GetFigureModels()[1];
    const int prop = general->GetFigureModels()[4];
    ASSERT_NE(head, -1);
    ASSERT_NE(prop, -1);
    // The prop figure is loaded last, and with the ObjExtInf textures, although
    // GetFigureTextureFolder names Units for category 9.
    EXPECT_EQ(models.loads.back(), "RTS\\Models\\ObjExtInf\\objextinf09020.e3d|RTS\\Textures\\ObjExtInf\\|1");
    // Height 2 is the head bone of the skeleton host and x 0.5 the prop bone, so slot 1 hangs on
    // the head and slot 4 on the prop.
    EXPECT_FLOAT_EQ(models.positions[static_cast<std::size_t>(head)].y, 2.0f);
    EXPECT_FLOAT_EQ(models.positions[static_cast<std::size_t>(prop)].x, 0.5f);
    EXPECT_EQ(skeletons.animations, (std::vector<int>{0}));
    // Loading has already started animation 0, so idling adds nothing, and the second move call
    // does not restart 51: three calls leave one new entry.
    general->PlayIdleAnimation();
    general->PlayMoveAnimation();
    general->PlayMoveAnimation();
    EXPECT_EQ(skeletons.animations, (std::vector<int>{0, 51}));
}

TEST_F(UnitKindsTest, AFigureTheDataLacksIsNotLoadedAndItsSlotStaysEmpty) {
    Entry(955, MAN_TYPE_INFANTRY_GENERAL, 5);
    // Only the prop's file is absent; the soldier and the figure in slot 1 must still load.
    models.missing.insert("RTS\\Models\\ObjExtInf\\objextinf09020.e3d");
    auto unit = Loaded(955);
    auto* general = dynamic_cast<CMANInfantryUnit*>(unit.get());
    ASSERT_TRUE(general->HasModel());
    EXPECT_NE(general->GetFigureModels()[1], -1);
    EXPECT_EQ(general->GetFigureModels()[4], -1);
    // The file is checked before loading, so the missing one is never even requested.
    for (const std::string& load : models.loads) EXPECT_EQ(load.find("objextinf09020"), std::string::npos) << load;
}

TEST_F(UnitKindsTest, ScalesOfTheKinds) {
    Entry(120, MAN_TYPE_INFANTRY_REGULAR, 1);
    Entry(951, MAN_TYPE_INFANTRY_GENERAL, 1);
    Entry(983, MAN_TYPE_MAN_SPY, 3);
    Entry(903, MAN_TYPE_MAN_VORODAN, 3);
    const struct {
        int id;
        float scale;
    } cases[] = {{120, 0.064f}, {951, 0.064f * 1.3f}, {983, 0.064f * 1.3f}, {903, 0.064f * 1.75f}};
    // The expected values are 0.064 for the regular soldier, 0.0832 for the general and the spy,
    // and 0.112 for the last kind.
    for (const auto& c : cases) {
        auto unit = Loaded(c.id);
        EXPECT_FLOAT_EQ(unit->GetModelScale().x, c.scale) << c.id;
        // The figures follow the soldier's scale.
        for (int figure : dynamic_cast<CMANInfantryUnit*>(unit.get())->GetFigureModels()) {
            if (figure != -1) {
                EXPECT_FLOAT_EQ(models.scales[static_cast<std::size_t>(figure)].x, c.scale) << c.id;
            }
        }
    }
}

TEST_F(UnitKindsTest, HidingTwiceAndShowingOnceLeavesItShown) {
    Entry(120, MAN_TYPE_INFANTRY_REGULAR, 1);
    auto unit = Loaded(120);
    const int main = unit->GetModelInstance();
    // Visibility is a state and not a count: after two hides a single show is enough to bring the
    // soldier back into the scene.
    unit->SetVisible(false);
    unit->SetVisible(false);
    EXPECT_EQ(skeletons.inScene.count(main), 0u);
    unit->SetVisible(true);
    EXPECT_EQ(skeletons.inScene.count(main), 1u);
    EXPECT_TRUE(models.visible[main]);
    unit->ReleaseModel();
    // Releasing sets the slots back to -1, so none keeps the number of a deleted instance.
    for (int figure : dynamic_cast<CMANInfantryUnit*>(unit.get())->GetFigureModels()) EXPECT_EQ(figure, -1);
}

TEST_F(UnitKindsTest, ChangeUnitTypeNeedsAPlacement) {
    Entry(120, MAN_TYPE_INFANTRY_REGULAR, 1);
    Entry(121, MAN_TYPE_INFANTRY_ELITE, 1);
    auto unit = Loaded(120);
    // Three numbers are not a placement: the call returns -1 and the unit keeps id 120. With four
    // numbers the same change succeeds and returns 1.
    EXPECT_EQ(unit->ChangeUnitType(121, true, {1.0f, 2.0f, 3.0f}), -1);
    EXPECT_EQ(unit->GetUnitId(), 120);
    EXPECT_EQ(unit->ChangeUnitType(121, true, {0.0f, 12.5f, 0.0f, 0.5f}), 1);
    EXPECT_EQ(unit->GetUnitId(), 121);
}

TEST_F(UnitKindsTest, GeneralsAndHeroesCarrySpiesWithTheSecretService) {
    Entry(951, MAN_TYPE_INFANTRY_GENERAL, 1);
    Entry(120, MAN_TYPE_INFANTRY_REGULAR, 1);
    auto general = CMANBaseUnit::Create(951, nullptr);
    auto soldier = CMANBaseUnit::Create(120, nullptr);
    EXPECT_TRUE(general->GetCharacter().IsCharacter());
    EXPECT_EQ(general->GetCharacter().GetCharacterType(), MAN_CHARACTER_GENERAL);
    auto spy = CMANArmyManager::GetInstancePtr()->CreateArmy(1, 5, 0, nullptr, nullptr, EMANArmyKind::Spy);
    // Asked before and after the technology is set, so the refusal is shown to depend on the
    // soldier and not on the technology.
    EXPECT_FALSE(soldier->CanTransport(spy));
    // The technology is given to nation 1, the nation of both units in their records.
    CMANFactionManager::GetInstancePtr()->CreateFaction(1)->SetTechnology(4, true);
    EXPECT_TRUE(general->CanTransport(spy));
    EXPECT_FALSE(soldier->CanTransport(spy));
    // TearDown does not release the factions, so the technology would otherwise carry over into
    // later tests.
    CMANFactionManager::ReleaseInstance();
}

}  // namespace
