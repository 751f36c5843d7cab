// The floating unit and building icons: which sprites a frame lays out and where, from views of
// units and buildings, under a camera looking down +z with right +x and up +y.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Engine/Scene/DynamicObject.h"
#include "LogCapture.h"
#include "Rts/Interface/InfoIcons.h"

namespace {

// Hands views of units, buildings and mines to CRTSInfoIconsManager::Layout and reads back the
// sprites and symbols it chose, so most tests need neither a battle nor textures. The Lay helpers
// leave their result in the fixture's manager, where Icons, Has, Find and RankDraws look it up,
// and a new layout takes the place of the last. The blink phase is different: it stays in the
// manager between layouts, so a test that depends on it sets it first. The last tests cover what
// lasts longer than a layout, namely the pooled symbol objects and the state around Init and
// Release.
constexpr float kEps = 1e-4f;

// GoogleTest builds a new fixture for each test, so a test starts with a manager that has not been
// initialised. Rows of a table inside one test share the same manager.
class InfoIconsTest : public ::testing::Test {
protected:
    // A camera 50 units in front of the origin: icon scale s = 50.x * 0.0533.. clamped.
    T_InfoIconFrame Frame() const {
        T_InfoIconFrame f;
        // At this height the status column test can take the distance from the camera to the icons
        // as exactly 50.
        f.camera.position = {0.0f, 2.2f, -50.0f};
        return f;
    }
    static T_InfoUnitView Unit() {
        T_InfoUnitView u;
        u.id = 1;
        // Being selected is enough for a unit's icons to show. Without it, the pointer or showAll
        // would have to bring them up.
        u.selected = true;
        return u;
    }
    void Lay(std::vector<T_InfoUnitView> units, std::vector<T_InfoBuildingView> buildings = {}) {
        Lay(Frame(), std::move(units), std::move(buildings));
    }
    // The views are gone when this returns, so tests read the results from the manager. Flags that
    // a view points to belong to the caller and have to live through the call.
    void Lay(const T_InfoIconFrame& f, std::vector<T_InfoUnitView> units, std::vector<T_InfoBuildingView> buildings = {}) {
        icons.Layout(f, units, buildings);
    }
    // Keeps the order of the layout, which the seat and group tests compare as well as the icons
    // themselves.
    std::vector<int> Icons() const {
        std::vector<int> out;
        for (const T_InfoIconDraw& d : icons.GetDraws()) out.push_back(d.icon);
        return out;
    }
    bool Has(int icon) const {
        const std::vector<int> all = Icons();
        return std::find(all.begin(), all.end(), icon) != all.end();
    }
    // Gives the first match, or null when the icon was not laid out. The pointer goes into the
    // manager's list, so it should be used before the next layout.
    const T_InfoIconDraw* Find(int icon) const {
        for (const T_InfoIconDraw& d : icons.GetDraws())
            if (d.icon == icon) return &d;
        return nullptr;
    }
    // Rank icons fill the range from INFO_ICON_RANK_FIRST up to, but not including,
    // INFO_ICON_FRAME_FIRST, whatever the nation. An unexpected badge of another nation is
    // therefore caught too.
    std::vector<int> RankDraws() const {
        std::vector<int> out;
        for (int icon : Icons())
            if (icon >= INFO_ICON_RANK_FIRST && icon < INFO_ICON_FRAME_FIRST) out.push_back(icon);
        return out;
    }

