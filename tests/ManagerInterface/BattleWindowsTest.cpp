// The battle windows' fills over window files that hold every element the game writes, with
// battles built in code: the heads' pictures and names by nation, the rows of each kind, the
// strength bars and their full width, the loss percentages, the stationed aircraft of an air
// battle, the result line, and a window file that lacks elements.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Comun/Texto.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Window3D.h"
#include "Manager/BattleManager.h"
#include "Manager/Interface/BattleWindows.h"
#include "Manager/Interface/WindowElementNames.h"
#include "Manager/MANBattle.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/Turn.h"
#include "ManagerInterface/WindowFileSupport.h"

namespace battlewindowstest {

using windowfiletest::WindowFileTest;

// Must match the TXT700 line of the table loaded in SetUp, which is how the territory's name comes
// out as "Ardennes".
constexpr int kTerritoryText = 700;
// Each image element gets this same sizeX, so the ground bars and the air bars start equally wide
// and one full width can be measured for both.
constexpr float kBarTiles = 8.0f;
// Written into the window file as a decimal number and expected back when a victory degree brings
// no colour of its own.
constexpr std::uint32_t kFileColour = 0x123456u;

// Force groups of the statistics tables.
enum : int { kInf = 0, kTank = 1, kAntiAir = 3, kFighter = 8, kTactical = 9, kBattleship = 13, kBomb = 19 };

// One row of a battle's statistics tables. The potential defaults to zero, so a test about head
// counts gives three values and only the strength bar test gives the fourth.
struct Troops {
    int nation, group, men;
    float potential = 0.0f;
};

// Fixture for the fills: a test writes a window file, builds a battle by hand, opens the window
// with it and reads the elements back. The manager, the turn and the texts are singletons, so they
// are prepared and put away around each test.
class BattleWindowsTest : public WindowFileTest {
protected:
    void SetUp() override {
        WindowFileTest::SetUp();
        // The fill code remembers things between battles, such as the full bar width and which
        // incomplete window it has already logged. Without this reset, a test's result would
        // depend on the tests run before it.
        ForgetBattleWindowState();
        // The ids carry the rules under test. A victory degree is its own text id (3, 4, 8), and
        // nation 3 has a text in both name ranges, so a name taken from the wrong range would read
        // "Nation 3" where "Faction 3" is expected.
        const std::string table =
            "TXT3 = \"No result\"\nTXT4 = \"Major victory\"\nTXT8 = \"Minor defeat\"\nTXT700 = \"Ardennes\"\n"
            "TXT1900 = \"Faction 0\"\nTXT1903 = \"Faction 3\"\nTXT13003 = \"Nation 3\"\nTXT13012 = \"Nation 12\"\n"
            "TXT12660 = \"JANUARY\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
        territoryData.idTxtName = kTerritoryText;
        territory.SetData(&territoryData);
        // The date the heads are expected to spell out as "1st September 1939".
        CMANTurn::GetInstance()->SetDate(1, 9, 1939);
        manager = CMANBattleManager::GetInstancePtr();
    }
    void TearDown() override {
        // The manager goes while the fixture's territory still exists, because a battle handed to
        // it points at that territory.
        CMANBattleManager::ReleaseInstance();
        CMANTurn::ReleaseInstance();
        CTexto::GetInstancePtr()->Clear();
        WindowFileTest::TearDown();
    }

public:
    // The window file with every element the game names in it (or only the buttons).
    void WriteBattleWindow(const std::string& name, bool complete = true) {
        // The element list comes from the game's own table, so an element added there is written
        // here too. On an unknown name the assertion leaves only this helper; the calling test
        // goes on.
        const windowelements::WindowElementNames* entry = windowelements::FindWindowElementNames(name);
        ASSERT_NE(entry, nullptr) << name;
        std::string xml = Window(name);
        for (const std::string_view element : entry->elements) {
            const std::string n(element);
            // rfind with position 0 is a prefix test. "bs_" and "br_" names do not match "b_", so
            // BS_ok has to be named separately.
            const bool button = n.rfind("b_", 0) == 0 || n == "BS_ok";
            if (!complete && !button) continue;
            // The order of the branches picks the component type: buttons first, then images, then
            // the result line with its colour, and plain text for the rest. The bars come with and
            // without ".dds" (Vida_Rojo.dds, Vida_Rojo), hence the extra test for the "Vida_"
            // prefix.
            if (button)
                xml += Composed(23, n, 0, "imagename=\"boton\"");
            else if (n.find(".dds") != std::string::npos || n.rfind("Vida_", 0) == 0)
                xml += "<component_data type=\"5\" name=\"" + n + "\" sizeX=\"" + std::to_string(kBarTiles) +
                       "\" sizeY=\"0.3\"/>\n";
            else if (n == "bs_resultado")
                xml += Element(6, n, "color=\"" + std::to_string(kFileColour) + "\"");
            else
                xml += Element(19, n);
        }
        WriteWindow(name, xml);
    }

