// The automatic resolution of a campaign battle: the firing heap's order of equal times, the degree
// rule, the outcome evaluation, reloads, single shots and whole simulations on a hand-over record,
// replayed from fixed generator words; and on the campaign's side, what it reads of the factions
// and the battle's territory, and whole resolutions of battles in the small battle world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/MANRTSBattleData.h"
#include "Manager/BattleManager.h"
#include "Manager/BattleResolution.h"
#include "Manager/MANBattle.h"
#include "Manager/MANFaction.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "tests/Manager/BattleFixture.h"

// A named namespace: the unity build puts this file beside others with constants of the same names.
namespace battle_resolution_test {

// Models and weapons of the tests' own small unit table.
constexpr int kRifleman = 500;
constexpr int kTank = 501;
constexpr int kFighter = 502;
constexpr int kTruck = 503;
constexpr int kBomber = 504;
constexpr int kAntiTank = 505;
constexpr int kBattleship = 800;
constexpr int kDestroyer = 801;

// Weapon ids of the small table. The traces print them after the letter w, so w90 is the rifle and
// w95 the anti-tank gun.
constexpr int kRifle = 90;
constexpr int kCannon = 91;
constexpr int kAirGun = 92;
constexpr int kBombs = 93;
constexpr int kNavalGun = 94;
constexpr int kAntiTankGun = 95;

// Gives each test a tiny unit and weapon table and fixed tuning constants, and takes both away
// afterwards. The worked numbers in the tests and the golden trace come from these rows and
// constants: changing an armour, a reload time or a factor here changes expected results far
// below. Tests may alter a row freely, because TearDown drops the rows and the next SetUp writes
// them anew.
class BattleResolutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Asked before anything below touches the tables, since GetInstancePtr brings them into
        // being. TearDown releases them only if they did not exist at this point.
        m_hadTables = CFixedDataManager::IsCreated();
        // TearDown puts these back by position, so the order here and the indices 0 to 5 there
        // must change together. The seventh constant is a whole number and is kept apart in
        // m_savedAdd.
        m_saved = {MANConst::AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER,
                   MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_MULTIPLIER,
                   MANConst::AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER,
                   MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT,
                   MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT,
                   MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT};
        m_savedAdd = MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_ADD_MAX_RAND;
        MANConst::AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER = 1.0f;
        MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_MULTIPLIER = 10.0f;
        MANConst::AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER = 5.0f;
        // These two read the other way round from their names: 0.2 is the limit for a side of
        // level 0 and 0.7 the one for level 5, so experienced troops give up sooner.
        MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT = 0.7f;
        MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT = 0.2f;
        MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT = 0.4f;
        // A level bomber's extra reload is drawn modulo this value plus one, which gives 0 to
        // 3000000 ms.
        MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_ADD_MAX_RAND = 3000000;

        // weapon: projectile, vs infantry, vs vehicles, vs aircraft, power, range, reload
        Weapon(kRifle, 0, 1.0f, 0.1f, 0.0f, 10.0f, 400.0f, 2000);
        Weapon(kCannon, 0, 0.3f, 1.0f, 0.0f, 60.0f, 1500.0f, 5000);
        Weapon(kAirGun, 0, 0.5f, 0.2f, 1.0f, 12.0f, 1200.0f, 800);
        Weapon(kBombs, 2, 0.8f, 1.0f, 0.0f, 120.0f, 1200.0f, 9000);
        Weapon(kNavalGun, 1, 0.5f, 1.0f, 0.0f, 200.0f, 5000.0f, 8000);
        Weapon(kAntiTankGun, 0, 0.1f, 1.0f, 0.0f, 80.0f, 900.0f, 4000);
        // unit: class, type, armour, speed, weapons
        Unit(kRifleman, 0, 0, 2.0f, 5.0f, {kRifle});
        // Each weapon gets its own event in the firing queue, so one tank acts twice as often as a
        // unit with a single weapon.
        Unit(kTank, 1, 20, 40.0f, 40.0f, {kCannon, kRifle});
        Unit(kFighter, 2, 27, 8.0f, 500.0f, {kAirGun});
        Unit(kTruck, 1, 8, 4.0f, 60.0f, {});
        Unit(kBomber, 2, 29, 12.0f, 400.0f, {kBombs, kAirGun});
        Unit(kAntiTank, 1, 7, 6.0f, 10.0f, {kAntiTankGun});
        Unit(kBattleship, 4, 32, 120.0f, 30.0f, {kNavalGun, kNavalGun, kAirGun});
        Unit(kDestroyer, 4, 33, 40.0f, 35.0f, {kNavalGun});
    }

    void TearDown() override {
        CFixedDataManager* tables = CFixedDataManager::GetInstancePtr();
        // Only the rows created by this fixture are dropped, so a table that existed before keeps
        // its other rows.
        for (int id : m_units) tables->DropUnitData(id);
        for (int id : m_weapons) tables->DropWeaponData(id);
        if (!m_hadTables) CFixedDataManager::ReleaseInstance();
        MANConst::AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER = m_saved[0];
        MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_MULTIPLIER = m_saved[1];
        MANConst::AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER = m_saved[2];
        MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT = m_saved[3];
        MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT = m_saved[4];
        MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT = m_saved[5];
        MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_ADD_MAX_RAND = m_savedAdd;
    }

    // Creates one weapon row and notes its id for TearDown. A failed ASSERT leaves only this
    // helper and not the whole test, and the id is noted last, so a row that could not be made is
    // not dropped later.
    void Weapon(int id, int projectile, float vsInfantry, float vsVehicles, float vsAircraft, float power, float range,
                int reload) {
        TF_RTSWeapon* w = CFixedDataManager::GetInstancePtr()->CreateWeaponData(id);
        ASSERT_NE(w, nullptr);
        w->tipoproyectil = projectile;
        w->VSinfanteria = vsInfantry;
        w->VSvehiculos = vsVehicles;
        w->VSaviones = vsAircraft;
        w->potenciadisparo = power;
        w->maxalcancedisparo = range;
        w->timerecarga = reload;
        m_weapons.push_back(id);
    }

    void Unit(int id, int unitClass, int type, float armour, float speed, std::vector<std::int32_t> weapons) {
        TF_RTSUnit* u = CFixedDataManager::GetInstancePtr()->CreateUnitData(id);
        ASSERT_NE(u, nullptr);
        // All models belong to nation 0, also those fighting for nation 3. The bonus rules look at
        // the model's nation, which is why one bonus table row can act on both shooter and target.
        u->idnacion = 0;
        u->idclase = unitClass;
        u->idtipo = type;
        u->blindaje = armour;
        u->velmax = speed;
        // The count is taken before the list is moved away on the next line; after the move its
        // size could no longer be relied on.
        u->narmas = static_cast<std::int32_t>(weapons.size());
        u->idarma = std::move(weapons);
        m_units.push_back(id);
    }

    // Gives -1 for a model that is not in the table, so that a wrong id shows up as an impossible
    // type and not as a crash.
    static int TypeOf(int model) {
        const TF_RTSUnit* u = CFixedDataManager::GetInstancePtr()->GetUnitData(model);
        return u != nullptr ? u->idtipo : -1;
    }

    // Defenders are nation 3 (side 0), attackers nation 0 (side 1).
    static void Battle(CMANRTSBattleData& record, const std::vector<std::pair<int, float>>& attackers,
                       const std::vector<std::pair<int, float>>& defenders, float experience = 0.0f) {
        record.Init(12.0f, 0, 2);
        // The attackers' entry is added first, so in the traces the attackers have the lowest
        // numbers and the defenders follow.
        record.AddNation(0, 0, 20, 1);
        record.AddNation(3, 1, 20, 0);
        for (const auto& [model, life] : attackers)
            record.AddUnit(TypeOf(model), 0, model, experience, life, 100.0f, false, 0, nullptr);
        for (const auto& [model, life] : defenders)
            record.AddUnit(TypeOf(model), 3, model, experience, life, 100.0f, false, 0, nullptr);
    }

    // Nation 0 attacks nation 3, matching the sides that Battle writes. The flag only chooses from
    // whose view the degree is told: the same attacker victory is 6 for the attackers and 8 for
    // the defenders.
    static TAutomaticBattleSetup Setup(bool humanAttacker = false) {
        TAutomaticBattleSetup setup;
        setup.attackers = {0};
        setup.defenders = {3};
        setup.attackerViewpoint = humanAttacker;
        return setup;
    }

    // Makes a loose entry outside any record, for tests that call the single rules directly.
    // Experience counts a hundred to a level, so 100 is level 1 and 500 is level 5.
    static TBattleUnitEntry Entry(float life, float experience, int model) {
        TBattleUnitEntry e;
        e.model = model;
        e.unitType = TypeOf(model);
        e.life = life;
        e.experience = experience;
        e.morale = 100.0f;
        return e;
    }

    bool m_hadTables = false;
    std::vector<float> m_saved;
    std::int32_t m_savedAdd = 0;
    std::vector<int> m_units;
    std::vector<int> m_weapons;
};