    CRTSInfoIconsManager icons;
};

TEST_F(InfoIconsTest, RankFollowsWholeHundredsOfExperience) {
    // The level is the experience divided by 100, rounded down: 99 gives 0 and no badge, 100 gives
    // 1, and 900 would give 9 but is held at 5.
    const struct {
        float experience;
        int nation;
        int slot;  // -1: no rank
    } cases[] = {
        {99.0f, 2, -1}, {100.0f, 2, CRTSInfoIconsManager::RankSlot(2, 1)}, {500.0f, 2, CRTSInfoIconsManager::RankSlot(2, 5)},
        // Out of range: the level stays at 5 and a nation without badges takes the generic one.
        {900.0f, 1, CRTSInfoIconsManager::RankSlot(1, 5)}, {300.0f, 7, CRTSInfoIconsManager::RankSlot(0, 3)},
        {300.0f, 12, CRTSInfoIconsManager::RankSlot(0, 3)},
    };
    for (const auto& c : cases) {
        T_InfoUnitView u = Unit();
        u.experience = c.experience;
        u.nation = c.nation;
        Lay({u});
        const std::vector<int> ranks = RankDraws();
        if (c.slot < 0) {
            EXPECT_TRUE(ranks.empty()) << c.experience;
        } else {
            ASSERT_EQ(ranks.size(), 1u) << c.experience;
            EXPECT_EQ(ranks[0], c.slot) << c.experience;
        }
    }
    // Each nation has five badges and levels count from 1, so nation 2 at level 5 lies 2 * 5 + 4 =
    // 14 places after the first badge.
    EXPECT_EQ(CRTSInfoIconsManager::RankSlot(2, 5) - INFO_ICON_RANK_FIRST, 2 * 5 + 4);
    EXPECT_EQ(CRTSInfoIconsManager::IconTextureName(CRTSInfoIconsManager::RankSlot(2, 5)), "rango_2_5");
    // Number slots count from 0 but their texture names from 1, so slot 8 is called 9.
    EXPECT_EQ(CRTSInfoIconsManager::IconTextureName(INFO_ICON_NUMBER_FIRST + 8), "Icon_Number_9");
    EXPECT_EQ(CRTSInfoIconsManager::IconTextureName(INFO_ICON_TYPE_FIRST + 21), "SelUnit_VEHICLE_SUPPLYING");
    // One past the last icon gives an empty name instead of a read beyond the table.
    EXPECT_EQ(CRTSInfoIconsManager::IconTextureName(INFO_ICON_COUNT), "");
}

TEST_F(InfoIconsTest, HeroRankIsTintedAndFrameTakesTheNation) {
    T_InfoUnitView u = Unit();
    u.experience = 200.0f;
    u.hero = true;
    u.nation = 9;  // no frame of its own: the generic one
    Lay({u});
    // Nation 9 falls back to 0 for the badge and for the frame alike, and 200 experience gives
    // level 2. The ASSERT stops the test before the next line would dereference a null pointer.
    ASSERT_NE(Find(CRTSInfoIconsManager::RankSlot(0, 2)), nullptr);
    EXPECT_EQ(Find(CRTSInfoIconsManager::RankSlot(0, 2))->colour, 0xFF00FFFFu);
    EXPECT_TRUE(Has(INFO_ICON_FRAME_FIRST + 0));
}

TEST_F(InfoIconsTest, TypeTableIsBoundsChecked) {
    // Slots do not follow the order of the types: 17 maps to 14 but 18 to 12, so the mapping can't
    // be replaced by a subtraction. A type inside the range may have no icon, as 7 does, and gets
    // the same -1 as a negative or too large one.
    const struct {
        int type, slot;
    } cases[] = {{0, 0}, {6, 6}, {7, -1}, {11, 7}, {17, 14}, {18, 12}, {26, 21}, {27, -1}, {-3, -1}, {400, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CRTSInfoIconsManager::TypeSlot(c.type), c.slot) << c.type;
        T_InfoUnitView u = Unit();
        // The lookup was checked alone above; now the layout has to respect it and add no type
        // icon for -1, instead of using it as an offset from INFO_ICON_TYPE_FIRST.
        u.unitType = c.type;
        Lay({u});
        int types = 0;
        for (int icon : Icons()) types += icon >= INFO_ICON_TYPE_FIRST && icon < INFO_ICON_COUNT;
        EXPECT_EQ(types, c.slot < 0 ? 0 : 1) << c.type;
        if (c.slot >= 0) {
            EXPECT_TRUE(Has(INFO_ICON_TYPE_FIRST + c.slot)) << c.type;
        }
    }
}

// The status column: fuel 5 blinks, 0 stays; while the fuel icon is off the ammunition icon moves
// into its place; the retreat icon keeps its place when it is off.
TEST_F(InfoIconsTest, StatusColumnBlinksAndCloses) {
    // This comes to about 2.67, inside the clamp's limits. A step is then about 1.33 and the
    // column starts at x = 0.8.
    const float s = std::clamp(50.0f * 0.06666667f * 0.8f, 1.0f, 1000.0f);
    const float step = 0.5f * s;
    const float column = 0.3f * s;  // x of the column's first place
    // Fuel 5 follows the blink, fuel 0 shows in both phases and fuel 10 shows nothing. Ammunition
    // therefore stands at about 2.13 (0.8 + 1.33) beside a visible fuel icon and at 0.8 when that
    // icon is blinked off. In the retreat rows it stays at 2.13 in both phases.
    const struct {
        float fuel, ammo;
        int state;
        bool blink;
        bool fuelShown, ammoShown;
        float ammoX;
    } cases[] = {
        {5.0f, 100.0f, 0, true, true, false, 0.0f},
        {5.0f, 100.0f, 0, false, false, false, 0.0f},
        {0.0f, 100.0f, 0, false, true, false, 0.0f},
        {0.0f, 100.0f, 0, true, true, false, 0.0f},
        {10.0f, 100.0f, 0, true, false, false, 0.0f},
        {5.0f, 0.0f, 0, true, true, true, column + step},
        {5.0f, 0.0f, 0, false, false, true, column},
        {100.0f, 0.0f, 1, false, false, true, column + step},  // retreat blinked off keeps its place
        {100.0f, 0.0f, 2, true, false, true, column + step},
    };
    for (const auto& c : cases) {
        // Sets the phase directly, so the rows need no clock. It has to come before Lay, because
        // the layout reads the phase.
        icons.SetBlink(c.blink);
        T_InfoUnitView u = Unit();
        u.fuel = c.fuel;
        u.ammunition = c.ammo;
        u.state = c.state;
        Lay({u});
        EXPECT_EQ(Has(INFO_ICON_NO_FUEL), c.fuelShown) << c.fuel << " " << c.blink;
        EXPECT_EQ(Has(INFO_ICON_NO_AMMO), c.ammoShown) << c.fuel << " " << c.blink;
        EXPECT_EQ(Has(INFO_ICON_RETREAT), c.state != 0 && c.blink);
        if (c.ammoShown) {
            EXPECT_NEAR(Find(INFO_ICON_NO_AMMO)->position.x, c.ammoX, kEps) << c.fuel << " " << c.blink;
        }
    }
}

TEST_F(InfoIconsTest, BlinkTogglesAfterTwoHundredMilliseconds) {
    icons.Update(1000);
    EXPECT_FALSE(icons.GetBlink());  // not initialised: nothing
    icons.Init();
    const bool start = icons.GetBlink();
    // Update takes a running time, not the time since the last call. A toggle needs more than 200
    // ms: 200 is not enough and 201 is. Counting starts again from there, so 401 is 200 later and
    // changes nothing, while 402 toggles back.
    icons.Update(200);
    EXPECT_EQ(icons.GetBlink(), start);
    icons.Update(201);
    EXPECT_NE(icons.GetBlink(), start);
    icons.Update(401);
    EXPECT_NE(icons.GetBlink(), start);
    icons.Update(402);
    EXPECT_EQ(icons.GetBlink(), start);
    icons.Release();
}

TEST_F(InfoIconsTest, TransportSeats) {
    // Seats are shown in groups of five, with a single icon for each seat left over, and occupants
    // fill the groups first. With 7 seats and 6 occupants the group is full, one single seat is
    // taken and one is empty. With 3 occupants the group is partly filled and both single seats
    // are empty. Occupants beyond the seats are dropped, so 5 in 3 seats show three full ones, and
    // a negative seat count shows nothing.
    const struct {
        int seats, occupants;
        std::vector<int> icons;
    } cases[] = {
        {7, 6, {INFO_ICON_CAP_X5, INFO_ICON_CAP1_FULL, INFO_ICON_CAP1_EMPTY}},
        {7, 3, {INFO_ICON_CAP_X1TO4, INFO_ICON_CAP1_EMPTY, INFO_ICON_CAP1_EMPTY}},
        {10, 0, {INFO_ICON_CAP_X0, INFO_ICON_CAP_X0}},
        {3, 5, {INFO_ICON_CAP1_FULL, INFO_ICON_CAP1_FULL, INFO_ICON_CAP1_FULL}},
        {-2, 1, {}},
    };
    for (const auto& c : cases) {
        T_InfoUnitView u = Unit();
        u.unitClass = 1;
        u.unitType = 25;
        u.transport = true;
        u.seats = c.seats;
        u.occupants = c.occupants;
        Lay({u});
        std::vector<int> seats;
        std::vector<float> xs;
        for (const T_InfoIconDraw& d : icons.GetDraws())
            if (d.icon >= INFO_ICON_CAP_X5 && d.icon <= INFO_ICON_CAP1_EMPTY) {
                seats.push_back(d.icon);
                xs.push_back(d.position.x);
                EXPECT_FALSE(d.culled);
            }
        EXPECT_EQ(seats, c.icons) << c.seats << "/" << c.occupants;
        if (c.seats == 7) {
            ASSERT_EQ(xs.size(), 3u);
            EXPECT_GT(xs[1] - xs[0], xs[2] - xs[1]);  // a group takes 0.25, a single seat 0.22
        }
    }
}

TEST_F(InfoIconsTest, GroupNumbersOfThePlayersUnits) {
    // Groups come out in ascending order whatever order they were given in, so {4, 0} shows 0 and
    // then 4. A group listed twice shows once, and 9, 12 and -1 have no number icon and are
    // skipped. Units that are not the player's show no numbers.
    const struct {
        std::vector<int> groups;
        bool player;
        std::vector<int> shown;
    } cases[] = {
        {{4, 0}, true, {INFO_ICON_NUMBER_FIRST + 0, INFO_ICON_NUMBER_FIRST + 4}},
        {{9, 12, -1}, true, {}},
        {{3, 3}, true, {INFO_ICON_NUMBER_FIRST + 3}},
        {{2}, false, {}},
    };
    for (const auto& c : cases) {
        T_InfoUnitView u = Unit();
        u.groups = c.groups;
        u.player = c.player;
        Lay({u});
        std::vector<const T_InfoIconDraw*> numbers;
        for (const T_InfoIconDraw& d : icons.GetDraws())
            if (d.icon >= INFO_ICON_NUMBER_FIRST && d.icon < INFO_ICON_UNIT_LIFE) numbers.push_back(&d);
        // The sizes have to agree before the loop below indexes both lists.
        ASSERT_EQ(numbers.size(), c.shown.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i]->icon, c.shown[i]);
        if (numbers.size() == 2) {
            // Two numbers: the row starts two thirds of an icon to the left and steps one icon.
            const float d = vector3<float>{0.0f, 0.0f, 50.0f}.Length();
            // The camera is 50 in front of the unit and 2.2 above it, about 50.05 away, which
            // makes q about 0.767. The first number then sits near x = -0.51 and the second near
            // 0.26.
            const float q = std::sqrt(d * d + 2.2f * 2.2f) * 0.013333334f + 0.1f;
            EXPECT_NEAR(numbers[0]->position.x, -2.0f / 3.0f * q, 1e-3f);
            EXPECT_NEAR(numbers[1]->position.x - numbers[0]->position.x, q, 1e-3f);
        }
    }
}

