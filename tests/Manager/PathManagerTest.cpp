// Campaign routes: the path pool and its release lines, and the fewest-steps territory search per
// army kind on small graphs built here.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "Manager/PathManager.h"

namespace {

// Owners as seen by nation 0: 0 itself, 1 ally, 2 grants right of passage, 3 war, 4 peace,
// 5 truce, 6 bound by a treaty (heroes pass).
struct Terr {
    // The defaults describe land owned by nation 0 with nothing on it, so an entry that springs
    // into being by naming its id counts as own territory until a test says otherwise.
    bool sea = false;
    int owner = 0;
    std::vector<int> neighbours;
    bool airfield = false;
    bool troopship = false;
    bool enemyArmy = false;
};

// Answers each question of the search from the `terr` map. An id that is not in the map reads as
// land with no neighbours and owner -1, so a search can ask about it without creating it.
class FakeWorld final : public AI::IPathWorld {
public:
    std::map<int, Terr> terr;

    // Adds the edge in both directions. The order of the `Link` calls becomes the neighbour order,
    // which decides between equally short routes, so reordering calls can change expected routes.
    // Naming an unknown id here creates it with the `Terr` defaults.
    void Link(int a, int b) {
        terr[a].neighbours.push_back(b);
        terr[b].neighbours.push_back(a);
    }
    // One past the highest usable id: territories run from 1 to 63, and the refusal test uses 64
    // as the first bad one.
    int GetTerritoryLimit() const override { return 64; }
    int GetNumNeighbours(int t) const override { return Has(t) ? static_cast<int>(terr.at(t).neighbours.size()) : 0; }
    // Has no `Has` check, unlike its siblings: `at` throws for an unknown id. Callers must stay
    // below `GetNumNeighbours`, which is 0 for such ids.
    int GetNeighbour(int t, int i) const override { return terr.at(t).neighbours[static_cast<std::size_t>(i)]; }
    bool IsSea(int t) const override { return Has(t) && terr.at(t).sea; }
    int GetOwner(int t) const override { return Has(t) ? terr.at(t).owner : -1; }
    // Owner 1 is an ally of whichever nation asks. The cases all search for nation 0.
    bool IsSelfOrAlly(int nation, int owner) const override { return owner == nation || owner == 1; }
    bool HasRightOfPassage(int, int owner) const override { return owner == 2; }
    int GetRelationState(int nation, int owner) const override {
        // Comes before the switch so that a nation asking about itself gets no relation at all:
        // nation 3 asking about owner 3 gets -1, not the war state 3.
        if (owner == nation) return -1;
        switch (owner) {
            case 1: return 0;
            case 3: return 3;
            case 4: return 1;
            case 5: return 2;
            // Owners 2 and 6 and the sea owner end up here, so passage and the hero treaty have to
            // be granted by their own methods and not through the relation.
            default: return -1;
        }
    }
    // Owner 6 is accepted here and nowhere else, which makes territory 6 a goal that tests the
    // hero rule by itself.
    bool HeroMayEnter(int nation, int owner) const override { return IsSelfOrAlly(nation, owner) || owner == 6; }
    // The nation argument is ignored: the flag on the territory already means an enemy of the
    // searching nation. The airfield and troopship answers work the same way.
    bool HasEnemyNonSpyArmy(int t, int) const override { return Has(t) && terr.at(t).enemyArmy; }
    bool CanLandAirUnits(int t, int) const override { return Has(t) && terr.at(t).airfield; }
    bool HasTroopshipOfNation(int t, int) const override { return Has(t) && terr.at(t).troopship; }

private:
    bool Has(int t) const { return terr.count(t) != 0; }
};

// One world for all search cases:
//   land:  1(own) - 2(war) - 3(own);  1 - 4(ally) - 5(passage) - 3;  1 - 6(hero treaty) - 7(peace)
//   sea:   10 - 11(enemy fleet) - 12;  10 - 13 - 14 - 12;  1 - 10
//   air:   20(own, airfield) - 21(own, airfield) - 22(own) - 23(war);  22 - 26(own) - 28(war);
//          21 - 27(own, airfield)
//   bomb:  30(own) - 31(sea) - 32(sea) - 33(war);  30 - 34(own) - 35(own);  30 - 36(sea, troopship) - 37(sea) - 38(war)
FakeWorld BuildWorld() {
    FakeWorld w;
    auto land = [&](int id, int owner, bool airfield = false) {
        w.terr[id].owner = owner;
        w.terr[id].airfield = airfield;
    };
    auto sea = [&](int id) {
        w.terr[id].sea = true;
        // An owner that matches none of the rules in `FakeWorld`: not self, not ally, no passage,
        // relation -1. Sea is therefore told apart by `IsSea` alone.
        w.terr[id].owner = 46;
    };
    land(1, 0), land(2, 3), land(3, 0), land(4, 1), land(5, 2), land(6, 6), land(7, 4);
    // Territory 1 lists 2 before 4, so the route through the nation at war is both shorter and met
    // first. A land search that returns {4, 5, 3} must really have rejected 2.
    w.Link(1, 2), w.Link(2, 3), w.Link(1, 4), w.Link(4, 5), w.Link(5, 3), w.Link(1, 6), w.Link(6, 7);
    for (int s : {10, 11, 12, 13, 14}) sea(s);
    // The fleet sits on the shorter way from 10 to 12, two steps against three through 13 and 14,
    // so avoiding it shows in the route.
    w.terr[11].enemyArmy = true;
    // The last link joins land 1 to sea 10. Without it "naval never lands" and "spy never swims"
    // would fail to find a route merely because the two groups are not connected.
    w.Link(10, 11), w.Link(11, 12), w.Link(10, 13), w.Link(13, 14), w.Link(14, 12), w.Link(1, 10);
    land(20, 0, true), land(21, 0, true), land(22, 0), land(23, 3), land(26, 0), land(27, 0, true), land(28, 3);
    // 21 has an airfield and 22 and 26 have none, so flights beyond 21 use up range: 28 is three
    // steps from the last landing place.
    w.Link(20, 21), w.Link(21, 22), w.Link(22, 23), w.Link(22, 26), w.Link(26, 28), w.Link(21, 27);
    land(30, 0), sea(31), sea(32), land(33, 3), land(34, 0), land(35, 0), sea(36), sea(37), land(38, 3);
    // The way to 38 has the same length as the way to 33; the troopship in 36 is what sets the two
    // sea crossings apart.
    w.terr[36].troopship = true;
    w.Link(30, 31), w.Link(31, 32), w.Link(32, 33), w.Link(30, 34), w.Link(34, 35), w.Link(30, 36), w.Link(36, 37),
        w.Link(37, 38);
    return w;
}

// Runs the search on the one shared path manager, with a fresh world for each test. Tests may
// therefore change `world` freely, but what they leave in the manager has to be cleared in
// `TearDown`.
class PathSearchTest : public ::testing::Test {
protected:
    void SetUp() override { paths->SetWorld(&world); }
    void TearDown() override {
        // The manager was given the address of a fixture member, so it must let go of it before
        // the fixture is destroyed. Releasing the pool then stops one test's paths from showing up
        // in the next.
        paths->SetWorld(nullptr);
        paths->Release();
    }

