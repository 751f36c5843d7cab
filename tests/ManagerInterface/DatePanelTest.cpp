// The date panel: the credits and oil rows follow the player's faction (red while negative,
// clamped to seven digits), the date row follows the turn machine's date.
#include <gtest/gtest.h>

#include "DrumTestSupport.h"
#include "Manager/Interface/DatePanel.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Turn.h"

namespace datepaneltest {

using drumtest::FaceTextureName;

// Drives the panel through frames with a controlled frame time and compares what its drums show
// with the faction's stocks and the date. A test sets a value and calls Settle, so that the drums
// roll to rest, and then reads the row through Shown and AllRed. Values are read after settling,
// except where the rolling itself is tested. The panel is built on an axis object owned by the
// fixture, which has to outlive it.
class DatePanelTest : public drumtest::DrumTest {
protected:
    void SetUp() override {
        DrumTest::SetUp();
        // A failed ASSERT in the base ends only that function, so without this check the set-up
        // would go on with parts that were never made.
        if (HasFatalFailure()) return;
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        factions->CreateFaction(2);
        factions->SetPlayerFactionIndex(2);
        player = factions->GetPlayerFaction();
        ASSERT_NE(player, nullptr);
        axis = drumtest::MakeRightAxis();
        ASSERT_TRUE(panel.Init(axis.get()));
    }
    void TearDown() override {
        // The panel goes first, while the axis, the turn machine and the faction manager it reads
        // from still exist.
        panel.Release();
        CMANTurn::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
        DrumTest::TearDown();
    }
    // The faction takes differences, so the wanted value is turned into one: from 120 to -35 adds
    // -155.
    void SetCredits(float value) { player->AddCredits(value - player->GetCredits()); }
    void SetPetroleum(int value) { player->AddPetroleum(value - player->GetPetroleum()); }
    // Frames until every drum rests (at most 5 s of 16 ms frames).
    void Settle() {
        // Sets the frame time itself, as a test may have left another one; 320 frames of 16 ms are
        // 5120 ms. The loop does not stop early when the drums rest.
        shell.frameMs = 16;
        for (int i = 0; i < 320; ++i) panel.Update();
    }
    // What the row's drums show at rest, millions first; '?' for a face that disagrees.
    static std::string Shown(SInterface_Wheel_Score_Manager& row) {
        std::string text;
        for (int k = 0; k < 7; ++k) {
            SInterface_Digits_Wheel* drum = row.GetDrum(k);
            // Compares the digit on the face in front with the digit the drum believes it shows,
            // so a drum stopped at a wrong face is noticed.
            const int face = drum->GetCurrentFace();
            text += drum->GetFaceDigit(face) == drum->GetCurrentDigit() ? char('0' + drum->GetCurrentDigit()) : '?';
        }
        return text;
    }
    // Answers false at the first drum that is not negative; true needs all seven.
    static bool AllRed(SInterface_Wheel_Score_Manager& row) {
        for (int k = 0; k < 7; ++k)
            if (!row.GetDrum(k)->IsNegative()) return false;
        return true;
    }