    // Builds a battle from rows of troops. It has to be public: the row cases call it through a
    // BattleWindowsTest reference, which code inside a derived test class may not do with a
    // protected member.
    std::unique_ptr<CMANBattle> MakeBattle(std::vector<int> attackers, std::vector<int> defenders,
                                           const std::vector<Troops>& initial, const std::vector<Troops>& final = {}) {
        auto battle = std::make_unique<CMANBattle>();
        battle->attackers = std::move(attackers);
        battle->defenders = std::move(defenders);
        // A plain pointer to the fixture's member, so the battle must not be used after the
        // fixture is gone.
        battle->territory = &territory;
        for (const Troops& t : initial) {
            TBattleStatRecord& r = battle->initialTables[t.nation][static_cast<std::size_t>(t.group)];
            // Rows add up, so two entries for the same nation and group give their sum.
            r.men += t.men;
            r.potential += t.potential;
        }
        // Only men are carried into the results. A group left out of the final rows has none left
        // and therefore counts as lost entirely.
        for (const Troops& t : final) battle->resultTables[t.nation][static_cast<std::size_t>(t.group)].men += t.men;
        return battle;
    }

    // The window shown and filled as the battle manager has it done.
    uInterface::Window3D* Open(const std::string& name, std::unique_ptr<CMANBattle> battle) {
        // The battle is handed over before the window is shown and filled, since the fill takes
        // only a window name and has to find its battle in the manager. The checks below are
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        manager->SetPendingBattle(std::move(battle));
        EXPECT_TRUE(ui->VisualizeWindow(name, 0)) << name;
        EXPECT_TRUE(FillBattleWindow(name)) << name;
        return ui->FindWindow(name);
    }