    testsupport::LogCapture log;
    // Built anew for each test, because gtest constructs a new fixture object per test.
    FakeWorld world = BuildWorld();
    AI::MANPathManager* paths = AI::MANPathManager::GetInstancePtr();
};

TEST_F(PathSearchTest, SearchesPerArmyKind) {
    enum Kind { Land, Naval, Spy, Hero, Bomber, Air };
    struct Case {
        const char* name;
        Kind kind;
        int range;
        int start, goal;
        bool found;
        std::vector<int> route;
    };
    // Routes leave out the start and include the goal, so start equal to goal is a success with an
    // empty route. For air the range counts from the last airfield: from 20 to 28 the count
    // restarts at 21, and 22, 26, 28 are three steps, refused with range 2. Setting out from 21
    // with range 3 makes the same three steps. Rows that expect no route leave the last column
    // empty.
    const Case cases[] = {
        {"land goes round a nation at war", Land, 1, 1, 3, true, {4, 5, 3}},
        {"land may end in enemy land", Land, 1, 1, 2, true, {2}},
        {"land stops at peace land that is not the goal", Land, 1, 1, 7, false, {}},
        {"land with a range of 2 crosses anything", Land, 2, 1, 3, true, {2, 3}},
        {"start equal to goal", Land, 1, 3, 3, true, {}},
        {"naval avoids an enemy fleet", Naval, 1, 10, 12, true, {13, 14, 12}},
        {"naval may attack the fleet it targets", Naval, 1, 10, 11, true, {11}},
        {"naval never lands", Naval, 1, 10, 1, false, {}},
        {"spy walks any land", Spy, 1, 1, 3, true, {2, 3}},
        {"spy never swims", Spy, 1, 1, 12, false, {}},
        {"hero passes a treaty", Hero, 1, 1, 6, true, {6}},
        {"hero stops at peace land", Hero, 1, 1, 7, false, {}},
        {"bomber reaches two steps", Bomber, 1, 1, 5, true, {4, 5}},
        {"bomber stops after two steps", Bomber, 1, 1, 3, false, {}},
        {"air lands on an airfield", Air, 2, 20, 27, true, {21, 27}},
        {"air may end over enemy land", Air, 2, 20, 23, true, {21, 22, 23}},
        {"air may not end in its own land without an airfield", Air, 2, 20, 22, false, {}},
        {"air must land when the range runs out", Air, 2, 20, 28, false, {}},
        {"air setting out from an airfield counts its range from there", Air, 2, 21, 28, false, {}},
        {"air setting out from an airfield may go as far as its range", Air, 3, 21, 28, true, {22, 26, 28}},
        {"bombs cross open sea with the land behind them in range", Bomber, 4, 30, 33, true, {31, 32, 33}},
        {"bombs cross no open sea once the land is out of range", Bomber, 2, 30, 33, false, {}},
        {"bombs cross sea with a troopship", Bomber, 4, 30, 38, true, {36, 37, 38}},
        {"bombs reach own land from the start", Bomber, 4, 30, 34, true, {34}},
        {"bombs do not end in own land further away", Bomber, 4, 30, 35, false, {}},
        {"unreachable", Land, 2, 1, 20, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AI::PathFlags flags;
        // Each of the five flags is assigned, at most one of them true. `Land` has no flag of its
        // own: it is the case where all stay false.
        flags.naval = c.kind == Naval;
        flags.spy = c.kind == Spy;
        flags.hero = c.kind == Hero;
        flags.bomber = c.kind == Bomber;
        flags.air = c.kind == Air;
        EXPECT_EQ(paths->CalculatePath(c.start, c.goal, 0, flags, c.range), c.found);
        if (!c.found) continue;
        EXPECT_EQ(paths->GetLastRoute(), c.route);
        // `NewPath` takes its waypoints from the search just made, so it has to be called before
        // the next one.
        AI::Path<int>* path = paths->NewPath();
        // An assertion and not an expectation, because the path is dereferenced right after.
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->waypoints, c.route);
        EXPECT_TRUE(path->IsHandedOut());
        paths->ReleasePath(path);
    }
}

// Hands in finished routes with no search before them, under the same conventions: the start is
// left out and the goal comes last.
TEST_F(PathSearchTest, RoutesAreJudgedByTheSearchRules) {
    struct Case {
        const char* name;
        AI::PathFlags flags;
        int range;
        int start, goal;
        std::vector<std::int32_t> route;
        bool allowed;
    };
    const AI::PathFlags land{};
    // The flags are positional: the first is the bomber's, the second the air unit's, the third
    // the naval one.
    const AI::PathFlags air{false, true, false, false, false};
    const AI::PathFlags bomber{true, false, false, false, false};
    // Each refused land route breaks one rule. In {4, 3} the step from 4 fails, since 4 borders 1
    // and 5; in {5, 3} the first step fails, since 5 does not border 1; 99 lies past the limit of
    // 64.
    const Case cases[] = {
        {"land round a nation at war", land, 1, 1, 3, {4, 5, 3}, true},
        {"land through a nation at war", land, 1, 1, 3, {2, 3}, false},
        {"land with a range of 2 through a nation at war", land, 2, 1, 3, {2, 3}, true},
        {"a step to a territory that is no neighbour", land, 1, 1, 3, {4, 3}, false},
        {"a first step away from the start", land, 1, 1, 3, {5, 3}, false},
        {"a route that stops short of the goal", land, 1, 1, 3, {4, 5}, false},
        {"an empty route to somewhere else", land, 1, 1, 3, {}, false},
        {"an empty route to the start", land, 1, 3, 3, {}, true},
        {"an id outside the world", land, 1, 1, 3, {4, 99, 3}, false},
        {"air ending on an airfield", air, 2, 20, 27, {21, 27}, true},
        {"air ending in own land without an airfield", air, 2, 20, 22, {21, 22}, false},
        {"bombs over open sea with the land in range", bomber, 4, 30, 33, {31, 32, 33}, true},
        {"bombs over open sea past their range", bomber, 2, 30, 33, {31, 32, 33}, false},
        {"bombs over a troopship", bomber, 4, 30, 38, {36, 37, 38}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paths->IsRouteAllowed(c.start, c.goal, 0, c.flags, c.range, c.route), c.allowed);
    }
}

TEST_F(PathSearchTest, EquallyShortRoutesFollowTheNeighbourOrder) {
    // 40 - 41 - 43 and 40 - 42 - 43, and the same square with the start's neighbours listed the
    // other way round.
    for (int t : {40, 41, 42, 43, 50, 51, 52, 53}) world.terr[t].owner = 0;
    world.Link(40, 41), world.Link(40, 42), world.Link(41, 43), world.Link(42, 43);
    // 50 lists 52 before 51, so here the higher id has to win. This rules out a choice by smallest
    // id, which the first square alone could not.
    world.Link(50, 52), world.Link(50, 51), world.Link(51, 53), world.Link(52, 53);
    // The second round repeats both searches after others have used the same storage, so a
    // leftover from an earlier search that changed the choice would show.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(paths->CalculatePath(40, 43, 0, AI::PathFlags{}, 1));
        EXPECT_EQ(paths->GetLastRoute(), (std::vector<std::int32_t>{41, 43}));
        ASSERT_TRUE(paths->CalculatePath(50, 53, 0, AI::PathFlags{}, 1));
        EXPECT_EQ(paths->GetLastRoute(), (std::vector<std::int32_t>{52, 53}));
    }
}

