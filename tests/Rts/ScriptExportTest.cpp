// The morale a unit gives back to the campaign.
#include <gtest/gtest.h>

#include "Rts/ScriptExport.h"

namespace {

TEST(ScriptExportMoraleTest, AHeroScalesItsMoraleWithinTheScale) {
    T_UnitCharacter hero;
    hero.kind = kHeroCharacterKind;
    T_UnitCharacter other;
    other.kind = 2;
    const struct {
        float morale, bonus;
        const T_UnitCharacter* character;
        float expected;
    } cases[] = {{80, 1.5f, &hero, 100}, {40, 1.5f, &hero, 60}, {80, -1.0f, &hero, 0},
                 {80, 1.5f, &other, 80}, {80, 1.5f, nullptr, 80}};
    for (const auto& c : cases) {
        hero.bonus[0] = c.bonus;
        other.bonus[0] = c.bonus;
        EXPECT_FLOAT_EQ(WrittenBackMorale(c.morale, c.character), c.expected);
    }
}

}  // namespace