TEST_F(InfoIconsTest, WhichUnitsShow) {
    // One of selected, under or showAll is enough to show a unit, but a destroyed unit or one
    // whose model was not seen stays hidden even when selected. State 3 and class 2 hide a
    // selected unit as well, while state 18 leaves a class 1 unit visible.
    const struct {
        int state, unitClass;
        bool selected, under, showAll, destroyed, seen;
        float distance;
        bool shown;
    } cases[] = {
        {0, 0, true, false, false, false, true, 50.0f, true},
        {0, 0, false, true, false, false, true, 50.0f, true},
        {0, 0, false, false, true, false, true, 50.0f, true},
        {0, 0, false, false, false, false, true, 50.0f, false},
        {0, 0, true, false, false, true, true, 50.0f, false},
        {0, 0, true, false, false, false, false, 50.0f, false},
        {3, 0, true, false, false, false, true, 50.0f, false},
        {18, 1, true, false, false, false, true, 50.0f, true},
        {0, 2, true, false, false, false, true, 50.0f, false},
        {0, 0, true, false, false, false, true, 6.0f, false},  // nearer than 7: nothing
    };
    for (const auto& c : cases) {
        T_InfoIconFrame f = Frame();
        f.showAll = c.showAll;
        f.camera.position = {0.0f, c.unitClass == 1 ? 4.0f : 2.2f, -c.distance};
        T_InfoUnitView u = Unit();
        u.state = c.state;
        u.unitClass = c.unitClass;
        u.selected = c.selected;
        u.underPointer = c.under;
        u.destroyed = c.destroyed;
        u.modelSeen = c.seen;
        Lay(f, {u});
        // The life bar stands for the whole set here: a unit that is shown has one even at life 0,
        // as the next test confirms.
        EXPECT_EQ(Has(INFO_ICON_UNIT_LIFE), c.shown) << c.state << " " << c.distance;
    }
}