TEST_F(PathSearchTest, BadSearchesAreRefusedWithALogLine) {
    struct Case {
        int start, goal, nation;
    };
    // The bad values sit at the edges: 0 and the limit 64 for territories, 47 and -1 for nations,
    // plus a negative start.
    const Case cases[] = {{0, 3, 0}, {1, 64, 0}, {-5, 3, 0}, {1, 3, 47}, {1, 3, -1}};
    for (const Case& c : cases) {
        // The capture keeps growing through the loop, so each refusal is measured against the
        // count just before it and must add exactly one line.
        const std::size_t before = log.Count("AI::MANPathManager::CalculatePath");
        EXPECT_FALSE(paths->CalculatePath(c.start, c.goal, c.nation, false, false, false, false, false, 1));
        EXPECT_EQ(log.Count("AI::MANPathManager::CalculatePath"), before + 1);
        EXPECT_TRUE(paths->GetLastRoute().empty());
    }
}

// The campaign AI's own questions of the search, and what a caller gets after a search that
// found nothing.
TEST_F(PathSearchTest, CampaignAIEdgeCases) {
    // 43(own) - 44(own, airfield) - 45(own) - 46(own) - 47(own) - 49(own, airfield);  46 - 48(own, airfield).
    for (int t : {43, 45, 46, 47}) world.terr[t].owner = 0;
    // The comma keeps both assignments inside the loop body without braces.
    for (int t : {44, 48, 49}) world.terr[t].airfield = true, world.terr[t].owner = 0;
    // From airfield 44 the hops 45 and 46 are shared; then 48 is the third hop and 49, by way of
    // 47, the fourth. That one step of difference is what ranges 3 and 4 are tested on.
    world.Link(43, 44), world.Link(44, 45), world.Link(45, 46), world.Link(46, 47), world.Link(47, 49), world.Link(46, 48);
    // Ids that are no territories among 3's neighbours are passed over.
    for (int bad : {0, -4, 64, 1000}) world.terr[3].neighbours.insert(world.terr[3].neighbours.begin(), bad);
    const AI::PathFlags land{};
    const AI::PathFlags air{false, true, false, false, false};
    // Carries the same flag as `bomber` in the route test, so the bomber rules apply here too.
    const AI::PathFlags seaborne{true, false, false, false, false};
    struct Case {
        const char* name;
        AI::PathFlags flags;
        int range;
        int start, goal;
        bool found;
        std::vector<int> route;
    };
    // Inserting at the front leaves 3 with the neighbours 1000, 64, -4, 0, 2, 5, so a search from
    // 3 meets the bad ids before the real ones. Both ways of searching are covered: plain mode
    // must still find 5, and the node table must end without a route.
    const Case cases[] = {
        {"start equal to target: no waypoints", land, 1, 5, 5, true, {}},
        {"range 1 searches in plain mode", land, 1, 1, 3, true, {4, 5, 3}},
        {"range 2 lets anything follow", land, 2, 1, 3, true, {2, 3}},
        {"air range 3: two free hops after a landing place, then it lands", air, 3, 43, 48, true, {44, 45, 46, 48}},
        {"air range 3: a third free hop is refused", air, 3, 43, 49, false, {}},
        {"air range 4 makes the third hop", air, 4, 43, 49, true, {44, 45, 46, 47, 49}},
        {"seaborne refuses a sea target past a troopship", seaborne, 4, 30, 37, false, {}},
        {"seaborne refuses an open-sea target next to the start", seaborne, 4, 30, 31, false, {}},
        {"bad neighbour ids in plain mode", land, 1, 3, 1, true, {5, 4, 1}},
        {"bad neighbour ids through the node table", air, 2, 3, 20, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(paths->CalculatePath(c.start, c.goal, 0, c.flags, c.range), c.found);
        // Null means that the search failed. Start equal to goal still yields a path, one with no
        // waypoints, so callers must not read an empty route as a failure.
        AI::Path<int>* path = paths->NewPath();
        if (!c.found) {
            EXPECT_EQ(path, nullptr) << "a failed search hands out no path";
            continue;
        }
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->waypoints, c.route);
        paths->ReleasePath(path);
    }
    // CanReach asks with every option cleared, whatever the search before it used.
    ASSERT_TRUE(paths->CalculatePath(10, 12, 0, AI::PathFlags{false, false, true, false, false}, 1));  // naval
    ASSERT_TRUE(paths->CanReach(1, 3, 0));
    // `CanReach` leaves its own route as the last one, so a path from an earlier search has to be
    // taken before asking.
    EXPECT_EQ(paths->GetLastRoute(), (std::vector<std::int32_t>{4, 5, 3}));
    // The same pair is refused under this flag and accepted by `CanReach` on the next line, which
    // proves that the flag was not carried over.
    ASSERT_FALSE(paths->CalculatePath(1, 10, 0, AI::PathFlags{false, false, false, true, false}, 1));  // land only
    EXPECT_TRUE(paths->CanReach(1, 10, 0)) << "the sea target may be entered by the plain rule";
    EXPECT_FALSE(paths->CanReach(1, 7, 0));
    // The failed `CanReach` just above counts as the last search, so there is nothing to hand out.
    EXPECT_EQ(paths->NewPath(), nullptr);
}

