// The built game in a battle, played with the mouse and the keys by an input script: in the
// deployment, while nothing of the battle moves, a box dragged over the player's units selects
// them, the centre wheel folds and unfolds its panel, a right drag on the ground orders them,
// Control+5 makes a user group of them and 5 calls it back after a click elsewhere cleared the
// selection, the left wheel unfolds the orders' panel, whose kneel button kneels the group, and X
// stops it; the start button starts the battle, a speed button changes the clock, a click on the
// minimap moves the camera; then the pause box's "yes" gives the battle up, and its end is told.
// The log's lines tell each step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

// The log's last lines but the music's: without a sound device the music control tries another
// track every half second, which would fill any tail.
std::string BattleInputLogTail(const std::string& log) {
    std::string kept;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start + 1);
        if (line.find("musica") == std::string::npos) kept += line;
        start = end + 1;
    }
    return kept.size() > 6000 ? kept.substr(kept.size() - 6000) : kept;
}

// The first number after the text in the log, -1 without the text.
int NumberAfter(const std::string& log, const std::string& text) {
    const std::size_t at = log.find(text);
    int value = -1;
    if (at != std::string::npos) std::sscanf(log.c_str() + at + text.size(), "%d", &value);
    return value;
}

// The info panel's centre screen in a screenshot the game saved: its green life-bar pixels in the
// upper and in the lower half of the cells' rows (two rows of cells fill the screen).
struct T_PanelBars {
    bool read = false;
    std::size_t upper = 0, lower = 0;
};

T_PanelBars PanelBars(const char* name) {
    T_PanelBars bars;
    const std::string bytes = testsupport::ReadFile(name);
    Platform::ImageData image;
    if (bytes.empty() || Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image) != Platform::ImageResult::Ok ||
        image.levels.empty())
        return bars;
    bars.read = true;
    const int w = int(image.width), h = int(image.height);
    const std::vector<std::uint8_t>& bgra = image.levels[0].bytes;
    // The screen's inside, as the HUD's model places it.
    const int x0 = int(0.38f * w), x1 = int(0.63f * w), y0 = int(0.772f * h), y1 = int(0.94f * h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
            if (i + 2 >= bgra.size()) continue;
            const int b = bgra[i], g = bgra[i + 1], r = bgra[i + 2];
            if (g <= 80 || g <= r + 50 || g <= b + 40) continue;
            const float f = float(y - y0) / float(y1 - y0);
            (std::fmod(f, 0.5f) >= 0.25f ? bars.lower : bars.upper) += 1;
        }
    return bars;
}

// The whole log line that holds the position.
std::string LineAt(const std::string& log, std::size_t at) {
    const std::size_t start = log.rfind('\n', at);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return log.substr(from, log.find('\n', at) - from);
}

