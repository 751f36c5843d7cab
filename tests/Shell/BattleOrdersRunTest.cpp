// The built game in a battle, its orders given by an input script from the left panel's buttons
// (clicked on their drawn centres) and from their keys, each checked by what the ordered units did:
// the selection's line ("The selection: ...") after the order tells their postures, stance, centre,
// how many move and how many shots they fired. In the deployment: kneel, lie down and stand up
// from both, the stance toggle (offensive and back to holding fire) from both, a right click that
// moves them, stop from both, the marching formation from its button. In the battle (nobody dies,
// so the field stays whole): group 5 called back, the three formations made and broken up by their
// keys, a run and a crawl across the grass (the crawl and the attack aimed at the ground some
// metres from the selection), an attack on the ground, the fighters called by their key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string OrdersLogTail(const std::string& log) {
    std::string kept;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start + 1);
        if (line.find("musica") == std::string::npos && line.find("path") == std::string::npos) kept += line;
        start = end + 1;
    }
    return kept.size() > 8000 ? kept.substr(kept.size() - 8000) : kept;
}

// One "The selection: ..." line read back.
struct T_Field {
    bool read = false;
    int units = 0, standing = 0, kneeling = 0, lying = 0, moving = 0, inBuildings = 0, aboard = 0, towing = 0,
        dugIn = 0, offensive = 0, flying = 0, riders = 0;
    float x = 0.0f, z = 0.0f;
    unsigned long long shots = 0, selectionShots = 0;
    std::size_t at = std::string::npos;
};

T_Field ReadField(const std::string& log, std::size_t at) {
    T_Field f;
    const std::size_t end = log.find('\n', at);
    const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    f.read = std::sscanf(line.c_str(),
                         "The selection: %d units, %d standing, %d kneeling, %d lying, %d moving, %d in buildings, "
                         "%d aboard, %d towing, %d dug in, %d offensive, at (%f, %f); %d aircraft flying, %d riders, "
                         "%llu shots (%llu by the selection)",
                         &f.units, &f.standing, &f.kneeling, &f.lying, &f.moving, &f.inBuildings, &f.aboard, &f.towing,
                         &f.dugIn, &f.offensive, &f.x, &f.z, &f.flying, &f.riders, &f.shots, &f.selectionShots) == 16;
    f.at = at;
    return f;
}

// Every selection line between two places of the log.
std::vector<T_Field> FieldsBetween(const std::string& log, std::size_t from, std::size_t to) {
    std::vector<T_Field> fields;
    const std::string key = "The selection: ";
    for (std::size_t at = log.find(key, from); at != std::string::npos && at < to; at = log.find(key, at + 1))
        fields.push_back(ReadField(log, at));
    return fields;
}

// The last selection line before a place of the log.
T_Field FieldBefore(const std::string& log, std::size_t at) {
    const std::size_t found = log.rfind("The selection: ", at);
    return found == std::string::npos ? T_Field{} : ReadField(log, found);
}