TEST_F(InfoIconsTest, UnitLifeBarCropsAndComesForwardWhenNotFull) {
    for (float life : {100.0f, 50.0f, 0.0f}) {
        T_InfoUnitView u = Unit();
        u.life = life;
        Lay({u});
        const T_InfoIconDraw* bar = Find(INFO_ICON_UNIT_LIFE);
        const T_InfoIconDraw* frame = Find(INFO_ICON_FRAME_FIRST);
        ASSERT_NE(bar, nullptr);
        // The texture is cropped by the same share as the width, so the bar is cut off and not
        // squeezed. Life 50 gives u1 = 0.5 and half the frame's width. At 0 the bar is still laid
        // out, with no width.
        EXPECT_FLOAT_EQ(bar->u1, life / 100.0f);
        EXPECT_FLOAT_EQ(bar->width, life / 100.0f * frame->width);
        // The camera is on the negative z side, so a smaller z is nearer to it and a positive
        // difference means the bar is in front of its frame.
        const float forward = frame->position.z - bar->position.z;
        EXPECT_NEAR(forward, life == 100.0f ? 0.0f : 0.05f, 2e-3f) << life;
    }
}

TEST_F(InfoIconsTest, SupplySymbolsConsumeTheirFlags) {
    // A life symbol depends on the unit class, 0 for class 0 and 1 for class 1; raised fuel and
    // ammunition add 2 and 3, in that order.
    const struct {
        int unitClass;
        bool life, fuel, ammo;
        std::vector<int> symbols;
    } cases[] = {
        {0, true, false, false, {0}},
        {1, true, true, true, {1, 2, 3}},
        {1, false, false, false, {}},
    };
    for (const auto& c : cases) {
        // Layout writes false through the pointers given below, so each row works on its own
        // copies and leaves the table as it was.
        bool life = c.life, fuel = c.fuel, ammo = c.ammo;
        T_InfoUnitView u = Unit();
        u.unitClass = c.unitClass;
        u.lifeRaised = &life, u.fuelRaised = &fuel, u.ammoRaised = &ammo;
        Lay({u});
        std::vector<int> symbols;
        for (const T_InfoSymbolDraw& s : icons.GetSymbols()) symbols.push_back(s.symbol);
        EXPECT_EQ(symbols, c.symbols);
        EXPECT_FALSE(life || fuel || ammo);
        if (symbols.size() == 3) {
            // Centred on the unit, 1.3 half-sizes apart.
            EXPECT_NEAR(icons.GetSymbols()[0].position.x, -icons.GetSymbols()[2].position.x, kEps);
        }
    }
    // Beyond 150 units: nothing, and a full value clears its flag.
    bool life = true, fuel = true;
    // At 200 units no symbol appears. Fuel is at 50, so its flag stays raised for a later layout,
    // while life was left at its full default and has its flag cleared.
    T_InfoIconFrame f = Frame();
    f.camera.position = {0.0f, 2.2f, -200.0f};
    T_InfoUnitView u = Unit();
    u.fuel = 50.0f;
    u.lifeRaised = &life, u.fuelRaised = &fuel;
    Lay(f, {u});
    EXPECT_TRUE(icons.GetSymbols().empty());
    EXPECT_FALSE(life);
    EXPECT_TRUE(fuel);
}