    CMANFaction* player = nullptr;
    // Declared before the panel, so it is destroyed after it.
    std::unique_ptr<CDynamicObject> axis;
    CMANDatePanel panel;
};

TEST_F(DatePanelTest, CreditsGoingNegativeTurnTheRowRed) {
    SetCredits(120.0f);
    Settle();
    EXPECT_EQ(Shown(panel.GetCreditsRow()), "0000120");
    EXPECT_FALSE(AllRed(panel.GetCreditsRow()));
    SetCredits(-35.0f);
    Settle();
    EXPECT_TRUE(AllRed(panel.GetCreditsRow()));
    // The row has no minus sign: -35 shows the digits of 35, and only the colour tells the sign.
    EXPECT_EQ(Shown(panel.GetCreditsRow()), "0000035");
    // Drum 6 holds the units, so its front face must carry the red picture of a 5.
    SInterface_Digits_Wheel* units = panel.GetCreditsRow().GetDrum(6);
    EXPECT_NE(FaceTextureName(units->GetFace(units->GetCurrentFace())).find("ROJO_5"), std::string::npos);
}

TEST_F(DatePanelTest, ZeroCreditsKeepTheColourTheRowHad) {
    // The row must be red before zero is set, or keeping the colour could not be told from the
    // normal one.
    SetCredits(-10.0f);
    Settle();
    ASSERT_TRUE(AllRed(panel.GetCreditsRow()));
    SetCredits(0.0f);
    Settle();
    EXPECT_TRUE(AllRed(panel.GetCreditsRow()));
    EXPECT_EQ(Shown(panel.GetCreditsRow()), "0000000");
    SetCredits(1.0f);
    Settle();
    EXPECT_FALSE(AllRed(panel.GetCreditsRow()));
}

TEST_F(DatePanelTest, RowsShowTheValueCutTowardZeroWithinSevenDigits) {
    // The huge amounts stand last because SetCredits adds a float difference: near 1.0e12
    // neighbouring floats are 65536 apart, and a small amount set after it would be rounded away.
    const struct {
        float credits;
        const char* shown;
        bool red;
    } cases[] = {
        {0.4f, "0000000", false},    {1234.9f, "0001234", false}, {-1234.9f, "0001234", true},
        {9999999.0f, "9999999", false}, {1.0e12f, "9999999", false}, {-3.0e9f, "9999999", true},
    };
    for (const auto& c : cases) {
        SetCredits(c.credits);
        Settle();
        EXPECT_EQ(Shown(panel.GetCreditsRow()), c.shown) << c.credits;
        // The target text and the drums are checked separately: the first shows the conversion,
        // the second the rolling.
        EXPECT_EQ(panel.GetCreditsRow().GetTargetText(), c.shown) << c.credits;
        EXPECT_EQ(AllRed(panel.GetCreditsRow()), c.red) << c.credits;
    }
}

TEST_F(DatePanelTest, ANegativeOilStockTurnsItsRowRed) {
    SetPetroleum(-250);
    Settle();
    EXPECT_TRUE(AllRed(panel.GetPetroleumRow()));
    EXPECT_EQ(Shown(panel.GetPetroleumRow()), "0000250");
    // The credits row keeps its own colour, so the sign is held per row.
    EXPECT_FALSE(AllRed(panel.GetCreditsRow()));
    SetPetroleum(4321);
    Settle();
    EXPECT_FALSE(AllRed(panel.GetPetroleumRow()));
    EXPECT_EQ(Shown(panel.GetPetroleumRow()), "0004321");
}

TEST_F(DatePanelTest, TheDateRowRollsToTheDateAlreadySetWhenThePanelIsBuilt) {
    // A loaded campaign has its date before the interface exists.
    CMANTurn::GetInstancePtr()->SetDate(7, 12, 1941);
    Settle();
    SInterface_Wheel_Date_Manager& row = panel.GetDateRow();
    EXPECT_EQ(row.GetShownDay(), 7);
    EXPECT_EQ(row.GetShownMonth(), 12);
    EXPECT_EQ(row.GetShownYear(), 1941);
    // Drums 0 and 1 are the day and drums 3 to 6 the year. The month has a drum of its own that
    // counts from 0, so December is digit 11.
    EXPECT_EQ(Shown(row).substr(0, 2), "07");
    EXPECT_EQ(Shown(row).substr(3), "1941");
    EXPECT_EQ(row.GetMonthDrum()->GetCurrentDigit(), 11);
}

TEST_F(DatePanelTest, ANewYearMovesTheMonthAtOnceAndRollsTheYear) {
    CMANTurn::GetInstancePtr()->SetDate(24, 12, 1939);
    Settle();
    SInterface_Wheel_Date_Manager& row = panel.GetDateRow();
    CMANTurn::GetInstancePtr()->SetDate(31, 1, 1940);
    // One short frame: long enough for the month to jump, too short for a year drum to finish its
    // face.
    shell.frameMs = 16;
    panel.Update();
    EXPECT_EQ(row.GetMonthDrum()->GetCurrentDigit(), 0);
    EXPECT_FALSE(row.GetMonthDrum()->IsRolling());
    // 1939 -> 1940: the tens roll 3 -> 4 (one face), the units 9 -> 0 (one face), 150 ms each.
    EXPECT_TRUE(row.GetDrum(5)->IsRolling());
    EXPECT_TRUE(row.GetDrum(6)->IsRolling());
    // With the 16 ms already spent this passes the 150 ms of one face, so both drums come to rest.
    shell.frameMs = 150;
    panel.Update();
    EXPECT_FALSE(row.GetDrum(5)->IsRolling());
    EXPECT_FALSE(row.GetDrum(6)->IsRolling());
    Settle();
    EXPECT_EQ(Shown(row).substr(0, 2), "31");
    EXPECT_EQ(Shown(row).substr(3), "1940");
}

TEST_F(DatePanelTest, NoPlayerAndMissingRowsLeaveThePanelStill) {
    // Index -1 leaves no player faction, so the credits row has no source and stays at 0.
    CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(-1);
    Settle();
    EXPECT_EQ(panel.GetCreditsRow().GetShownValue(), 0.0f);

    CMANDatePanel bare;
    // An axis without children: Init accepts it although no row can be found, and Update and
    // Render must get by without rows.
    auto empty = std::make_unique<CDynamicObject>();
    empty->SetName("Eje_Derecha");
    EXPECT_TRUE(bare.Init(empty.get()));
    bare.Update();
    bare.Render();
    // The same panel is initialised again with no axis, which also counts as success.
    EXPECT_TRUE(bare.Init(nullptr));
    bare.Update();
    T_Ray ray;
    ray.Set({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(bare.IsMouseOver(ray));
}

}  // namespace datepaneltest