// ---- the firing heap

struct THeapEvent {
    // Kept in 64 bits because battle times may pass the range of 32 bits.
    std::uint64_t time = 0;
    // Takes no part in the ordering; it only tells apart events with the same time.
    int id = 0;
};

// The queue as the text gives it, written out on 1-based indices with its own loops.
class ReferenceHeap {
public:
    // Slot 0 is a filler and stays in the list, so a size of one means that no event is left.
    bool Empty() const { return m_a.size() == 1; }
    void Push(THeapEvent e) {
        m_a.push_back(e);
        std::size_t i = m_a.size() - 1;
        // The comparison is strict: a new event stops below a parent of the same time and does not
        // overtake it.
        while (i > 1 && m_a[i / 2].time > e.time) {
            m_a[i] = m_a[i / 2];
            i /= 2;
        }
        m_a[i] = e;
    }
    // Takes the root, lets the hole sink to the bottom along the earlier children, and then lifts
    // the last event up from there. It must not be called on an empty queue, because slot 1 would
    // not exist.
    THeapEvent Pop() {
        const THeapEvent top = m_a[1];
        const THeapEvent last = m_a.back();
        m_a.pop_back();
        const std::size_t n = m_a.size() - 1;
        // With a single event the last one is also the root, so there is nothing to put back.
        if (n == 0) return top;
        std::size_t hole = 1;
        while (2 * hole <= n) {
            std::size_t c = 2 * hole;
            // Of two children with equal times the right one moves up. Four events of one time
            // pushed as 0, 1, 2, 3 therefore come out as 0, 2, 1, 3, and not in the order they
            // went in.
            if (c + 1 <= n && m_a[c + 1].time <= m_a[c].time) c = c + 1;
            m_a[hole] = m_a[c];
            hole = c;
        }
        while (hole > 1 && m_a[hole / 2].time > last.time) {
            m_a[hole] = m_a[hole / 2];
            hole /= 2;
        }
        m_a[hole] = last;
        return top;
    }

private:
    // The filler in slot 0 lets the parent of i be i / 2 and its children 2i and 2i + 1.
    std::vector<THeapEvent> m_a{THeapEvent{}};
};

TEST(BattleEventHeapTest, EqualTimesPopAsTheSiftRulesGiveThem) {
    CRandomizer generator(11u, 22u, 33u);
    CMANBattleEventHeap<THeapEvent> heap;
    ReferenceHeap reference;
    int nextId = 0;
    int pops = 0;
    for (int op = 0; op < 100000; ++op) {
        const std::uint32_t r = generator.Mix();
        // Three of five steps push, so the queue grows over the run and is seldom empty; about two
        // of five pop, which brings the pops near 40000.
        if (heap.Empty() || r % 5u < 3u) {
            // Few distinct times, so most pops choose between equal times.
            const THeapEvent e{generator.Mix() % 16u + (r % 7u == 0 ? 0u : static_cast<std::uint32_t>(pops / 50)),
                               nextId++};
            heap.Push(e);
            reference.Push(e);
        } else {
            ASSERT_FALSE(reference.Empty());
            const THeapEvent a = heap.Pop();
            const THeapEvent b = reference.Pop();
            // The ids are the real test. Any correct heap would give the same times, but only the
            // same rules for ties give the same ids, and a battle's replay depends on that order.
            ASSERT_EQ(a.id, b.id) << "pop " << pops;
            ASSERT_EQ(a.time, b.time);
            ++pops;
        }
        ASSERT_EQ(heap.Empty(), reference.Empty());
    }
    EXPECT_GT(pops, 30000);
}

TEST(BattleEventHeapTest, TimesPastThirtyTwoBitsComeOutLast) {
    CMANBattleEventHeap<THeapEvent> heap;
    // These times catch a narrower comparison: the first would be negative as a signed 32-bit
    // number, and 0x100000000 would shrink to 0 and come out first.
    heap.Push({0x80000000ull + 5u, 1});
    heap.Push({0x7fffffffull, 2});
    heap.Push({0x100000000ull, 3});
    heap.Push({7u, 4});
    std::vector<int> order;
    while (!heap.Empty()) order.push_back(heap.Pop().id);
    EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 3}));
}

// ---- the degree rule and the outcome evaluation

TEST_F(BattleResolutionTest, TheDegreeRuleTellsHeroicMajorAndMinorFromEitherSide) {
    struct Case {
        // SA0 and SD0 are the strengths of attackers and defenders at the start, SA and SD those
        // at the end. Side 1 is the attackers and side 0 the defenders, for the viewpoint as for
        // the winner.
        float SA0, SD0, SA, SD;
        int viewpoint, winner;
        int degree, heroicSide;
    };
    const Case cases[] = {
        // A strong attacker won losing nothing: minor, 6 for it, 8 for the defenders.
        {400, 100, 400, 0, 1, 1, 6, -1},
        {400, 100, 400, 0, 0, 1, 8, -1},
        // It lost half of what it brought: major, 4 / 10.
        {400, 100, 200, 0, 1, 1, 4, -1},
        {400, 100, 200, 0, 0, 1, 10, -1},
        // The weaker side (under 3/4 of all) won with a smaller share of the losses: heroic.
        {100, 300, 60, 0, 1, 1, 12, 1},
        // The same heroic victory seen by the loser: 10, the heroic side still the winner's.
        {100, 300, 60, 0, 0, 1, 10, 1},
        // Defenders heroic.
        {300, 100, 0, 50, 0, 0, 12, 0},
        // A winner that lost 0.5 life of 400 stays minor: the loss is a share, not a life sum.
        {400, 100, 399.5f, 0, 1, 1, 6, -1},
    };
    for (const Case& c : cases) {
        // The winner's own view gives 12, 4 or 6 and the loser's 10, 10 or 8. In the heroic case
        // the attackers brought 100 of 400, a quarter, and lost 40 of the 340 lost in all. In the
        // major case the winner lost 200 of 400, a share of 0.5 against the 0.4 set in SetUp; in
        // the last one 0.5 of 400 is only 0.00125.
        const TAutomaticBattleOutcome o = GetAutomaticBattleDegree(c.SA0, c.SD0, c.SA, c.SD, c.viewpoint, c.winner);
        EXPECT_EQ(o.degree, c.degree) << c.SA0 << " " << c.SD0 << " " << c.SA << " " << c.SD << " view " << c.viewpoint;
        EXPECT_EQ(o.heroicSide, c.heroicSide);
        EXPECT_EQ(o.winner, c.winner);
    }
}

TEST_F(BattleResolutionTest, FlightLimitFollowsTheAverageLevel) {
    TBattleUnitEntry fresh = Entry(100, 0, kRifleman);
    TBattleUnitEntry veteran = Entry(100, 500, kRifleman);
    const TBattleSideList freshSide{&fresh};
    const TBattleSideList veteranSide{&veteran};
    // Level 0: limit 0.2; level 5: limit 0.7.
    EXPECT_TRUE(IsSideHolding(freshSide, 0.21f));
    // The values lie just on either side of the limit, so the test says nothing about a ratio
    // exactly equal to it.
    EXPECT_FALSE(IsSideHolding(freshSide, 0.19f));
    EXPECT_TRUE(IsSideHolding(veteranSide, 0.71f));
    EXPECT_FALSE(IsSideHolding(veteranSide, 0.69f));
}