    // A missing element, or one that is not a text, gives a marker string, so the comparison fails
    // with the element's name in the message instead of dereferencing null.
    static std::string TextOf(uInterface::Window3D* window, const char* name) {
        auto* text = dynamic_cast<uInterface::Text3D*>(window->FindComponent(name));
        return text ? text->GetText() : "(no element " + std::string(name) + ")";
    }
    // Null when the element is missing or is not an image; callers that dereference the result at
    // once rely on the complete window file.
    static uInterface::Imagen3D* ImageOf(uInterface::Window3D* window, const char* name) {
        return dynamic_cast<uInterface::Imagen3D*>(window->FindComponent(name));
    }

protected:
    // Declared before the territory that is given its address, so it is destroyed after it.
    TF_MANTerritory territoryData;
    C_MANTerritory territory{5};
    CMANBattleManager* manager = nullptr;
};

// Nation 3 has a separate picture for attacking and for defending, while nation 12 shows the same
// flag on both sides. The elements are looked up by the names in the window file even after their
// images have changed.
TEST_F(BattleWindowsTest, TheHeadShowsEachNationsPictureAndName) {
    const std::string window = "AttackResolutionGround2Nations";
    WriteBattleWindow(window);
    struct Case {
        int attacker, defender;
        const char *atPicture, *defPicture, *atName, *defName;
    };
    // Twice in a row: the pictures keep their file names and change with the next battle.
    for (const Case& c : {Case{3, 12, "VorodanAt003", "Flag012", "Faction 3", "Nation 12"},
                          Case{12, 3, "Flag012", "VorodanDef003", "Nation 12", "Faction 3"},
                          Case{0, 3, "VorodanAt000", "VorodanDef003", "Faction 0", "Faction 3"}}) {
        SCOPED_TRACE(c.atPicture);
        uInterface::Window3D* w = Open(window, MakeBattle({c.attacker}, {c.defender}, {}));
        ASSERT_NE(w, nullptr);
        ASSERT_NE(ImageOf(w, "VorodanAt000.dds"), nullptr);
        ASSERT_NE(ImageOf(w, "VorodanDef003.dds"), nullptr);
        EXPECT_EQ(ImageOf(w, "VorodanAt000.dds")->GetImageName(), c.atPicture);
        EXPECT_EQ(ImageOf(w, "VorodanDef003.dds")->GetImageName(), c.defPicture);
        EXPECT_EQ(TextOf(w, "br_zr_at"), c.atName);
        EXPECT_EQ(TextOf(w, "br_zr_def"), c.defName);
        EXPECT_EQ(TextOf(w, "br_territory_name"), "Ardennes");
        EXPECT_EQ(TextOf(w, "br_data"), "1st September 1939");
    }
    // The two name ranges: 1900 + 3 = 1903 and 13000 + 12 = 13012.
    EXPECT_EQ(BattleNationNameTextId(3), 1903);
    EXPECT_EQ(BattleNationNameTextId(12), 13012);
}

TEST_F(BattleWindowsTest, SeveralNationsShowThreeSlotsAndEveryNationCounts) {
    const std::string window = "AttackResolutionGroundNNations";
    WriteBattleWindow(window);
    std::vector<Troops> forces;
    // Four attackers with 10 men each, one more than the window has slots for.
    for (int nation : {0, 1, 2, 4}) forces.push_back({nation, kInf, 10});
    forces.push_back({5, kInf, 7});
    forces.push_back({20, kInf, 1});  // a nation of the tables that is no attacker defends
    uInterface::Window3D* w = Open(window, MakeBattle({0, 1, 2, 4}, {5, 6}, forces));
    ASSERT_NE(w, nullptr);
    // Element numbers belong to slots, not nations: 000 to 002 are the attackers and 003 to 005
    // the defenders, while the name texts count from 0 on each side.
    for (const char* shown : {"VorodanAt000.dds", "VorodanAt001.dds", "VorodanAt002.dds", "br_zr_at2", "VorodanDef003.dds",
                              "VorodanDef004.dds", "br_zr_def1"})
        EXPECT_TRUE(w->FindComponent(shown)->IsVisible()) << shown;
    // Nation 20 brings troops but is not in the defenders' list, so it adds to the sums without
    // taking the third slot.
    for (const char* hidden : {"VorodanDef005.dds", "br_zr_def2"})
        EXPECT_FALSE(w->FindComponent(hidden)->IsVisible()) << hidden;
    EXPECT_EQ(ImageOf(w, "VorodanAt002.dds")->GetImageName(), "VorodanAt002");
    // The second defender is nation 6, which has a slot and a picture although it has no troops in
    // the tables.
    EXPECT_EQ(ImageOf(w, "VorodanDef004.dds")->GetImageName(), "VorodanDef006");
    EXPECT_EQ(TextOf(w, "br_inf_at"), "40") << "the fourth attacker counts";
    // 7 men of nation 5 plus 1 of nation 20.
    EXPECT_EQ(TextOf(w, "bs_inf_def"), "8");

    // A battle of two attackers hides the third slot again.
    w = Open(window, MakeBattle({3, 12}, {5, 6}, {}));
    EXPECT_FALSE(w->FindComponent("VorodanAt002.dds")->IsVisible());
    EXPECT_FALSE(w->FindComponent("br_zr_at2")->IsVisible());
    EXPECT_EQ(ImageOf(w, "VorodanAt001.dds")->GetImageName(), "Flag012");
    EXPECT_EQ(TextOf(w, "br_zr_at1"), "Nation 12");
}

// One window, the battle to fill it with and the texts expected. The battle is a function because
// a vector built from a braced list copies its elements, and a unique_ptr cannot be copied.
struct RowCase {
    const char* window;
    std::function<std::unique_ptr<CMANBattle>(BattleWindowsTest&)> battle;
    std::vector<std::pair<const char*, const char*>> expected;
};

TEST_F(BattleWindowsTest, RowsOfEachKindOfWindow) {
    // Both kinds of strike use the same forces, so the different rows come from the special weapon
    // alone.
    const auto strike = [](bool rocket) {
        return [rocket](BattleWindowsTest& t) {
            auto b = t.MakeBattle({0}, {3},
                                  {{0, kFighter, 5}, {0, kAntiAir, 3}, {0, kBomb, 2}, {3, kFighter, 7}, {3, kAntiAir, 4},
                                   {3, kBomb, 6}});
            // With 2 the attack window shows the attacker's bombs and the defender's anti-air
            // only: the 5 fighters read 0 and the 2 bombs stay. With 0 the fighters, anti-air and
            // bombs of both sides appear.
            b->specialWeapon = rocket ? 2 : 0;
            return b;
        };
    };
    const std::vector<RowCase> cases = {
        {"AttackResolutionAir2Nations", strike(true),
         {{"br_fighter_at", "0"}, {"br_tactical_at", "0"}, {"br_antiair_at", "0"}, {"br_bomb_at", "2"},
          {"bs_fighter_def", "0"}, {"bs_bomb_def", "0"}, {"bs_antiair_def", "4"}}},
        {"AttackResolutionAir2Nations", strike(false),
         {{"br_fighter_at", "5"}, {"br_antiair_at", "3"}, {"br_bomb_at", "2"}, {"bs_fighter_def", "7"},
          {"bs_bomb_def", "6"}, {"bs_antiair_def", "4"}}},
        {"AttackResolutionNavalNNations",
         [](BattleWindowsTest& t) {
             // The attackers' battleships are summed over both nations: 2 + 3 = 5.
             return t.MakeBattle({0, 1}, {3}, {{0, kBattleship, 2}, {1, kBattleship, 3}, {3, kBattleship, 4}, {3, 17, 1}});
         },
         {{"br_battleship_at", "5"}, {"bs_battleship_def", "4"}, {"bs_submarine_def", "1"}, {"br_cruiser_at", "0"}}},
        {"BattleStatisticsGround2Nations",
         [](BattleWindowsTest& t) {
             // A "_res" row is the loss, initial minus remaining: 10 - 7 = 3 infantry, 4 - 1 = 3
             // tanks, no aircraft. That makes 6 of 16, or 37.5 percent, shown rounded as 38; the
             // defender loses 6 of 8, which is 75.
             return t.MakeBattle({0}, {12}, {{0, kInf, 10}, {0, kTank, 4}, {0, kFighter, 2}, {12, kInf, 8}},
                                 {{0, kInf, 7}, {0, kTank, 1}, {0, kFighter, 2}, {12, kInf, 2}});
         },
         {{"br_inf_at", "10"}, {"br_ve_at", "4"}, {"br_air_at", "2"}, {"bs_inf_at_ini", "10"}, {"bs_inf_at_res", "3"},
          {"bs_tank_at_res", "3"}, {"bs_air_at_res", "0"}, {"bs_total_at_ini", "16"}, {"bs_total_at_res", "6"},
          {"bs_inf_def_res", "6"}, {"bs_at_res_per", "38"}, {"bs_def_res_per", "75"}, {"br_data", "1st September 1939"}}},
        {"BattleStatisticsNavalNNations",
         [](BattleWindowsTest& t) {
             // The defender has no final row, so its 4 ships are all lost and the percentage is
             // 100.
             return t.MakeBattle({0, 1}, {3}, {{0, kBattleship, 2}, {1, kBattleship, 3}, {3, 16, 4}}, {{0, kBattleship, 1}});
         },
         {{"br_battleship_at", "5"}, {"bs_battleship_at_ini", "5"}, {"bs_battleship_at_res", "4"},
          {"bs_destroyer_def_res", "4"}, {"bs_total_def_ini", "4"}, {"bs_def_res_per", "100"}}},
        // A rocket strike: the attacker's summary stays plain, its losses are the bombs'.
        {"BattleStatisticsAir2Nations",
         [strike](BattleWindowsTest& t) {
             auto b = strike(true)(t);
             // All 5 fighters survive, so their loss is 0. The 2 bombs have no result entry and
             // count as used up, and the attacker's total holds them alone. The defender's rows
             // for fighters and bombs read 0, yet its initial total still takes in the whole
             // table: 7 + 4 + 6 = 17.
             b->resultTables[0][kFighter].men = 5;
             b->resultTables[3][kAntiAir].men = 1;
             return b;
         },
         {{"br_fighter_at", "5"}, {"bs_fighter_at_res", "0"}, {"bs_bomb_at_ini", "2"}, {"bs_bomb_at_res", "2"},
          {"bs_total_at_ini", "2"}, {"bs_total_at_res", "2"}, {"bs_fighter_def", "0"}, {"bs_bomb_def", "0"},
          {"bs_antiair_def_res", "3"}, {"bs_total_def_ini", "17"}}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.window);
        WriteBattleWindow(c.window);
        uInterface::Window3D* w = Open(c.window, c.battle(*this));
        ASSERT_NE(w, nullptr);
        for (const auto& [element, text] : c.expected) EXPECT_EQ(TextOf(w, element), text) << element;
    }
}

TEST_F(BattleWindowsTest, StationedAircraftCountForTheDefender) {
    const std::string window = "BattleStatisticsAir2Nations";
    WriteBattleWindow(window);
    // The defender's tables hold only guns, so what its fighter, building and infantry rows show
    // must come from the battle's own fields set below.
    auto battle = MakeBattle({0}, {3}, {{0, kTactical, 4}, {3, kAntiAir, 4}}, {{0, kTactical, 3}, {3, kAntiAir, 2}});
    battle->bombingRun = true;
    // Shown as the defender's stationed fighters, both present and lost: 6 before and 6 lost.
    battle->lostFighters = 6;
    // The buildings and men are given as before and after; the window shows the difference, 3 - 2
    // = 1 building and 10 - 5 = 5 men.
    battle->initialBuildings = 3;
    battle->buildings = 2;
    battle->initialMen = 10;
    battle->men = 5;
    uInterface::Window3D* w = Open(window, std::move(battle));
    ASSERT_NE(w, nullptr);
    for (const auto& [element, text] : std::vector<std::pair<const char*, const char*>>{
             {"bs_fighter_def", "6"}, {"bs_fighter_def_ini", "6"}, {"bs_fighter_def_res", "6"},
             {"bs_tactical_def_ini", "0"}, {"bs_building_def_ini", "3"}, {"bs_building_def_res", "1"},
             {"bs_infantry_def_ini", "10"}, {"bs_infantry_def_res", "5"},
             // 4 guns + 6 stationed fighters + the raid's 3 buildings and 10 men; 2 guns and 2
             // buildings and 5 men are left.
             {"bs_total_def_ini", "23"}, {"bs_total_def_res", "14"},
             // the raid's men count in the defender's percentage: 14 before, 7 after
             {"bs_def_res_per", "50"}, {"bs_tactical_at_res", "1"}})
        EXPECT_EQ(TextOf(w, element), text) << element;
}

TEST_F(BattleWindowsTest, StrengthBarsShareTheFullWidthReadOnce) {
    const std::string window = "AttackResolutionGround2Nations";
    WriteBattleWindow(window);
    // Loaded but not yet filled, so the bar still has the width from the file. Measuring after the
    // first Open would give an already scaled bar.
    uInterface::Window3D* loaded = ui->GetWindow(window);
    ASSERT_NE(loaded, nullptr);
    const float full = ImageOf(loaded, "Vida_Rojo.dds")->GetWidth3D();
    // With a zero width, the comparisons below would hold for any share.
    ASSERT_GT(full, 0.0f);
    struct Case {
        // Index 0 is the attacker's potential and index 1 the defender's.
        float ground[2], air[2];
        float groundShare, airShare;  // airShare < 0: the air bars are hidden
    };
    // In order: each battle scales from the first full width, never from the bar the last one left.
    for (const Case& c : {Case{{30, 10}, {0, 0}, 0.75f, -1.0f}, Case{{10, 30}, {1, 3}, 0.25f, 0.25f},
                          Case{{0, 0}, {0, 0}, 0.5f, -1.0f}, Case{{5, 0}, {0, 2}, 1.0f, 0.0f}}) {
        SCOPED_TRACE(c.groundShare);
        // Each group has a single man, so only the potential can move the bars. The red bar is the
        // attacker's share: 30 / (30 + 10) = 0.75, and in the air 1 / (1 + 3) = 0.25. With no
        // ground potential on either side the bar stands at half.
        uInterface::Window3D* w = Open(window, MakeBattle({0}, {3},
                                                          {{0, kInf, 1, c.ground[0]}, {3, kInf, 1, c.ground[1]},
                                                           {0, kFighter, 1, c.air[0]}, {3, kFighter, 1, c.air[1]}}));
        EXPECT_FLOAT_EQ(ImageOf(w, "Vida_Rojo.dds")->GetWidth3D(), full * c.groundShare);
        EXPECT_TRUE(w->FindComponent("Vida_Rojo.dds")->IsVisible());
        const bool air = c.airShare >= 0.0f;
        // The air bars are hidden only when both sides have no air potential. At 0 against 2 they
        // stay visible, with the red one at zero width.
        EXPECT_EQ(w->FindComponent("Vida_Rojo")->IsVisible(), air);
        EXPECT_EQ(w->FindComponent("Vida_Verde")->IsVisible(), air);
        if (air) {
            EXPECT_FLOAT_EQ(ImageOf(w, "Vida_Rojo")->GetWidth3D(), full * c.airShare);
        }
    }
}

TEST_F(BattleWindowsTest, LossPercentagesWithoutInitialTroopsAreZero) {
    const std::string window = "BattleStatisticsGroundNNations";
    WriteBattleWindow(window);
    struct Case {
        int atBefore, atAfter, defBefore, defAfter;
        const char *at, *def;
    };
    // The second and third cases have a side with no initial troops, where a plain division would
    // be by zero; the expected text is "0". The first also checks rounding: 2 lost of 3 is 66.7
    // percent, shown as 67.
    for (const Case& c : {Case{10, 5, 3, 1, "50", "67"}, Case{0, 0, 4, 4, "0", "0"}, Case{8, 0, 0, 0, "100", "0"}}) {
        SCOPED_TRACE(c.at);
        uInterface::Window3D* w =
            Open(window, MakeBattle({0, 1}, {3}, {{0, kInf, c.atBefore}, {3, kInf, c.defBefore}},
                                    {{0, kInf, c.atAfter}, {3, kInf, c.defAfter}}));
        EXPECT_EQ(TextOf(w, "bs_at_res_per"), c.at);
        EXPECT_EQ(TextOf(w, "bs_def_res_per"), c.def);
    }
}

TEST_F(BattleWindowsTest, TheResultLineTakesTheDegreesColourAndText) {
    const std::string window = "BattleStatisticsNaval2Nations";
    WriteBattleWindow(window);
    struct Case {
        int degree;
        std::uint32_t colour;
        const char* text;
    };
    // A degree without a colour of its own goes back to the file's, also after a victory.
    for (const Case& c : {Case{3, kFileColour, "No result"}, Case{4, 0x8800u, "Major victory"},
                          Case{3, kFileColour, "No result"}, Case{8, 0x88u, "Minor defeat"}}) {
        SCOPED_TRACE(c.degree);
        auto battle = MakeBattle({0}, {3}, {});
        battle->victoryDegree = c.degree;
        uInterface::Window3D* w = Open(window, std::move(battle));
        auto* line = dynamic_cast<uInterface::Text3D*>(w->FindComponent("bs_resultado"));
        ASSERT_NE(line, nullptr);
        // Only the lower 24 bits are compared, since the file's colour and the expected ones are
        // given without a top byte.
        EXPECT_EQ(line->GetColour() & 0xFFFFFFu, c.colour);
        // The size class is the same for each degree, including those that keep the file's colour.
        EXPECT_EQ(line->GetSizeClass(), 2);
        EXPECT_EQ(line->GetText(), c.text);
    }
}

TEST_F(BattleWindowsTest, AWindowFileLackingElementsIsLoggedOnceAndStillFilled) {
    const std::string window = "BattleStatisticsAirNNations";
    // Writes the buttons only, so the texts and images the fill looks for are absent.
    WriteBattleWindow(window, false);
    // The second battle checks that the fill still succeeds and that the message is not repeated.
    for (int battle = 0; battle < 2; ++battle) {
        uInterface::Window3D* w = Open(window, MakeBattle({0, 1}, {3}, {{0, kFighter, 1}}));
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w->FindComponent("BS_ok"), nullptr);
    }
    // One message for the window across two fills, not one per battle or per missing element.
    EXPECT_EQ(log.Count("the window \"BattleStatisticsAirNNations\" lacks"), 1u) << log.Text();
    // Not a battle window, or not the one on screen: nothing is filled.
    EXPECT_FALSE(FillBattleWindow("Economy"));
    // This one is a battle window by name but was never opened here, so the fill must refuse it
    // even though a battle is pending.
    EXPECT_FALSE(FillBattleWindow("AttackResolutionAirNNations"));
}

}  // namespace battlewindowstest