TEST(PathStorageTest, ReleasingAnEmptyPoolWritesNothing) {
    testsupport::LogCapture log;
    AI::PathStorage<int> pool;
    pool.Release();
    EXPECT_EQ(log.Count("PathStorage"), 0u);
}

TEST(PathStorageTest, ReleaseReportsPathsNotGivenBack) {
    testsupport::LogCapture log;
    {
        // The inner scope makes the destructor run while `log` still captures, so the counts after
        // it would include anything it wrote.
        AI::PathStorage<int> pool;
        pool.Init(5, 8);
        EXPECT_EQ(log.Count("Initializing PathStorage with 5 paths of 8 waypoints"), 1u);
        EXPECT_EQ(log.Count("PathStorage correctly initialized"), 1u);
        EXPECT_EQ(pool.GetFreeCount(), 5);
        // The returned pointers are dropped on purpose: these are the two paths the warning must
        // count.
        pool.Take(8);
        pool.Take(8);
        pool.Release();
        // Release empties the pool even with paths still out, so a pointer taken earlier must not
        // be used afterwards.
        EXPECT_EQ(pool.GetPathCount(), 0);
        EXPECT_EQ(pool.GetFreeHead(), nullptr);
    }  // the destructor's release is silent: the pool is empty
    const std::string text = log.Text();
    const std::size_t first = text.find("Finalizing PathStorage");
    const std::size_t warning = text.find("PathStorage warning: 2 path(s) has/have not been released");
    const std::size_t last = text.find("PathStorage correctly finalized");
    // These must stop the test: `npos` is the largest value, so if the last line were absent,
    // `warning < last` would still hold.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(warning, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(first, warning);
    EXPECT_LT(warning, last);
    // The three lines are the start, the warning and the end of a single release. A second release
    // from the destructor would raise the count.
    EXPECT_EQ(log.Count("AI::PathStorage<int>::Release"), 3u);
    EXPECT_EQ(log.Count("Finalizing PathStorage"), 1u);
}