TEST_F(BattleResolutionTest, EmptySidesEndTheBattleAndAircraftAloneCannotWin) {
    // The rounds below take the starting numbers of attackers and defenders, the units each side
    // still has, whether the attackers' view counts, and the strengths of both sides first at the
    // start and then now.
    CRandomizer generator(1u, 2u, 3u);
    TBattleUnitEntry rifle = Entry(100, 0, kRifleman);
    TBattleUnitEntry fighter = Entry(100, 0, kFighter);
    TBattleUnitEntry fighter2 = Entry(100, 0, kFighter);
    const TBattleSideList none;
    // Kept to show that a round draws no random number. An extra draw would shift all later ones
    // and change the rest of a replayed battle.
    const CRandomizer before = generator;

    // No defenders: the attackers win, minor, without a draw.
    TAutomaticBattleOutcome o = CMANBattleResolutionRound(generator, 1, 0, {&rifle}, none, true, 100, 0, 100, 0);
    EXPECT_EQ(o.degree, 6);
    EXPECT_EQ(o.winner, 1);
    EXPECT_EQ(generator.GetC(), before.GetC());
    // No attackers: the defenders win; from the defenders' view a minor victory.
    o = CMANBattleResolutionRound(generator, 0, 1, none, {&rifle}, false, 0, 100, 0, 100);
    EXPECT_EQ(o.degree, 6);
    EXPECT_EQ(o.winner, 0);
    // Aircraft attackers with nobody left to fight: the win passes to the defenders, 6 -> 8.
    o = CMANBattleResolutionRound(generator, 1, 0, {&fighter}, none, true, 100, 0, 100, 0);
    EXPECT_EQ(o.winner, 0);
    EXPECT_EQ(o.degree, 8);
    // Ground attackers that came ten to one and are down to one flee; the aircraft cannot hold
    // the ground, so the attackers keep it. Unhurt, the defenders' win was heroic: 10 from the
    // attackers' view, mirrored to 4; the heroic side stays the defenders'.
    o = CMANBattleResolutionRound(generator, 10, 1, {&rifle}, {&fighter}, true, 100, 100, 100, 100);
    EXPECT_EQ(o.winner, 1);
    EXPECT_EQ(o.degree, 4);
    // Passing the victory on mirrors the degree but not the heroic side, so the heroic side may be
    // the one that did not win.
    EXPECT_EQ(o.heroicSide, 0);
    EXPECT_EQ(generator.GetC(), before.GetC());  // no loss: no draw
    // Both sides aircraft (an empty side counts as such): an attacker win passes to the
    // defenders, the defenders' 8 mirrored to 6.
    o = CMANBattleResolutionRound(generator, 1, 0, {&fighter}, none, false, 100, 0, 100, 0);
    EXPECT_EQ(o.winner, 0);
    EXPECT_EQ(o.degree, 6);
    // Both sides alive, nothing lost, equal counts: both hold, the fight goes on.
    o = CMANBattleResolutionRound(generator, 1, 1, {&fighter2}, {&rifle}, false, 100, 100, 100, 100);
    // Degree 3 together with winner -1 means that the battle is undecided and another round
    // follows. Other tests use this pair to check that a finished battle really has a result.
    EXPECT_EQ(o.degree, 3);
    EXPECT_EQ(o.winner, -1);
}

TEST_F(BattleResolutionTest, AHeavyAttackerLossDrawsForADefenderWin) {
    TBattleUnitEntry a = Entry(10, 0, kRifleman);
    TBattleUnitEntry d = Entry(100, 0, kRifleman);
    // LA = 0.9 > 0.7: n = nA0 / 4 + 1 = 1; one draw modulo 2.
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        CRandomizer generator(seed, seed * 7u, seed * 13u);
        // The copy makes the same draw as the round, so the test knows for each seed which branch
        // to expect and needs no table of results.
        CRandomizer copy = generator;
        const TAutomaticBattleOutcome o = CMANBattleResolutionRound(generator, 1, 1, {&a}, {&d}, false, 100, 100, 10, 100);
        // The attackers are down from 100 to 10. With 1 / 4 = 0 in whole numbers the modulus is 2,
        // so an even draw gives the victory to the defenders and an odd one leads on to the flight
        // test.
        const bool defendersWin = copy.Mix() % 2u == 0;
        if (defendersWin) {
            EXPECT_EQ(o.winner, 0);
            EXPECT_NE(o.degree, 3);
        } else {
            // Flight test: equal counts, R = 1 holds for both at level 0.
            EXPECT_EQ(o.degree, 3);
        }
    }
}

TEST_F(BattleResolutionTest, ReloadTimesFollowClassAndBomberRules) {
    CRandomizer generator(5u, 6u, 7u);
    EXPECT_EQ(GetAutomaticReloadTime(generator, kRifleman, kRifle), 2000u);
    // 800 ms x 5 = 4000 ms. Neither this call nor the one above draws, which the bomber's case
    // below does.
    EXPECT_EQ(GetAutomaticReloadTime(generator, kFighter, kAirGun), 4000u);  // aircraft x 5
    CRandomizer copy = generator;
    // The level bomber: aircraft x 5, plus a draw modulo 3000001.
    const std::uint32_t bomber = GetAutomaticReloadTime(generator, kBomber, kBombs);
    // 9000 x 5 = 45000 ms before the drawn part is added. The copy was taken just before the call,
    // so it gives the same draw.
    EXPECT_EQ(bomber, 45000u + copy.Mix() % 3000001u);
    // The tactical bomber: x 10 after the aircraft factor, no draw.
    CFixedDataManager::GetInstancePtr()->GetUnitData(kBomber)->idtipo = 28;
    const CRandomizer before = generator;
    // 9000 x 5 x 10 = 450000 ms. The type was changed in the table and not in an entry, because
    // the reload rule takes only the model and looks up the rest.
    EXPECT_EQ(GetAutomaticReloadTime(generator, kBomber, kBombs), 450000u);
    EXPECT_EQ(generator.GetC(), before.GetC());
}

TEST_F(BattleResolutionTest, AZeroReloadFactorCountsAsOne) {
    // Taken literally, this factor would make each aircraft's reload 0 ms. The negative factor on
    // the next line is treated in the same way, so both leave the weapon's own time.
    MANConst::AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER = 0.0f;
    MANConst::AUTOMATIC_BATTLE_TYPE_AIRCRAFT_BOMBER_TACTICAL_MULTIPLIER = -2.0f;
    CRandomizer generator(5u, 6u, 7u);
    EXPECT_EQ(GetAutomaticReloadTime(generator, kFighter, kAirGun), 800u);
    CFixedDataManager::GetInstancePtr()->GetUnitData(kBomber)->idtipo = 28;
    EXPECT_EQ(GetAutomaticReloadTime(generator, kBomber, kBombs), 9000u);
}

// ---- single shots

