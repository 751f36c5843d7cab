// The turn-change bar: eight slots, the acting one larger and lifted.
#include "Manager/Interface/TurnChangeInterface.h"
#include "ManagerInterface/ScreenTestSupport.h"

namespace {

class TurnChangeTest : public screentest::ScreenTest {
protected:
    // Each slot has two pictures, such as VorodanTurn003.dds and VorodanTurn003_d.dds. They must
    // be there before a bar is made, because its textures are asked for right after construction.
    void SetUp() override {
        ScreenTest::SetUp();
        for (int slot = 0; slot < 8; ++slot) {
            char name[32];
            std::snprintf(name, sizeof(name), "VorodanTurn%03d.dds", slot);
            PutTexture(name, 64, 64);
            std::snprintf(name, sizeof(name), "VorodanTurn%03d_d.dds", slot);
            PutTexture(name, 64, 64);
        }
    }
};

TEST_F(TurnChangeTest, NationsMapToTheirSlotsAndOutOfRangeOnesAreClamped) {
    struct Case {
        int nation;
        int slot;
    } cases[] = {{0, 0}, {6, 6}, {7, 7}, {12, 7}, {46, 7}, {-1, 0}, {-30, 0}};
    for (const Case& c : cases) {
        // A new bar for each row, since an acting slot left from the row before would spoil the
        // check that the other seven stay 0. Nation 46 lands on slot 7 and -30 on slot 0.
        CMANTurnChangeInterface bar;
        bar.SetSlotState(c.nation, CMANTurnChangeInterface::kActing);
        for (int slot = 0; slot < 8; ++slot)
            EXPECT_EQ(bar.GetSlotState(slot), slot == c.slot ? 1 : 0) << c.nation << " " << slot;
    }
}

TEST_F(TurnChangeTest, SlotsArePlacedAsTheirStateSays) {
    CMANTurnChangeInterface bar;
    for (int slot = 0; slot < 8; ++slot) {
        ASSERT_GE(bar.GetLitTexture(slot), 0);
        // Slots stand 0.1 apart from 0.2 on, so slot 3 is at 0.5. When it acts, its lit sprite
        // moves to 0.49 and up to 0.86 while its height grows from 0.08 to 0.1.
        EXPECT_NEAR(bar.GetDimSprite(slot)->GetX(), 0.2f + 0.1f * slot, 1e-6f);
        EXPECT_NEAR(bar.GetDimSprite(slot)->GetY(), 0.88f, 1e-6f);
        EXPECT_EQ(bar.GetDrawnSprite(slot), bar.GetDimSprite(slot));
    }
    bar.SetSlotState(3, CMANTurnChangeInterface::kActing);
    C_Sprite2D* lit = bar.GetLitSprite(3);
    EXPECT_EQ(bar.GetDrawnSprite(3), lit);
    EXPECT_NEAR(lit->GetX(), 0.49f, 1e-6f);
    EXPECT_NEAR(lit->GetY(), 0.86f, 1e-6f);
    EXPECT_NEAR(lit->GetFractionHeight(), 0.1f, 1e-6f);
    // Back to waiting or done: the base row again, dim.
    for (int state : {0, 2}) {
        // Set to acting again in each round, so that both states are reached from the lifted
        // place.
        bar.SetSlotState(3, CMANTurnChangeInterface::kActing);
        bar.SetSlotState(3, state);
        EXPECT_EQ(bar.GetDrawnSprite(3), bar.GetDimSprite(3));
        EXPECT_NEAR(bar.GetDimSprite(3)->GetY(), 0.88f, 1e-6f);
        EXPECT_NEAR(bar.GetDimSprite(3)->GetFractionHeight(), 0.08f, 1e-6f);
    }
    bar.SetSlotState(3, 0);
    // The lit sprite goes back to the base row as well, though it is not the one drawn.
    EXPECT_NEAR(lit->GetFractionHeight(), 0.08f, 1e-6f);
    EXPECT_NEAR(lit->GetY(), 0.88f, 1e-6f);
    bar.SetSlotState(5, 9);  // kept, but nothing is drawn
    EXPECT_EQ(bar.GetSlotState(5), 9);
    EXPECT_EQ(bar.GetDrawnSprite(5), nullptr);
    bar.SetAllDone();
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(bar.GetSlotState(slot), 2);
}

TEST_F(TurnChangeTest, MissingPicturesLeaveEmptySlotsAndNoCrash) {
    std::filesystem::remove_all(log.Dir() / "MAN");
    // Paths found earlier are remembered, so the cache is emptied after the folder goes and before
    // the bar looks for its pictures.
    ClearLoosePathCache();
    CMANTurnChangeInterface bar;
    EXPECT_EQ(bar.GetLitTexture(0), -1);
    bar.SetSlotState(2, CMANTurnChangeInterface::kActing);
    bar.Render();
    // Placement does not depend on the picture: the slot without a texture is lifted all the same.
    EXPECT_NEAR(bar.GetLitSprite(2)->GetY(), 0.86f, 1e-6f);
}

}  // namespace