TEST(BattleInputRunTest, TheDeploymentIsPlayedWithTheMouseTheBattleStartsFromItsButtonAndIsGivenUp) {
    testsupport::ScopedTempDir dir;
    // The opening flight is cut short by a click; in the deployment the player's companies stand in
    // the middle of the view: a box over the whole field takes them, a right drag on the grass at
    // the right sends them. The left wheel stands at the bottom left corner and the kneel button is
    // the last of the order grid's second row; the start plate stands at the top centre, the speed
    // buttons at the top right, the minimap in the right panel; the pause box's "yes" lies at 0.4
    // 0.4 of the screen.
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
                           "after 1500 shot\n"
                           // The centre wheel folds its panel away, lets it rest, unfolds it.
                           "repeat\n"
                           "after 400 click 0.343 0.919\n"
                           "until log \"The player unfolds panel 1\" 10000\n"
                           "after 300 rpress 0.75 0.6\n"
                           "after 700 move 0.7 0.62\n"
                           "after 200 move 0.65 0.64\n"
                           "wait log \"signs on the ground\" 5000\n"
                           "after 200 rrelease 0.65 0.64\n"
                           "wait log \"The player orders\"\n"
                           "key down CONTROL\n"
                           "after 100 key 5\n"
                           "after 100 key up CONTROL\n"
                           "wait log \"The player makes group 5\"\n"
                           "after 300 click 0.3 0.3\n"
                           "after 300 key 5\n"
                           "wait log \"The player selects group 5\"\n"
                           // The sides stood formed up only until the deployment: kneel and stop
                           // are offered. The left wheel unfolds the orders' panel, whose kneel
                           // button kneels the group; X stops it.
                           "repeat\n"
                           "after 400 click 0.014 0.917\n"
                           "until log \"The player unfolds panel 0\" 10000\n"
                           "repeat\n"
                           "after 1000 click 0.162 0.84\n"
                           "until log \"to posture\" 20000\n"
                           "after 300 key X\n"
                           "wait log \"to stop\" 5000\n"
                           // On a loaded machine (a frame can take most of a second) a single
                           // click on a panel was seen lost, so each is given until its line
                           // shows; a pressed plate takes no more, the others do the same again.
                           "repeat\n"
                           "after 500 click 0.5 0.068\n"
                           "until log \"The battle starts\" 20000\n"
                           "repeat\n"
                           "after 500 click 0.92 0.03\n"
                           "until log \"sets the game speed\" 20000\n"
                           "repeat\n"
                           "after 500 click 0.79 0.83\n"
                           "until log \"on the minimap\" 20000\n"
                           // Escape opens the box only once the view's transition is over.
                           "repeat\n"
                           "after 700 key ESCAPE\n"
                           "until log \"The pause box opens\" 20000\n"
                           "wait log \"The pause box is shown\" 10000\n"
                           "after 300 click 0.422 0.429\n"
                           "wait log \"The battle ends\"\n"
                           "after 300 quit\n");
    // The second nation of the map is the player's. The script's waits count frames; the safety
    // stop is wall time, and at half a frame a second (a loaded machine) the run needs 6 minutes.
    BattleFolder({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}, {"BANDO", "5"},
                  {"INPUT_SCRIPT", "\"input.txt\""}});
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << BattleInputLogTail(log);
    // Every order the shipped table lists has its order object.
    EXPECT_EQ(log.find("Unknown Action ID"), std::string::npos);
    // The info panel's screen shows its target the right way up: each cell's picture above its
    // life bar.
    const T_PanelBars bars = PanelBars("zrhab_screenshot_shot000.bmp");
    ASSERT_TRUE(bars.read) << "no screenshot";
    EXPECT_GT(bars.lower, 200u);
    EXPECT_EQ(bars.upper, 0u);

    const std::size_t deploys = log.find("The player's army deploys");
    const std::size_t box = log.find("The player selects ");
    const std::size_t order = log.find("The player orders ");
    const std::size_t made = log.find("The player makes group 5 of ");
    const std::size_t recalled = log.find("The player selects group 5: ");
    const std::size_t ordersPanel = log.find("The player unfolds panel 0");
    const std::size_t kneels = log.find(" to posture ");
    const std::size_t stops = log.find(" units to stop");
    const std::size_t ends = log.find("The battle ends: ");
    const std::size_t pressed = log.find("The player presses Start");
    const std::size_t starts = log.find("The battle starts");
    const std::size_t speed = log.find("The player sets the game speed to ");
    const std::size_t looks = log.find("The player looks at (");
    ASSERT_NE(deploys, std::string::npos) << BattleInputLogTail(log);
    ASSERT_NE(ends, std::string::npos) << BattleInputLogTail(log);
    // The road in its order: the deployment's steps before the battle's clock ran, then the panels.
    EXPECT_LT(deploys, box);
    EXPECT_LT(box, order);
    EXPECT_LT(order, made);
    EXPECT_LT(made, recalled);
    EXPECT_LT(recalled, ordersPanel);
    EXPECT_LT(ordersPanel, kneels);
    EXPECT_LT(kneels, stops);
    EXPECT_LT(stops, pressed);
    EXPECT_LT(pressed, starts);
    EXPECT_LT(starts, speed);
    EXPECT_LT(speed, looks);
    EXPECT_LT(looks, ends);

    const int boxed = NumberAfter(log, "The player selects ");
    // Every company of the side stands (thirty soldiers, five vehicles and guns): none fell to the
    // other side's fire while the player deployed.
    EXPECT_EQ(boxed, 35) << BattleInputLogTail(log);
    // Their pictures fill the info panel's ten cells; the wheel's clicks leave the selection alone
    // (the order takes them all); the dragged destination shows its signs.
    EXPECT_NE(log.find("The info panel shows 10 of 35 selected units, 10 with their picture"), std::string::npos);
    const std::size_t folds = log.find("The player folds panel 1 away"), unfolds = log.find("The player unfolds panel 1");
    EXPECT_LT(box, folds);
    EXPECT_LT(folds, unfolds);
    EXPECT_LT(unfolds, order);
    const std::size_t drags = log.find("The player drags the destination of ");
    ASSERT_NE(drags, std::string::npos) << BattleInputLogTail(log);
    EXPECT_GT(NumberAfter(log.substr(drags), "units: "), 0) << log.substr(drags, 100);
    // "The player orders N units to <order> to (x, z)": where the click met the ground.
    const std::string line = log.substr(order, log.find('\n', order) - order);
    ASSERT_NE(line.rfind('('), std::string::npos) << line;
    float x = 0.0f, z = 0.0f;
    ASSERT_EQ(std::sscanf(line.c_str() + line.rfind('('), "(%f, %f)", &x, &z), 2) << line;
    EXPECT_EQ(NumberAfter(line, "The player orders "), boxed) << line;
    EXPECT_GT(x, 0.0f);
    EXPECT_GT(z, 0.0f);
    EXPECT_EQ(NumberAfter(log, "The player makes group 5 of "), boxed);
    EXPECT_EQ(NumberAfter(log, "The player selects group 5: "), boxed);
    // The kneel button kneels the whole group (posture 2), then X stops it.
    ASSERT_NE(kneels, std::string::npos) << BattleInputLogTail(log);
    ASSERT_NE(stops, std::string::npos) << BattleInputLogTail(log);
    const std::string kneelLine = LineAt(log, kneels);
    EXPECT_EQ(NumberAfter(kneelLine, "The player orders "), boxed) << kneelLine;
    EXPECT_EQ(NumberAfter(kneelLine, " to posture "), 2) << kneelLine;
    EXPECT_EQ(NumberAfter(LineAt(log, stops), "The player orders "), boxed) << LineAt(log, stops);
    // The fourth button runs the clock at four times; the minimap's point lies on the map.
    EXPECT_EQ(NumberAfter(log, "The player sets the game speed to "), 4);
    float lx = -1.0f, lz = -1.0f;
    ASSERT_EQ(std::sscanf(log.c_str() + looks, "The player looks at (%f, %f)", &lx, &lz), 2);
    EXPECT_GT(lx, 0.0f);
    EXPECT_GT(lz, 0.0f);
    // Given up: no side won.
    EXPECT_NE(log.find("The battle ends: degree 3, winning side -1"), std::string::npos) << log.substr(ends, 80);
}

}  // namespace