TEST(PathStorageTest, AllPathsBackGivesNoWarning) {
    testsupport::LogCapture log;
    AI::PathStorage<int> pool;
    pool.Init(3, 4);
    AI::Path<int>* path = pool.Take(4);
    pool.GiveBack(path);
    // If this were accepted, the same path would be in the free list twice and the count would
    // read 4 for a pool of 3.
    pool.GiveBack(path);  // a second give-back is ignored
    EXPECT_EQ(pool.GetFreeCount(), 3);
    pool.Release();
    EXPECT_EQ(log.Count("PathStorage warning"), 0u);
    EXPECT_EQ(log.Count("PathStorage correctly finalized"), 1u);
}

TEST(PathStorageTest, AGivenBackPathComesBackEmptiedAndTagged) {
    AI::PathStorage<int> pool;
    // With a single path in the pool, the second `Take` has to return the same object, which is
    // what makes its state comparable.
    pool.Init(1, 4);
    AI::Path<int>* path = pool.Take(4);
    ASSERT_NE(path, nullptr);
    path->waypoints = {7, 8, 9};
    pool.GiveBack(path);
    EXPECT_FALSE(path->IsHandedOut());
    // The clearing happens in `Take`, not in `GiveBack`, so old waypoints remain readable until
    // the path is handed out again.
    EXPECT_EQ(path->waypoints.size(), 3u);  // giving back leaves the waypoints
    AI::Path<int>* again = pool.Take(4);
    EXPECT_EQ(again, path);
    EXPECT_TRUE(again->IsHandedOut());
    // While a path is out, its `link` holds this fixed mark and not the address of a next free
    // path, so it must not be followed.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again->link), 0xFFEEFFEEu);
    EXPECT_TRUE(again->waypoints.empty());
    pool.GiveBack(again);
}