TEST(BattleOrdersRunTest, TheLeftPanelsOrdersActFromTheirButtonsAndKeysOnTheSelectedUnits) {
    testsupport::ScopedTempDir dir;
    // The order grid's buttons, four to a row: stop (0) at the top left, stand up (6) and kneel (7)
    // the last two of the second row, lie down (8) and the stance toggle (9) the first two of the
    // third, the marching formation the last of it (the selection's variable orders start at 10,
    // the snipers' camouflage first).
    testsupport::WriteFile("input.txt",
                           "wait log \"LoadBattleMap : Mapa\" 200000\n"
                           "repeat\n"
                           "after 500 click 0.5 0.5\n"
                           "until log \"The player's army deploys\" 60000\n"
                           "after 1000 press 0.02 0.02\n"
                           "move 0.5 0.5\n"
                           "move 0.98 0.7\n"
                           "release 0.98 0.7\n"
                           "wait log \"with a box\"\n"
                           "key down CONTROL\n"
                           "after 100 key 5\n"
                           "after 100 key up CONTROL\n"
                           "wait log \"The player makes group 5\"\n"
                           "repeat\n"
                           "after 400 click 0.014 0.917\n"
                           "until log \"The player unfolds panel 0\" 10000\n"
                           // Postures: kneel by key, lie down by button, stand up by key, kneel
                           // by button, lie down by key, stand up by button.
                           "after 500 key J\n"
                           "wait log \"to posture 2\"\n"
                           "after 1500 click 0.054 0.885\n"
                           "wait log \"to posture 3\"\n"
                           "after 1500 key U\n"
                           "wait log \"to posture 0\"\n"
                           "after 1500 click 0.162 0.84\n"
                           "wait log \"to posture 2\"\n"
                           "after 1500 key N\n"
                           "wait log \"to posture 3\"\n"
                           "after 1500 click 0.125 0.842\n"
                           "wait log \"to posture 0\"\n"
                           // The stance: offensive by its key (Home), back by its button.
                           "after 1500 key HOME\n"
                           "wait log \"runs order 43\"\n"
                           "after 1500 click 0.089 0.885\n"
                           "wait log \"runs order 43\"\n"
                           // A right click on the grass moves them; X and the stop button stop.
                           "after 1500 rclick 0.6 0.45\n"
                           "wait log \"The player orders\"\n"
                           "after 1500 key X\n"
                           "wait log \"to stop\"\n"
                           "after 1000 click 0.054 0.80\n"
                           "wait log \"to stop\"\n"
                           "after 1000 click 0.161 0.885\n"
                           "wait log \"runs order 8\"\n"
                           "after 300 rclick 0.55 0.4\n"
                           "wait log \"The player forms\" 10000\n"
                           "after 1500 shot\n"
                           "repeat\n"
                           "after 500 click 0.5 0.068\n"
                           "until log \"The battle starts\" 20000\n"
                           // The battle: group 5 back, a run, a crawl, the ground attacked.
                           "after 500 key 5\n"
                           "wait log \"The player selects group 5\"\n"
                           // The formations by their keys: Alt+1 breaks up the marching one, Alt+2
                           // and a right click make the attack formation, Alt+2 breaks it, and
                           // so the defence formation with Alt+3.
                           "after 1000 key down ALT\n"
                           "after 100 key 1\n"
                           "after 100 key up ALT\n"
                           "wait log \"breaks up his formation of type 2\"\n"
                           "after 1000 key down ALT\n"
                           "after 100 key 2\n"
                           "after 100 key up ALT\n"
                           "wait log \"runs order 9 by its key\"\n"
                           "after 300 rclick 0.5 0.4\n"
                           "wait log \"The player forms\" 10000\n"
                           "after 1000 key down ALT\n"
                           "after 100 key 2\n"
                           "after 100 key up ALT\n"
                           "wait log \"breaks up his formation of type 0\"\n"
                           "after 1000 key down ALT\n"
                           "after 100 key 3\n"
                           "after 100 key up ALT\n"
                           "wait log \"runs order 10 by its key\"\n"
                           "after 300 rclick 0.5 0.4\n"
                           "wait log \"The player forms\" 10000\n"
                           "after 1000 key down ALT\n"
                           "after 100 key 3\n"
                           "after 100 key up ALT\n"
                           "wait log \"breaks up his formation of type 1\"\n"
                           "after 500 rclick 0.45 0.45\n"
                           "wait log \"The player orders\"\n"
                           "after 4000 key N\n"
                           "wait log \"to posture 3\"\n"
                           // Group 5's key again brings the camera over them; the crawl and the
                           // attack go to the ground ahead of them.
                           "after 1500 key 5\n"
                           "after 1000 rclick ground +16 +10\n"
                           "wait log \"The player orders\"\n"
                           "after 10000 key T\n"
                           "wait log \"runs order 1\"\n"
                           "after 300 rclick ground +25 +25\n"
                           "wait log \"goes to its target\" 5000\n"
                           "after 6000 key F\n"
                           "wait log \"runs order 11\"\n"
                           "after 3000 shot\n"
                           "after 500 key 5\n"
                           "after 1500 shot\n"
                           "after 300 quit\n");
    // The second nation of the map is the player's. Without loss of life nobody falls, so the
    // battle lasts while the orders are given; the fixed step and seed make it the same each run.
    BattleFolder({{"EXECUTION_TIME", "900000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}, {"BANDO", "5"},
                  {"FIXED_FRAME_MS", "200"}, {"BATTLE_SEED", "7"}, {"ACTIVE_LIFE", "0"},
                  {"INPUT_SCRIPT", "\"input.txt\""}});
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << OrdersLogTail(log);
    EXPECT_EQ(log.find("Unknown Action ID"), std::string::npos);
    const int selected = 35;

    // The six posture orders in turn, each from the way the script gave it, and the postures the
    // soldiers took before the next one: thirty soldiers, the five machine gunners never kneel and
    // the two mortar crews never lie.
    struct T_PostureStep {
        const char* how;
        int order;
        int posture;
        int standing, kneeling, lying;
    };
    const T_PostureStep steps[] = {
        {"its key", 18, 2, 5, 25, 0}, {"a click", 19, 3, 0, 2, 28}, {"its key", 17, 0, 30, 0, 0},
        {"a click", 18, 2, 5, 25, 0}, {"its key", 19, 3, 0, 2, 28}, {"a click", 17, 0, 30, 0, 0},
    };
    std::size_t from = log.find("The player unfolds panel 0");
    ASSERT_NE(from, std::string::npos) << OrdersLogTail(log);
    for (const T_PostureStep& step : steps) {
        const std::string runs = "The player runs order " + std::to_string(step.order) + " by " + step.how;
        const std::size_t ran = log.find(runs, from);
        ASSERT_NE(ran, std::string::npos) << runs << "\n" << OrdersLogTail(log);
        const std::string orders = "The player orders " + std::to_string(selected) + " units to posture " +
                                   std::to_string(step.posture);
        EXPECT_EQ(log.find(orders, ran), log.find("The player orders", ran)) << orders;
        const std::size_t next = log.find("The player runs order", ran + 1);
        const T_Field after = FieldBefore(log, next);
        ASSERT_TRUE(after.read) << runs;
        EXPECT_GT(after.at, ran) << runs << ": no change of posture seen";
        EXPECT_EQ(after.units, selected) << runs;
        EXPECT_EQ(after.standing, step.standing) << runs;
        EXPECT_EQ(after.kneeling, step.kneeling) << runs;
        EXPECT_EQ(after.lying, step.lying) << runs;
        from = ran + 1;
    }

    // The stance: every selected unit offensive after the key, none after the button.
    const std::size_t homeKey = log.find("The player runs order 43 by its key", from);
    const std::size_t stanceButton = log.find("The player runs order 43 by a click", from);
    ASSERT_NE(homeKey, std::string::npos) << OrdersLogTail(log);
    ASSERT_NE(stanceButton, std::string::npos) << OrdersLogTail(log);
    EXPECT_LT(homeKey, stanceButton);
    EXPECT_EQ(FieldBefore(log, stanceButton).offensive, selected);
    const std::size_t moveOrder = log.find("The player orders 35 units to move to (", stanceButton);
    ASSERT_NE(moveOrder, std::string::npos) << OrdersLogTail(log);
    EXPECT_EQ(FieldBefore(log, moveOrder).offensive, 0);

    // The right click's point, and the selection's centre there before X was pressed (in the
    // deployment the units are set down at once).
    float mx = 0.0f, mz = 0.0f;
    ASSERT_EQ(std::sscanf(log.c_str() + moveOrder, "The player orders 35 units to move to (%f, %f)", &mx, &mz), 2);
    const T_Field before = FieldBefore(log, moveOrder);
    const std::size_t stopKey = log.find("The player runs order 29 by its key", moveOrder);
    const std::size_t stopButton = log.find("The player runs order 29 by a click", moveOrder);
    ASSERT_NE(stopKey, std::string::npos) << OrdersLogTail(log);
    ASSERT_NE(stopButton, std::string::npos) << OrdersLogTail(log);
    EXPECT_LT(stopKey, stopButton);
    const T_Field moved = FieldBefore(log, stopKey);
    EXPECT_GT(moved.at, moveOrder);
    EXPECT_NEAR(moved.x, mx, 3.0f);
    EXPECT_NEAR(moved.z, mz, 3.0f);
    EXPECT_GT(std::abs(moved.x - before.x) + std::abs(moved.z - before.z), 10.0f);
    EXPECT_NE(log.find("The player orders 35 units to stop", stopKey), std::string::npos);
    EXPECT_EQ(FieldBefore(log, stopButton + 1).moving, 0);

    // The marching formation's button and the right click that places it.
    const std::size_t formationButton = log.find("The player runs order 8 by a click", stopButton);
    ASSERT_NE(formationButton, std::string::npos) << OrdersLogTail(log);
    EXPECT_NE(log.find("The player forms 35 units into a formation of type 2", formationButton), std::string::npos);

    // The battle: group 5 back, then a run: everyone moves at once, standing, towards the click.
    const std::size_t starts = log.find("The battle starts", formationButton);
    ASSERT_NE(starts, std::string::npos) << OrdersLogTail(log);
    const std::size_t recalled = log.find("The player selects group 5: 35 units", starts);
    ASSERT_NE(recalled, std::string::npos) << OrdersLogTail(log);
    // The formations by their keys, in turn: each order's run, then what it did.
    const struct {
        const char* run;
        const char* done;
    } formationSteps[] = {
        {"The player runs order 8 by its key", "The player breaks up his formation of type 2"},
        {"The player runs order 9 by its key", "The player forms 35 units into a formation of type 0"},
        {"The player runs order 9 by its key", "The player breaks up his formation of type 0"},
        {"The player runs order 10 by its key", "The player forms 35 units into a formation of type 1"},
        {"The player runs order 10 by its key", "The player breaks up his formation of type 1"},
    };
    std::size_t formationAt = recalled;
    for (const auto& step : formationSteps) {
        const std::size_t ran = log.find(step.run, formationAt);
        ASSERT_NE(ran, std::string::npos) << step.run << "\n" << OrdersLogTail(log);
        const std::size_t done = log.find(step.done, ran);
        ASSERT_NE(done, std::string::npos) << step.done << "\n" << OrdersLogTail(log);
        formationAt = done;
    }
    const std::size_t run = log.find("The player orders 35 units to move to (", formationAt);
    ASSERT_NE(run, std::string::npos) << OrdersLogTail(log);
    const std::size_t lieDown = log.find("The player runs order 19 by its key", run);
    ASSERT_NE(lieDown, std::string::npos) << OrdersLogTail(log);
    const T_Field runStart = FieldBefore(log, run);
    int mostMoving = 0;
    for (const T_Field& f : FieldsBetween(log, run, lieDown)) {
        mostMoving = std::max(mostMoving, f.moving);
        EXPECT_EQ(f.lying, 0);
    }
    EXPECT_GT(mostMoving, 20);
    const T_Field runEnd = FieldBefore(log, lieDown);
    EXPECT_GT(std::abs(runEnd.x - runStart.x) + std::abs(runEnd.z - runStart.z), 2.0f);

    // The crawl: lying soldiers on the move after the second click.
    const std::size_t crawl = log.find("The player orders 35 units to move to (", lieDown);
    ASSERT_NE(crawl, std::string::npos) << OrdersLogTail(log);
    const std::size_t attack = log.find("The player runs order 1 by its key", crawl);
    ASSERT_NE(attack, std::string::npos) << OrdersLogTail(log);
    int crawling = 0;
    for (const T_Field& f : FieldsBetween(log, crawl, attack)) crawling = std::max(crawling, std::min(f.lying, f.moving));
    EXPECT_GT(crawling, 10);
    const T_Field crawlStart = FieldBefore(log, crawl), crawlEnd = FieldBefore(log, attack);
    EXPECT_GT(std::abs(crawlEnd.x - crawlStart.x) + std::abs(crawlEnd.z - crawlStart.z), 1.0f);

    // The attack on the ground: the order, and shots fired by the selected units after it.
    const std::size_t attackOrder = log.find("The player's order 1 goes to its target at (", attack);
    ASSERT_NE(attackOrder, std::string::npos) << OrdersLogTail(log);
    const std::size_t fighters = log.find("The player runs order 11 by its key", attackOrder);
    ASSERT_NE(fighters, std::string::npos) << OrdersLogTail(log);
    const T_Field atAttack = FieldBefore(log, attackOrder);
    const T_Field afterAttack = FieldBefore(log, fighters);
    EXPECT_GT(afterAttack.selectionShots, atAttack.selectionShots);
    // After the fighters' key the player's two fighters are in the air (they are up before it
    // too, so their take-off is not the key's own effect).
    EXPECT_EQ(FieldBefore(log, log.size()).flying, 2);
}

}  // namespace