TEST_F(InfoIconsTest, BuildingBarsSeatsAndGarrison) {
    T_InfoIconFrame f = Frame();
    // The player's army is the nation a camouflaged building is compared with: nation 2 hides its
    // garrison from the player, nation 1 does not.
    f.playerArmy = 1;
    // The balance is the defenders' share of both strengths: 30 against 10 gives 30 / 40 = 0.75.
    // With 0 against 0 there is nothing to divide by, and the bar stands at 0.5. A building under
    // assault shows these bars in place of its seats, even when it is full.
    const struct {
        bool assault, camouflaged;
        int nation, seats, occupants;
        float defenders, attackers;
        bool garrison;
        float balance;  // -1: no assault bars
        std::vector<int> seatIcons;
    } cases[] = {
        {false, false, 1, 6, 6, 0, 0, true, -1.0f, {INFO_ICON_CAP_X5, INFO_ICON_CAP1_FULL}},
        // A camouflaged enemy building: its life but an empty garrison.
        {false, true, 2, 6, 6, 0, 0, false, -1.0f, {INFO_ICON_CAP_X0, INFO_ICON_CAP1_EMPTY}},
        {false, true, 1, 6, 6, 0, 0, true, -1.0f, {INFO_ICON_CAP_X5, INFO_ICON_CAP1_FULL}},
        {false, false, 1, 6, 3, 0, 0, false, -1.0f, {}},  // not full: no seats
        {true, false, 1, 6, 6, 30, 10, true, 0.75f, {}},
        {true, false, 1, 6, 6, 0, 0, true, 0.5f, {}},  // no strength on either side: the middle
    };
    for (const auto& c : cases) {
        T_InfoBuildingView b;
        b.index = 0;
        b.nation = c.nation;
        b.life = 40.0f;
        b.seats = c.seats;
        b.occupants = c.occupants;
        b.camouflaged = c.camouflaged;
        b.underAssault = c.assault;
        // Owner, occupant and attacker have different nations, so the three are not
        // interchangeable in the view.
        b.occupantNation = 3;
        b.attackerNation = 0;
        b.defenders = c.defenders;
        b.attackers = c.attackers;
        b.top = 10.0f;
        Lay(f, {}, {b});
        const T_InfoIconDraw* base = Find(INFO_ICON_LIFE_BASE);
        const T_InfoIconDraw* life = Find(INFO_ICON_LIFE);
        ASSERT_TRUE(base && life);
        // Life 40 splits one bar of width 10 at 0.4: the life part covers the texture from 0 to
        // 0.4 and is 4 wide, and the base takes the remaining 6.
        EXPECT_FLOAT_EQ(life->u1, 0.4f);
        EXPECT_FLOAT_EQ(base->u0, 0.4f);
        EXPECT_NEAR(life->width + base->width, 10.0f, kEps);
        // The distance equals the width of the life part, so positions mark the left edge of a
        // bar. Centres would lie 5 apart.
        EXPECT_NEAR(base->position.x - life->position.x, 4.0f, kEps);
        int garrisons = 0, attackers = 0;
        for (const T_InfoSymbolDraw& s : icons.GetSymbols()) {
            garrisons += s.kind == T_InfoSymbolDraw::GARRISON;
            attackers += s.kind == T_InfoSymbolDraw::ATTACKERS;
        }
        EXPECT_EQ(garrisons, c.garrison ? 1 : 0);
        EXPECT_EQ(attackers, c.assault ? 1 : 0);
        std::vector<int> seats;
        for (int icon : Icons())
            if (icon >= INFO_ICON_CAP_X5 && icon <= INFO_ICON_CAP1_EMPTY) seats.push_back(icon);
        EXPECT_EQ(seats, c.seatIcons);
        const T_InfoIconDraw* defence = Find(INFO_ICON_DEFENCE_BAR);
        EXPECT_EQ(defence != nullptr, c.balance >= 0.0f);
        // Rows without an assault have no bar to measure. For a balance of 0.75 the defence bar is
        // 4.5 wide and the attack bar 1.5, always 6 together.
        if (defence) {
            EXPECT_FLOAT_EQ(defence->u1, c.balance);
            EXPECT_FLOAT_EQ(defence->width, 6.0f * c.balance);
            EXPECT_FLOAT_EQ(Find(INFO_ICON_ATTACK_BAR)->width, 6.0f * (1.0f - c.balance));
        }
    }
}