TEST_F(BattleResolutionTest, AShotFollowsTheDamageFormulaAndRaisesExperience) {
    TAutomaticBattleSetup setup = Setup();
    TBattleUnitEntry shooter = Entry(100, 100, kTank);  // level 1
    TBattleUnitEntry target = Entry(100, 0, kRifleman);
    CRandomizer generator(9u, 8u, 7u);
    CRandomizer copy = generator;
    // The shot draws twice, first for the size of the damage and then for its spread. The copy
    // below has to draw in the same order, or the expected life would be a different number.
    const float lost = ApplyAutomaticShot(generator, setup, 0, shooter, target, kCannon, 1, 1.0f, 1.0f);
    // e = 60, h = 2: (1 + 1) / (0 + 1) x 60 / 2 x 100 = 6000; x [0, 1) x 0.1; x [0.8, 1).
    float E = copy.GetRandomFloat(0.0f, 6000.0f) * 0.1f;
    E = E * copy.GetRandomFloat(0.8f, 1.0f);
    // The damage can reach nearly 600, far more than a full life, so it is cut at 0.
    const float expectedLife = std::clamp(100.0f - E, 0.0f, 100.0f);
    EXPECT_FLOAT_EQ(target.life, expectedLife);
    // The returned value is the life really taken and not the uncut damage.
    EXPECT_FLOAT_EQ(lost, 100.0f - expectedLife);
    // A surviving target gives a third of the damage and a killed one a flat 25, and both are
    // halved here. A kill is thus worth 12.5, and one shot adds at most 100.
    const float gain = expectedLife > 0.0f ? E / 3.0f / 2.0f : 25.0f / 2.0f;
    EXPECT_FLOAT_EQ(shooter.experience, 100.0f + std::min(gain, 100.0f));
    EXPECT_EQ(generator.GetC(), copy.GetC());

    // A dead target takes nothing and draws nothing.
    target.life = 0.0f;
    // The comparison after the call shows that a shot at a dead target leaves the order of later
    // draws untouched.
    const CRandomizer before = generator;
    EXPECT_EQ(ApplyAutomaticShot(generator, setup, 0, shooter, target, kCannon, 1, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(generator.GetC(), before.GetC());
}

TEST_F(BattleResolutionTest, ZeroArmourAndZeroExperienceWeightLeaveFiniteLives) {
    TAutomaticBattleSetup setup = Setup();
    // The armour is the divisor in the damage formula, the 2 in 60 / 2 above, so 0 would lead to
    // an infinite or undefined hit unless the rule handles it.
    CFixedDataManager::GetInstancePtr()->GetUnitData(kRifleman)->blindaje = 0.0f;
    MANConst::AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER = 0.0f;
    for (float experience : {0.0f, 250.0f}) {
        TBattleUnitEntry shooter = Entry(100, experience, kRifleman);
        TBattleUnitEntry target = Entry(100, 0, kRifleman);
        CRandomizer generator(4u, 4u, 4u);
        ApplyAutomaticShot(generator, setup, 0, shooter, target, kRifle, 0, 1.0f, 1.0f);
        EXPECT_TRUE(std::isfinite(target.life));
        EXPECT_GE(target.life, 0.0f);
        EXPECT_LE(target.life, 100.0f);
        EXPECT_TRUE(std::isfinite(shooter.experience));
    }
}

TEST_F(BattleResolutionTest, ANonFiniteHitIsRejected) {
    TAutomaticBattleSetup setup = Setup();
    // Comparisons with NaN are false, so std::clamp would let it through into the target's life.
    // The hit has to be refused before either entry is changed.
    CFixedDataManager::GetInstancePtr()->GetWeaponData(kRifle)->potenciadisparo = std::numeric_limits<float>::quiet_NaN();
    TBattleUnitEntry shooter = Entry(100, 0, kRifleman);
    TBattleUnitEntry target = Entry(100, 0, kRifleman);
    CRandomizer generator(4u, 4u, 4u);
    EXPECT_EQ(ApplyAutomaticShot(generator, setup, 0, shooter, target, kRifle, 1, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(target.life, 100.0f);
    EXPECT_EQ(shooter.experience, 0.0f);
}

TEST_F(BattleResolutionTest, SpecialWeaponsSpareOrdinaryUnitsButKeepTheDraws) {
    TAutomaticBattleSetup setup = Setup();
    setup.specialWeapon = 2;
    TBattleUnitEntry shooter = Entry(100, 0, kTank);
    TBattleUnitEntry target = Entry(100, 0, kRifleman);
    CRandomizer generator(3u, 1u, 4u);
    CRandomizer copy = generator;
    EXPECT_EQ(ApplyAutomaticShot(generator, setup, 0, shooter, target, kCannon, 1, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(target.life, 100.0f);
    EXPECT_EQ(shooter.experience, 0.0f);
    // Two draws, as many as an ordinary shot takes, although no damage is done. The events after
    // it therefore see the same random numbers with or without a special weapon.
    copy.Mix();
    copy.Mix();
    EXPECT_EQ(generator.GetC(), copy.GetC());
}

TEST_F(BattleResolutionTest, ActiveNationBonusesAddToTheBaseDamage) {
    // S = 5 against T = 23: bonuses 11, 0 and 2 of the shooter's nation add, 4 of the target's
    // model nation takes away.
    TAutomaticBattleSetup plain = Setup();
    TAutomaticBattleSetup boosted = Setup();
    // The first index is the nation and the second the number of the bonus; 1 means no effect, and
    // only the part above 1 is added up.
    boosted.bonuses[0][11] = 1.5f;
    boosted.bonuses[0][0] = 1.25f;
    boosted.bonuses[0][2] = 1.25f;
    boosted.bonuses[0][4] = 1.5f;  // the target model's nation is 0 too
    TBattleUnitEntry shooterA = Entry(100, 0, kAntiTank);
    // The type is overwritten in the entry while the model keeps its armour and weapons, so the
    // pair 5 against 23 is tested without new table rows.
    shooterA.unitType = 5;
    TBattleUnitEntry shooterB = shooterA;
    TBattleUnitEntry targetA = Entry(100, 0, kTank);
    targetA.unitType = 23;
    TBattleUnitEntry targetB = targetA;
    // Both generators start with the same words, so the two shots draw alike and only the bonuses
    // can make them differ.
    CRandomizer g1(8u, 8u, 8u);
    CRandomizer g2(8u, 8u, 8u);
    const float a = ApplyAutomaticShot(g1, plain, 0, shooterA, targetA, kAntiTankGun, 0, 1.0f, 1.0f);
    const float b = ApplyAutomaticShot(g2, boosted, 0, shooterB, targetB, kAntiTankGun, 0, 1.0f, 1.0f);
    // f = (0.5 + 0.25 + 0.25 - 0.5) e = 0.5 e: the damage is 1.5 times the plain one.
    EXPECT_NEAR(b, a * 1.5f, a * 1e-5f);
}

// ---- whole resolutions

struct TTraceLog {
    std::string text;
    // The generator as it was at the previous trace line; it has no meaning until started is set.
    CRandomizer last{0u, 0u, 0u};
    bool started = false;
    std::vector<const TBattleUnitEntry*> entries;  // index of an entry in the trace
    // Counts every event that reaches the observer, also those where the weapon did not fire, so
    // fired and hits are at most as large.
    int shots = 0;
    int fired = 0;
    int hits = 0;
    std::vector<std::uint64_t> times;
};

// Compares addresses, not contents, so two equal units stay apart. A missing target or an unknown
// entry gives -1, printed as t-1.
int IndexOf(const TTraceLog& log, const TBattleUnitEntry* e) {
    for (std::size_t i = 0; i < log.entries.size(); ++i)
        if (log.entries[i] == e) return static_cast<int>(i);
    return -1;
}

// The resolution calls this for each traced event through the setup's observer, with the log
// passed as an untyped pointer. It only reads the generator, so a traced battle runs exactly like
// one without a trace.
void Record(void* context, const TAutomaticShotTrace& shot, const CRandomizer& generator) {
    TTraceLog& log = *static_cast<TTraceLog*>(context);
    // Draws since the last shot: steps of a copy until it reaches the generator's words.
    int draws = -1;
    if (log.started) {
        CRandomizer step = log.last;
        for (int n = 0; n < 200; ++n) {
            // All three words must agree before two states count as the same. The first line has
            // no earlier state and shows d-1, as would a gap of 200 or more draws.
            if (step.GetA() == generator.GetA() && step.GetB() == generator.GetB() && step.GetC() == generator.GetC()) {
                draws = n;
                break;
            }
            step.Mix();
        }
    }
    log.started = true;
    log.last = generator;
    char line[160];
    // Each field stands between blanks, which lets a later test search for a whole number: " t1 "
    // does not match t10.
    std::snprintf(line, sizeof line, "%llu s%d w%d d%d t%d %c%c %.4f\n", static_cast<unsigned long long>(shot.time),
                  IndexOf(log, shot.shooter), shot.weapon, draws, IndexOf(log, shot.target), shot.fired ? 'F' : '-',
                  shot.hit ? 'H' : '-', static_cast<double>(shot.lifeLost));
    log.text += line;
    ++log.shots;
    log.fired += shot.fired ? 1 : 0;
    log.hits += (shot.hit && shot.target != nullptr) ? 1 : 0;
    log.times.push_back(shot.time);
}

// Numbers the entries in the order of the record. It stores their addresses, so it is called only
// after the last unit has been added, since a growing list may move its elements.
void IndexEntries(TTraceLog& log, CMANRTSBattleData& record) {
    for (auto& nation : record.GetNationEntries())
        for (auto& unit : nation.units) log.entries.push_back(&unit);
}

TEST_F(BattleResolutionTest, ABattleWithoutWeaponsLeavesTheDefendersHoldingAtOnce) {
    for (bool human : {false, true}) {
        CMANRTSBattleData record;
        Battle(record, {{kTruck, 100}}, {});
        CRandomizer generator(1u, 1u, 1u);
        const TAutomaticBattleOutcome o = RunAutomaticResolution(generator, record, Setup(human), 1000000);
        // The defenders hold the field although they have no units at all. That is 6 in their own
        // view and 8 in the attackers'.
        EXPECT_EQ(o.degree, human ? 8 : 6);
        EXPECT_EQ(o.winner, 0);
        EXPECT_EQ(o.heroicSide, -1);
        // Without a weapon no event is ever queued, so the clock does not start.
        EXPECT_EQ(o.time, 0u);
    }
}

TEST_F(BattleResolutionTest, NoDefendersGivesAMinorAttackerWinAtTheFirstEvent) {
    CMANRTSBattleData record;
    // The only defender has life 0 and counts as nobody, though it has an entry in the record.
    Battle(record, {{kRifleman, 100}, {kTank, 100}}, {{kRifleman, 0}});
    CRandomizer generator(21u, 22u, 23u);
    CRandomizer copy = generator;
    const TAutomaticBattleOutcome o = RunAutomaticResolution(generator, record, Setup(true), 1000000);
    EXPECT_EQ(o.degree, 6);
    EXPECT_EQ(o.winner, 1);
    // Three weapons queued at 300..1000 ms; the earliest is the time.
    std::uint64_t first = std::numeric_limits<std::uint64_t>::max();
    // One draw for each weapon, one of the rifleman and two of the tank, each giving 0 to 700 plus
    // 300. Only the smallest matters, so the order in which the weapons are queued has no
    // influence here.
    for (int i = 0; i < 3; ++i) first = std::min<std::uint64_t>(first, copy.Mix() % 701u + 300u);
    EXPECT_EQ(o.time, first);
    // After queueing the three weapons nothing more was drawn: the missing defenders end the
    // battle before the first shot.
    EXPECT_EQ(generator.GetC(), copy.GetC());
}

TEST_F(BattleResolutionTest, ALoneWeaponFightsOnToAResult) {
    // One rifle in the whole battle: its event is the only one queued, and the battle still ends
    // with a winner rather than without a result.
    CMANRTSBattleData record;
    // The truck is unarmed, so the queue holds a single event and is empty while that event is
    // being handled. The battle must not take this for its end.
    Battle(record, {{kRifleman, 100}}, {{kTruck, 30}});
    CRandomizer generator(12u, 34u, 56u);
    const TAutomaticBattleOutcome o = RunAutomaticResolution(generator, record, Setup(true), 1000000);
    EXPECT_NE(o.degree, 3);
    EXPECT_NE(o.winner, -1);
    // First events come at 1000 ms at the latest, so a later time shows that the rifle was queued
    // again at least once.
    EXPECT_GT(o.time, 1000u);
}

TEST_F(BattleResolutionTest, TheLimitLeavesTheDefendersHolding) {
    // Riflemen out of range of each other for 50 s (approach at 5 km/h: 1000 m takes 720 s).
    CMANRTSBattleData record;
    Battle(record, {{kRifleman, 100}}, {{kRifleman, 100}});
    CRandomizer generator(2u, 3u, 5u);
    TTraceLog log;
    TAutomaticBattleSetup setup = Setup(true);
    setup.observer = &Record;
    setup.observerContext = &log;
    IndexEntries(log, record);
    const TAutomaticBattleOutcome o = RunAutomaticResolution(generator, record, setup, 50000);
    EXPECT_EQ(o.degree, 8);
    EXPECT_EQ(o.winner, 0);
    // The time is that of the first event past the limit and not the limit itself.
    EXPECT_GT(o.time, 50000u);
    // Out of range and unlucky: no shot fired, each weapon re-queued after a full reload.
    EXPECT_EQ(log.hits, 0);
    // The two rifles take turns in the trace, so line i - 2 belongs to the same weapon as line i.
    // 1600 ms is 0.8 of the rifle's 2000 ms, the shortest reload accepted here.
    for (std::size_t i = 2; i < log.times.size(); ++i) EXPECT_GE(log.times[i] - log.times[i - 2], 1600u);
}

TEST_F(BattleResolutionTest, ADeadShootersEventsVanish) {
    // Riflemen against tanks: the riflemen die, and their weapons' events come up once more and
    // are dropped.
    CMANRTSBattleData record;
    // The riflemen get the numbers 3 and 4, after the three tanks.
    Battle(record, {{kTank, 100}, {kTank, 100}, {kTank, 100}}, {{kRifleman, 40}, {kRifleman, 100}});
    CRandomizer generator(77u, 78u, 79u);
    TTraceLog log;
    TAutomaticBattleSetup setup = Setup();
    setup.observer = &Record;
    setup.observerContext = &log;
    IndexEntries(log, record);
    RunAutomaticResolution(generator, record, setup, 1000000);
    // After an entry's death no trace line names it as shooter.
    for (std::size_t k = 0; k < log.entries.size(); ++k) {
        const TBattleUnitEntry* e = log.entries[k];
        if (e->life > 0.0f) continue;
        // The blanks around the number keep entry 1 from matching entry 10 or higher.
        const std::string died = " t" + std::to_string(k) + " ";
        std::size_t deathLine = std::string::npos;
        std::size_t at = 0;
        // The last line that hit it is its death.
        while ((at = log.text.find(died, at)) != std::string::npos) deathLine = at++;
        // A dead entry that no line names as target has no known moment of death, so there is
        // nothing to compare.
        if (deathLine == std::string::npos) continue;
        const std::string shooter = " s" + std::to_string(k) + " ";
        // The search starts at the target field of the deadly line. The shooter stands before the
        // target in a line, so only later lines can be found.
        EXPECT_EQ(log.text.find(shooter, deathLine), std::string::npos) << log.text;
    }
}

TEST_F(BattleResolutionTest, AtDistanceZeroEveryDirectShotHits) {
    // Fighters close 1000 m in 7.2 s; after that every direct shot hits.
    CMANRTSBattleData record;
    Battle(record, {{kFighter, 100}, {kFighter, 100}}, {{kFighter, 100}, {kFighter, 100}}, 0.0f);
    CRandomizer generator(31u, 41u, 59u);
    TTraceLog log;
    TAutomaticBattleSetup setup = Setup();
    setup.observer = &Record;
    setup.observerContext = &log;
    IndexEntries(log, record);
    RunAutomaticResolution(generator, record, setup, 1000000);
    // Every shot after 7.2 s (the approach is at 500 km/h) hit.
    int late = 0;
    // The text and the list of times advance together, one line for one time. The start of the
    // next line is therefore set before the early continue; otherwise the two would drift apart.
    for (std::size_t i = 0, line = 0; i < log.times.size(); ++i) {
        const std::size_t end = log.text.find('\n', line);
        const std::string text = log.text.substr(line, end - line);
        line = end + 1;
        if (log.times[i] < 7200) continue;
        ++late;
        // The letters F for fired and H for hit stand side by side only if the weapon both fired
        // and hit.
        EXPECT_NE(text.find("FH"), std::string::npos) << text;
    }
    // Without a late shot the loop would check nothing and pass, so at least one is required.
    EXPECT_GT(late, 0) << log.text;
}

TEST_F(BattleResolutionTest, ReloadZeroAndLimitZeroStillEnd) {
    // A reload of 0 would put the event back at the same moment, and time would stand still. The
    // bounds at the end of the test show that it moves on.
    CFixedDataManager::GetInstancePtr()->GetWeaponData(kRifle)->timerecarga = 0;
    // Neither side can hurt the other: riflemen may not aim at a ship, and this ship is unarmed.
    CFixedDataManager::GetInstancePtr()->GetUnitData(kDestroyer)->idarma.clear();
    // The count is stored beside the list of weapons and has to be set to 0 as well, so that the
    // two agree.
    CFixedDataManager::GetInstancePtr()->GetUnitData(kDestroyer)->narmas = 0;
    CMANRTSBattleData record;
    Battle(record, {{kRifleman, 100}, {kRifleman, 100}}, {{kDestroyer, 100}});
    CRandomizer generator(1u, 5u, 9u);
    const TAutomaticBattleOutcome o = RunAutomaticResolution(generator, record, Setup(), 0);
    // Limit 0 is the ordinary 1,000,000 ms, and each empty reload took 1 ms.
    EXPECT_EQ(o.degree, 6);
    EXPECT_EQ(o.winner, 0);
    EXPECT_GT(o.time, 1000000u);
    // With steps of 1 ms the first event past the limit comes almost at once, so the end lies
    // within a few milliseconds of 1,000,000.
    EXPECT_LT(o.time, 1000010u);
}

TEST_F(BattleResolutionTest, SameWordsResolveBitForBit) {
    // Fills the caller's record, so that the units can be compared after both runs. The
    // generator's last word is returned with the outcome: if it agrees, both runs used up their
    // random numbers in the same way.
    const auto run = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, CMANRTSBattleData& record) {
        Battle(record, {{kTank, 100}, {kTank, 70}, {kRifleman, 100}, {kFighter, 100}, {kBattleship, 100}},
               {{kAntiTank, 100}, {kRifleman, 100}, {kRifleman, 100}, {kFighter, 50}, {kDestroyer, 100}}, 120.0f);
        CRandomizer generator(a, b, c);
        const TAutomaticBattleOutcome o = RunAutomaticResolution(generator, record, Setup(), 1000000);
        return std::make_pair(o, generator.GetC());
    };
    for (std::uint32_t seed : {1u, 99u, 12345u}) {
        CMANRTSBattleData first;
        CMANRTSBattleData second;
        const auto [o1, c1] = run(seed, seed + 1u, seed + 2u, first);
        const auto [o2, c2] = run(seed, seed + 1u, seed + 2u, second);
        EXPECT_EQ(o1.degree, o2.degree);
        EXPECT_EQ(o1.winner, o2.winner);
        EXPECT_EQ(o1.heroicSide, o2.heroicSide);
        EXPECT_EQ(o1.time, o2.time);
        EXPECT_EQ(c1, c2);
        EXPECT_NE(o1.degree, 3);
        for (std::size_t n = 0; n < first.GetNationEntries().size(); ++n)
            for (std::size_t u = 0; u < first.GetNationEntries()[n].units.size(); ++u) {
                const TBattleUnitEntry& x = first.GetNationEntries()[n].units[u];
                const TBattleUnitEntry& y = second.GetNationEntries()[n].units[u];
                // Compares the bits, because an ordinary comparison would accept 0.0 and -0.0 as
                // equal. The same words have to lead to exactly the same numbers and not just to
                // close ones.
                EXPECT_EQ(std::memcmp(&x.life, &y.life, sizeof(float)), 0);
                EXPECT_EQ(std::memcmp(&x.experience, &y.experience, sizeof(float)), 0);
                EXPECT_GE(x.life, 0.0f);
                EXPECT_LE(x.life, 100.0f);
            }
    }
}

TEST_F(BattleResolutionTest, TheResultIsStoredInTheRecord) {
    CMANRTSBattleData record;
    Battle(record, {{kTank, 100}, {kTank, 100}}, {{kRifleman, 60}});
    CRandomizer generator(6u, 6u, 6u);
    const TAutomaticBattleOutcome o = RunAutomaticResolution(generator, record, Setup(), 1000000);
    StoreAutomaticBattleOutcome(record, o);
    EXPECT_EQ(record.GetVictoryDegree(), o.degree);
    EXPECT_EQ(record.GetFightingSideWinner(), o.winner);
    EXPECT_EQ(record.GetHeroicSide(), o.heroicSide);
    EXPECT_EQ(record.GetBattleTime(), static_cast<std::int32_t>(o.time));
    TAutomaticBattleOutcome late = o;
    // This is 2 to the power 32, whose lower 32 bits are all zero: a plain cut would store a
    // battle time of 0. The record's field is signed and keeps its greatest value, 2147483647, in
    // such a case.
    late.time = 0x1'0000'0000ull;
    StoreAutomaticBattleOutcome(record, late);
    EXPECT_EQ(record.GetBattleTime(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(BattleResolutionTest, GoldenTraceOfTwoAgainstThree) {
    CMANRTSBattleData record;
    Battle(record, {{kTank, 100}, {kRifleman, 100}}, {{kRifleman, 100}, {kRifleman, 80}, {kAntiTank, 100}}, 150.0f);
    // All random numbers of the battle follow from these three words, so any change in the number
    // or order of draws shows up in the text below.
    CRandomizer generator(0x12345678u, 0x9abcdef0u, 0x0badf00du);
    TTraceLog log;
    TAutomaticBattleSetup setup = Setup(true);
    setup.observer = &Record;
    setup.observerContext = &log;
    IndexEntries(log, record);
    const TAutomaticBattleOutcome o = RunAutomaticResolution(generator, record, setup, 1000000);
    char tail[96];
    std::snprintf(tail, sizeof tail, "end %llu degree %d winner %d heroic %d\n", static_cast<unsigned long long>(o.time),
                  o.degree, o.winner, o.heroicSide);
    log.text += tail;
    // The final life and experience of each entry are added before the hash is taken, so the hash
    // covers them as well.
    for (const TBattleUnitEntry* e : log.entries) {
        char line[64];
        std::snprintf(line, sizeof line, "life %.4f exp %.4f\n", static_cast<double>(e->life),
                      static_cast<double>(e->experience));
        log.text += line;
    }
    // The whole trace is long: its first lines, its size and hash, and the end state.
    std::uint32_t hash = 2166136261u;
    // A 32-bit FNV-1a hash that wraps around on overflow. The bytes are read as unsigned, so a
    // high byte would not be extended with its sign.
    for (unsigned char ch : log.text) hash = (hash ^ ch) * 16777619u;
    std::string head;
    // Takes the first twelve lines with their line breaks, since end + 1 - at includes the break.
    // These lines show where a difference begins, while the hash covers the rest.
    for (std::size_t at = 0, lines = 0; lines < 12; ++lines) {
        const std::size_t end = log.text.find('\n', at);
        head += log.text.substr(at, end + 1 - at);
        at = end + 1;
    }
    // No shot line contains the word end, so the first match is the line with the outcome, and the
    // unit states follow it.
    const std::string end = log.text.substr(log.text.find("end "));
    char summary[96];
    std::snprintf(summary, sizeof summary, "shots %d fired %d hits %d hash %08x\n", log.shots, log.fired, log.hits, hash);
    // Read line two of the expected text like this: at 424 ms entry 0 acts with weapon 91, four
    // draws after the line before; it fires, hits nothing, and no life is lost.
    const std::string text = head + summary + end;
    // Each line: time, shooter entry, weapon, draws since the last shot, target entry (on a hit),
    // fired and hit, life lost.
    const char* golden =
        "314 s0 w90 d-1 t-1 -- 0.0000\n"
        "424 s0 w91 d4 t-1 F- 0.0000\n"
        "463 s1 w90 d1 t-1 -- 0.0000\n"
        "586 s2 w90 d1 t-1 -- 0.0000\n"
        "702 s3 w90 d2 t-1 -- 0.0000\n"
        "735 s4 w95 d2 t-1 -- 0.0000\n"
        "2314 s0 w90 d2 t-1 -- 0.0000\n"
        "2463 s1 w90 d1 t-1 -- 0.0000\n"
        "2479 s2 w90 d1 t-1 -- 0.0000\n"
        "2506 s3 w90 d2 t-1 -- 0.0000\n"
        "4314 s0 w90 d2 t-1 -- 0.0000\n"
        "4370 s3 w90 d1 t-1 -- 0.0000\n"
        "shots 349 fired 139 hits 11 hash 1077c0ef\n"
        "end 135475 degree 8 winner 0 heroic -1\n"
        "life 77.0486 exp 168.6238\n"
        "life 0.0000 exp 150.0000\n"
        "life 60.7295 exp 155.3210\n"
        "life 23.1774 exp 168.3167\n"
        "life 84.3504 exp 153.8252\n";
    EXPECT_EQ(text, golden);
}

}  // namespace battle_resolution_test

// ---- on the campaign's side

namespace battle_resolution_campaign_test {

namespace bf = battlefixture;

// Uses the small campaign world with its factions and territories, so that a resolution can start
// from a battle and not from a setup filled by hand. The difficulty and the constants are shared
// by the whole process, so they are saved after the base class is set up and restored before it is
// taken down.
class BattleResolutionCampaignTest : public bf::BattleFixtureTest {
protected:
    void SetUp() override {
        bf::BattleFixtureTest::SetUp();
        m_difficulty = CMANArmy::GetCampaignDifficulty();
        // Restored by position in TearDown, so both lists must keep the same order of five values.
        m_saved = {MANConst::AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER, MANConst::AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER,
                   MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT, MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT,
                   MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT};
        MANConst::AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER = 1.0f;
        MANConst::AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER = 5.0f;
        MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT = 0.7f;
        MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT = 0.2f;
        MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT = 0.4f;
    }
    void TearDown() override {
        CMANArmy::SetCampaignDifficulty(m_difficulty);
        MANConst::AUTOMATIC_BATTLE_EXPERIENCE_MULTIPLIER = m_saved[0];
        MANConst::AUTOMATIC_BATTLE_CLASS_AIR_COOLDOWN_MULTIPLIER = m_saved[1];
        MANConst::AUTOMATIC_BATTLE_MIN_FLEE_LIMIT = m_saved[2];
        MANConst::AUTOMATIC_BATTLE_MAX_FLEE_LIMIT = m_saved[3];
        MANConst::AUTOMATIC_BATTLE_MAJOR_VICTORY_PERCENT = m_saved[4];
        bf::BattleFixtureTest::TearDown();
    }

    // Writes count entries of each type for the nation (record nation = BattleNationOf).
    static void Units(CMANRTSBattleData& record, int nation, int side, std::initializer_list<int> types, int count = 2) {
        // Campaign nations above the record's range share entry 7, so 12 becomes 7 here. The
        // folded number has to be used both for the nation and for its units.
        const int entry = CMANRTSBattleData::BattleNationOf(nation);
        record.AddNation(entry, 0, 20, side);
        // With the usual count of two, each type gets one entry of life 100 and one of 90, both
        // with experience 120 and so of level 1.
        for (int type : types)
            for (int i = 0; i < count; ++i)
                record.AddUnit(type, entry, bf::ModelOfType(type), 120.0f, 100.0f - 10.0f * static_cast<float>(i), 90.0f,
                               false, 0, nullptr);
    }

    int m_difficulty = 0;
    std::vector<float> m_saved;
};

TEST_F(BattleResolutionCampaignTest, TheSetupReadsFactionsTerritoryAndDifficulty) {
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // Sets the flag on all factions used, so that exactly nation 3 is played locally whatever the
    // fixture set before.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 12}) factions->GetFaction(n)->SetLocalPlayer(n == 3);
    factions->GetFaction(4)->SetBonusFactor(7, 1.3f);
    CMANArmy::SetCampaignDifficulty(4);  // k = (4 x 0.5 - 1) x 0.2 = 0.2

    // Territory 5 (owner 5) has a radar station.
    TAutomaticBattleSetup setup = MakeAutomaticBattleSetup({0, 1}, {5, 3}, 5, 0);
    EXPECT_TRUE(setup.radarStation);
    EXPECT_FLOAT_EQ(setup.Bonus(4, 7), 1.3f);
    EXPECT_FLOAT_EQ(setup.Bonus(0, 7), 1.0f);
    // Nation 60 lies outside the table and gets the neutral factor 1, the same as a nation without
    // a bonus.
    EXPECT_FLOAT_EQ(setup.Bonus(60, 7), 1.0f);
    // Territory 5 belongs to nation 5. Nation 3 is on its side and nation 0 is not, which decides
    // later who profits from the radar station.
    EXPECT_TRUE(setup.alliedWithOwner[3]);
    EXPECT_FALSE(setup.alliedWithOwner[0]);
    EXPECT_FALSE(setup.attackerViewpoint);
    // The player defends: the attackers are helped, the player hindered.
    EXPECT_FLOAT_EQ(setup.attackerMultiplier, 1.2f);
    EXPECT_FLOAT_EQ(setup.defenderMultiplier, 0.8f);

    // The player attacks: the viewpoint is the attackers', the multipliers turn round.
    setup = MakeAutomaticBattleSetup({3}, {0}, 2, 1);
    EXPECT_FALSE(setup.radarStation);
    EXPECT_TRUE(setup.attackerViewpoint);
    EXPECT_EQ(setup.specialWeapon, 1);
    EXPECT_FLOAT_EQ(setup.attackerMultiplier, 0.8f);
    EXPECT_FLOAT_EQ(setup.defenderMultiplier, 1.2f);

    // Players on both sides, or none: no multipliers.
    factions->GetFaction(0)->SetLocalPlayer(true);
    setup = MakeAutomaticBattleSetup({3}, {0}, 2, 0);
    EXPECT_FLOAT_EQ(setup.attackerMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(setup.defenderMultiplier, 1.0f);
}

TEST_F(BattleResolutionCampaignTest, TheRadarBonusHelpsAntiAircraftOfTheOwnersSide) {
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // The bonus is set once and is present in both setups. The plain result below therefore shows
    // that it has no effect without a radar station.
    factions->GetFaction(3)->SetBonusFactor(6, 2.0f);
    // The bonus is found through the nation of the gun's model, so the model is given to nation 3
    // as well.
    CFixedDataManager::GetInstancePtr()->GetUnitData(bf::ModelOfType(bf::kAntiAircraft))->idnacion = 3;
    const TAutomaticBattleSetup withRadar = MakeAutomaticBattleSetup({0}, {3}, 5, 0);
    const TAutomaticBattleSetup without = MakeAutomaticBattleSetup({0}, {3}, 3, 0);
    ASSERT_TRUE(withRadar.radarStation);
    ASSERT_FALSE(without.radarStation);
    // Each call builds new entries and a generator with the same words, so the station is the only
    // difference between the two shots.
    const auto shot = [](const TAutomaticBattleSetup& setup) {
        TBattleUnitEntry gun;
        gun.unitType = bf::kAntiAircraft;
        gun.model = bf::ModelOfType(bf::kAntiAircraft);
        gun.life = 100.0f;
        gun.morale = 100.0f;
        TBattleUnitEntry plane = gun;
        plane.unitType = bf::kFighter;
        plane.model = bf::ModelOfType(bf::kFighter);
        CRandomizer generator(10u, 20u, 30u);
        // A light hit, so that neither the plain nor the doubled one is cut at life 0.
        return ApplyAutomaticShot(generator, setup, 3, gun, plane, 6, 0, 0.1f, 1.0f);
    };
    const float plain = shot(without);
    ASSERT_GT(plain, 0.0f);
    // The factor 2 adds the full base damage once more, which doubles the hit.
    EXPECT_NEAR(shot(withRadar), plain * 2.0f, plain * 1e-5f);
}

TEST_F(BattleResolutionCampaignTest, ABattleInTheRecordIsResolvedAndItsResultStored) {
    const auto resolve = [this](std::uint32_t word, std::vector<float>& lives, std::vector<float>& experiences) {
        CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
        // The record is shared and still holds the units of the run before, so it is emptied
        // before it is set up again.
        record.Reset();
        record.Init(12.0f, 3, 3);
        Units(record, 0, 1, {bf::kRifles, bf::kMachineGun, bf::kTank, bf::kArtillery});
        Units(record, 2, 1, {bf::kFighter});
        Units(record, 4, 0, {bf::kRifles, bf::kAntiTankGun, bf::kAntiAircraft, bf::kSniper});
        // This battle names only territory and nations and has no entry ranges, so the sides are
        // found through the record's nation entries.
        CMANBattle battle;
        battle.territory = &Territory(3);
        battle.attackers = {0, 2};
        battle.defenders = {4};
        CRandomizer generator(word, word ^ 0x5555u, word * 3u);
        const TAutomaticBattleOutcome o = ResolveBattleAutomatically(generator, battle, record, 0);
        EXPECT_EQ(record.GetVictoryDegree(), o.degree);
        EXPECT_EQ(record.GetFightingSideWinner(), o.winner);
        EXPECT_EQ(record.GetHeroicSide(), o.heroicSide);
        EXPECT_EQ(record.GetBattleTime(), static_cast<std::int32_t>(o.time));
        lives.clear();
        experiences.clear();
        for (const auto& nation : record.GetNationEntries())
            for (const auto& unit : nation.units) {
                lives.push_back(unit.life);
                experiences.push_back(unit.experience);
                EXPECT_GE(unit.life, 0.0f);
                EXPECT_LE(unit.life, 100.0f);
                // Units start with 120 and can only gain by fighting; the upper bound of 500 is
                // level 5.
                EXPECT_GE(unit.experience, 120.0f);
                EXPECT_LE(unit.experience, 500.0f);
            }
        return o;
    };
    for (std::uint32_t word : {3u, 4u, 5u}) {
        std::vector<float> lives1, lives2, exp1, exp2;
        const TAutomaticBattleOutcome a = resolve(word, lives1, exp1);
        const TAutomaticBattleOutcome b = resolve(word, lives2, exp2);
        EXPECT_NE(a.degree, 3);
        EXPECT_EQ(a.degree, b.degree);
        EXPECT_EQ(a.winner, b.winner);
        EXPECT_EQ(a.time, b.time);
        ASSERT_EQ(lives1.size(), lives2.size());
        EXPECT_EQ(std::memcmp(lives1.data(), lives2.data(), lives1.size() * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(exp1.data(), exp2.data(), exp1.size() * sizeof(float)), 0);
        // Something was fought: some life was lost.
        float total = 0.0f;
        for (float life : lives1) total += life;
        // 9 x 190 = 1710 is the life at the start. The margin of 0.5 asks for a real loss and not
        // a rounding difference.
        EXPECT_LT(total, 9 * 190.0f - 0.5f);  // nine types of two entries, 100 and 90
    }
}

TEST_F(BattleResolutionCampaignTest, RandomBattlesAlwaysEndWithSoundLives) {
    // Every unit type of the world's table, mixed at random on both sides, with any special
    // weapon, difficulty and viewpoint: each battle ends with a result, and every life and
    // experience stays finite and in range.
    std::vector<int> types;
    for (const bf::TUnitRow& row : bf::UnitRows()) types.push_back(row.type);
    // Mixes the battles, while each battle gets a generator of its own. How many draws one battle
    // uses up therefore does not change the battles after it.
    CRandomizer dice(2024u, 12u, 15u);
    for (int round = 0; round < 150; ++round) {
        CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
        record.Reset();
        record.Init(12.0f, 0, 2);
        record.AddNation(0, 0, 20, 1);
        record.AddNation(3, 0, 20, 0);
        for (int nation : {0, 3}) {
            // At most twelve units for each nation, within the room of 20 given to AddNation.
            const int count = static_cast<int>(dice.GetRandomInt(1, 12));
            for (int i = 0; i < count; ++i) {
                const int type = types[dice.Mix() % types.size()];
                record.AddUnit(type, nation, bf::ModelOfType(type), dice.GetRandomFloat(0.0f, 500.0f),
                               dice.GetRandomFloat(0.5f, 100.0f), dice.GetRandomFloat(0.0f, 100.0f), false, 0, nullptr);
            }
        }
        TAutomaticBattleSetup setup;
        setup.attackers = {0};
        setup.defenders = {3};
        setup.specialWeapon = static_cast<std::int32_t>(dice.Mix() % 4u);
        setup.attackerViewpoint = dice.Mix() % 2u == 0;
        SetAutomaticBattleMultipliers(setup, dice.Mix() % 2u == 0, dice.Mix() % 2u == 0,
                                      static_cast<int>(dice.GetRandomInt(0, 4)));
        CRandomizer generator(dice.Mix(), dice.Mix(), dice.Mix());
        const std::uint64_t limit = dice.Mix() % 2u == 0 ? 50000u : 1000000u;
        const TAutomaticBattleOutcome o = RunAutomaticResolution(generator, record, setup, limit);
        SCOPED_TRACE(round);
        // 3 is missing from the list on purpose, because it stands for an undecided battle.
        EXPECT_TRUE(o.degree == 4 || o.degree == 6 || o.degree == 8 || o.degree == 10 || o.degree == 12) << o.degree;
        EXPECT_TRUE(o.winner == 0 || o.winner == 1);
        // The heroic side may be the loser: when aircraft cannot hold the ground the victory
        // passes over, but the heroic side stays.
        EXPECT_TRUE(o.heroicSide == -1 || o.heroicSide == o.winner || o.heroicSide == 1 - o.winner);
        for (const auto& nation : record.GetNationEntries())
            for (const auto& unit : nation.units) {
                EXPECT_TRUE(std::isfinite(unit.life));
                EXPECT_GE(unit.life, 0.0f);
                EXPECT_LE(unit.life, 100.0f);
                EXPECT_TRUE(std::isfinite(unit.experience));
                EXPECT_GE(unit.experience, 0.0f);
                EXPECT_LE(unit.experience, 500.0f);
            }
        // Stops at the first bad round, whose number SCOPED_TRACE adds to the message, and so
        // avoids repeating the failure for all later rounds.
        if (HasFailure()) break;
    }
}

TEST_F(BattleResolutionCampaignTest, NationsSharingEntrySevenFightWithTheirOwnEntries) {
    // Campaign nations 12 and 13 both write into entry 7; the battle's ranges tell whose entries
    // are whose, so each side fights with its own.
    auto army = Army(9, 12, {bf::kRifles, bf::kTank});
    ASSERT_TRUE(army);
    // Both units come from one army of nation 12. They only serve as two different keys for the
    // ranges; the battle below gives the second one to nation 13.
    CMANBaseUnit* mine = army->GetUnit(0);
    CMANBaseUnit* theirs = army->GetUnit(1);
    CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    record.Init(12.0f, 0, 2);
    record.AddNation(7, 0, 4, 0);
    for (int i = 0; i < 2; ++i)
        record.AddUnit(bf::kRifles, 7, bf::ModelOfType(bf::kRifles), 120.0f, 100.0f, 90.0f, false, 0, nullptr);
    record.AddUnit(bf::kTank, 7, bf::ModelOfType(bf::kTank), 120.0f, 100.0f, 90.0f, false, 0, nullptr);
    CMANBattle battle;
    battle.territory = &Territory(9);
    battle.defenders = {12};
    battle.attackers = {13};
    battle.units.emplace(12, mine);
    battle.units.emplace(13, theirs);
    // A range holds the record's nation, the first entry and the number of entries: {7, 0, 2}
    // covers the riflemen 0 and 1, and {7, 2, 1} on the next line the tank at 2.
    battle.entryRanges[mine] = TBattleEntryRange{7, 0, 2};
    battle.entryRanges[theirs] = TBattleEntryRange{7, 2, 1};

    TAutomaticBattleSetup setup;
    ASSERT_TRUE(CollectAutomaticBattleSides(battle, record, setup));
    const auto& units = record.GetNationEntries()[0].units;
    ASSERT_EQ(setup.sideEntries[0].size(), 2u);
    ASSERT_EQ(setup.sideEntries[1].size(), 1u);
    // The addresses are compared, since the resolution has to change the record's own entries and
    // not copies of them.
    EXPECT_EQ(setup.sideEntries[0][0].entry, &units[0]);
    EXPECT_EQ(setup.sideEntries[0][1].entry, &units[1]);
    // The side keeps the campaign number 12 and not the shared 7, so that each entry can still be
    // matched with its own nation.
    EXPECT_EQ(setup.sideEntries[0][0].nation, 12);
    EXPECT_EQ(setup.sideEntries[1][0].entry, &units[2]);
    EXPECT_EQ(setup.sideEntries[1][0].nation, 13);

    CRandomizer generator(4u, 5u, 6u);
    const TAutomaticBattleOutcome o = ResolveBattleAutomatically(generator, battle, record, 0);
    EXPECT_NE(o.degree, 3);
    // First shots are queued at 1000 ms at the latest. A side without units would have ended the
    // battle by then, so a later time means that both sides were found.
    EXPECT_GT(o.time, 1000u);  // a fight, not an empty side at the first event
}

TEST_F(BattleResolutionCampaignTest, NationsSharingEntrySevenFightOnceForTheFirstSide) {
    // Without the battle's ranges: nations 12 and 13 both write into entry 7; the defenders name 12
    // and the attackers 13. The entry fights for the defenders only, so the attackers have nobody
    // and lose at the first shot.
    CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
    record.Init(12.0f, 0, 2);
    Units(record, 12, 0, {bf::kRifles, bf::kTank});
    CMANBattle battle;
    battle.territory = &Territory(9);
    battle.attackers = {13};
    battle.defenders = {12};
    CRandomizer generator(1u, 2u, 3u);
    const TAutomaticBattleOutcome o = ResolveBattleAutomatically(generator, battle, record, 0);
    EXPECT_EQ(o.winner, 0);
    EXPECT_NE(o.degree, 3);
    // Firing and hitting would have raised the experience, so an unchanged 120 shows that the
    // shared entry did not fight against itself.
    for (const auto& unit : record.GetNationEntries()[0].units) EXPECT_EQ(unit.experience, 120.0f);
}

TEST_F(BattleResolutionCampaignTest, ASecondManagerGivenTheSameWordsResolvesBitForBit) {
    struct TRun {
        std::int32_t degree, winner, heroic, time;
        std::vector<float> lives, experiences;
        std::uint32_t a, b, c;
    };
    // Does one whole resolution with a manager of its own. The record is shared by both runs, so
    // the results are copied out before the second run overwrites them.
    const auto run = [this]() {
        CMANRTSBattleData& record = *CMANRTSBattleData::GetInstancePtr();
        record.Reset();
        record.Init(12.0f, 1, 3);
        Units(record, 1, 1, {bf::kRifles, bf::kTank, bf::kFighter, bf::kMortar});
        Units(record, 12, 0, {bf::kRifles, bf::kMachineGun, bf::kAntiAircraft});
        CMANBattleManager manager;
        // The manager draws from its own generator, so setting its three words fixes the whole
        // battle, and the global generator plays no part.
        manager.SetGeneratorState(0xdeadbeefu, 0x01234567u, 0x89abcdefu);
        auto battle = std::make_unique<CMANBattle>();
        battle->territory = &Territory(9);
        battle->attackers = {1};
        battle->defenders = {12};
        // The manager becomes the owner of the battle; the local pointer is empty after this.
        manager.SetPendingBattle(std::move(battle));
        manager.ResolveAutomatically(CMANBattleManager::kOrdinaryLimit);
        TRun r{record.GetVictoryDegree(), record.GetFightingSideWinner(), record.GetHeroicSide(), record.GetBattleTime(),
               {}, {}, manager.GetRandomizer().GetA(), manager.GetRandomizer().GetB(), manager.GetRandomizer().GetC()};
        for (const auto& nation : record.GetNationEntries())
            for (const auto& unit : nation.units) {
                r.lives.push_back(unit.life);
                r.experiences.push_back(unit.experience);
            }
        return r;
    };
    const TRun first = run();
    const TRun second = run();
    EXPECT_NE(first.degree, 3);
    EXPECT_EQ(first.degree, second.degree);
    EXPECT_EQ(first.winner, second.winner);
    EXPECT_EQ(first.heroic, second.heroic);
    EXPECT_EQ(first.time, second.time);
    // Equal words at the end show that both managers drew equally often, so a following battle
    // would also run alike.
    EXPECT_EQ(first.a, second.a);
    EXPECT_EQ(first.b, second.b);
    EXPECT_EQ(first.c, second.c);
    ASSERT_EQ(first.lives.size(), second.lives.size());
    EXPECT_EQ(std::memcmp(first.lives.data(), second.lives.data(), first.lives.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(first.experiences.data(), second.experiences.data(), first.experiences.size() * sizeof(float)), 0);
}

}  // namespace battle_resolution_campaign_test