TEST(PathStorageTest, TakingMoreThanThePoolHoldsGrowsIt) {
    testsupport::LogCapture log;
    AI::PathStorage<int> pool;
    pool.Init(2, 4);
    std::vector<AI::Path<int>*> taken;
    for (int i = 0; i < 5; ++i) taken.push_back(pool.Take(4));
    // The pool grew by just what was asked for: two paths from `Init` and three more, none of them
    // spare.
    EXPECT_EQ(pool.GetPathCount(), 5);
    EXPECT_EQ(pool.GetFreeCount(), 0);
    for (std::size_t i = 0; i < taken.size(); ++i)
        for (std::size_t j = i + 1; j < taken.size(); ++j) EXPECT_NE(taken[i], taken[j]);
    pool.Release();
    // Paths added by growing are counted in the warning like the first two.
    EXPECT_EQ(log.Count("PathStorage warning: 5 path(s)"), 1u);
    EXPECT_EQ(pool.GetPathCount(), 0);
}

TEST(PathManagerTest, ReleaseResetsTheSearchStorage) {
    AI::MANPathManager* paths = AI::MANPathManager::GetInstancePtr();
    // A reference into the manager, not a copy, so the checks after `Release` see the storage as
    // it is then.
    const AI::SearchStorage& storage = paths->GetSearchStorage();
    EXPECT_EQ(storage.noNode, 0x7FFFFFF);
    // Read before `Init` is called here: the node table does not depend on the pool's size.
    EXPECT_GE(storage.nodes.size(), 1000u);
    testsupport::LogCapture log;
    paths->Init(4, 6);
    EXPECT_EQ(paths->GetPool().GetPathCount(), 4);
    paths->Release();
    EXPECT_EQ(paths->GetPool().GetPathCount(), 0);
    EXPECT_EQ(storage.nodesInUse, 0);
    EXPECT_TRUE(storage.open.empty());
    EXPECT_TRUE(storage.territIndex.empty());
    EXPECT_EQ(log.Count("PathStorage correctly finalized"), 1u);
}

}  // namespace