TEST_F(InfoIconsTest, OnlyThePlayersMinesAreLaidOut) {
    T_InfoIconFrame f = Frame();
    f.playerMines = {{5.0f, 0.0f, 5.0f}};
    Lay(f, {});
    ASSERT_EQ(Icons(), std::vector<int>{INFO_ICON_MINE});
    // The mine was given at height 0, so its icon floats one unit above it.
    EXPECT_FLOAT_EQ(icons.GetDraws()[0].position.y, 1.0f);
}

// Symbol objects are kept from frame to frame; those of units that left are reused by others,
// and there are never more than the limit, which is logged once.
TEST_F(InfoIconsTest, SymbolObjectsAreRecycledAndBounded) {
    // Has to exist before the first layout, or the warning counted at the end could be missed.
    testsupport::LogCapture log;
    // Symbol 2 is what the raised fuel flags below ask for; its objects are copied from this
    // master.
    icons.SetSymbolMaster(T_InfoSymbolDraw::SUPPLY, 2, std::make_unique<CDynamicObject>());
    auto frameOf = [&](int firstId, int count) {
        std::vector<T_InfoUnitView> units;
        // Each view holds a plain pointer to its flag. Separate allocations keep those addresses
        // fixed while the vector grows, and a vector of bool could not give out such pointers at
        // all. The flags also have to outlive Layout, which writes to them.
        std::vector<std::unique_ptr<bool>> keep;
        for (int i = 0; i < count; ++i) {
            T_InfoUnitView u = Unit();
            u.id = firstId + i;
            // Unselected units still get their supply symbols, so this leaves out the icons and
            // keeps the symbols.
            u.selected = false;
            keep.push_back(std::make_unique<bool>(true));
            u.fuelRaised = keep.back().get();
            u.fuel = 50.0f;
            units.push_back(u);
        }
        icons.Layout(Frame(), units, {});
        // Works on the symbols of the layout just made, so it has to come second; this is the step
        // that takes or creates objects.
        icons.PlaceSymbols();
    };
    frameOf(0, 3);
    if (icons.GetSymbolObjectCount() == 0) GTEST_SKIP() << "no object factory for copies here";
    EXPECT_EQ(icons.GetSymbolObjectCount(), 3u);
    frameOf(100, 3);  // three other units: the same three objects
    EXPECT_EQ(icons.GetSymbolObjectCount(), 3u);
    // Asks for 160 symbols, more than the limit, so the pool grows from 3 and stops at
    // kMaxSymbols.
    frameOf(200, 160);
    EXPECT_EQ(icons.GetSymbolObjectCount(), static_cast<std::size_t>(CRTSInfoIconsManager::kMaxSymbols));
    // Goes over the limit a second time, to show that the warning is not repeated in each crowded
    // frame.
    frameOf(400, 170);
    EXPECT_EQ(icons.GetSymbolObjectCount(), static_cast<std::size_t>(CRTSInfoIconsManager::kMaxSymbols));
    EXPECT_EQ(log.Count("RTSInfoIconsManager: more than 150 symbols"), 1u);
}

TEST_F(InfoIconsTest, NothingBeforeInitAndReleaseEmpties) {
    icons.Render();  // not initialised: no battle, nothing
    EXPECT_TRUE(icons.GetDraws().empty());
    icons.SetPlacementZone({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}});
    icons.ShowPlacementZone();
    // Visible here means that showing was asked for. An outline of two points has no dashes to
    // draw.
    EXPECT_TRUE(icons.IsPlacementZoneVisible());
    // Init also hides a zone that was shown earlier, so a zone has to be shown after it.
    icons.Init();  // no textures here: every slot stays empty
    EXPECT_TRUE(icons.IsInitialised());
    EXPECT_FALSE(icons.IsPlacementZoneVisible());
    // A valid slot without a texture and an index out of range both give null, so a caller has to
    // test the sprite before using it.
    EXPECT_EQ(icons.GetSprite(INFO_ICON_MINE), nullptr);
    EXPECT_EQ(icons.GetSprite(-1), nullptr);
    EXPECT_EQ(icons.GetSprite(INFO_ICON_COUNT), nullptr);
    icons.Release();
    EXPECT_FALSE(icons.IsInitialised());
}

}  // namespace
