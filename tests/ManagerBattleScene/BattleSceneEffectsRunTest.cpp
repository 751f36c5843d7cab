// Whole presentations on the small campaign world of the battle tests, run through Start and the
// battle manager's updates: the effect and sound log of a bomber raid and of a naval battle against
// golden files, the stability of that log from run to run, and the effect slots a naval battle
// holds at its peak (every running torpedo wakes every torpedo of its side, every frame).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ManagerBattleScene/BattleSceneSupport.h"

namespace {

using namespace battlescenesupport;

constexpr int kRunUpdates = 20;
// The battle manager updates the scene at least 50 ms apart; a slow campaign frame makes the gaps
// longer. The golden runs take gaps that let 20 updates span most of each presentation.
constexpr std::uint32_t kRunUpdateMs = 50;
constexpr std::uint32_t kRaidUpdateMs = 350;
constexpr std::uint32_t kNavalUpdateMs = 250;

// The golden files sit beside this test. ZRHAB_UPDATE_GOLDEN=1 rewrites them from the run.
std::string RunGoldenPath(const char* name) {
    return std::string(ZRHAB_SOURCE_DIR) + "/tests/ManagerBattleScene/" + name;
}

std::string RunReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool RunWriteFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

class BattleSceneEffectsRunTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        // Guns under the chassis of fighters and tactical bombers, cannon on the ships.
        const std::vector<std::pair<std::string, std::string>> aircraft = {
            {"Chasis", ""}, {"IniDspMet00", "Chasis"}, {"FinDspMet00", "Chasis"},
            {"IniDspMet01", "Chasis"}, {"FinDspMet01", "Chasis"}};
        const std::vector<std::pair<std::string, std::string>> ship = {
            {"Chasis", ""}, {"DspCanon00", "Chasis"}, {"DspCanon01", "Chasis"}, {"DspCanon02", "Chasis"}};
        for (int type : {kFighter, kTacticalBomber}) fake.modelChildren[RunModelPath(type)] = aircraft;
        for (int type : {kBattleship, kCruiser, kDestroyer, kCarrier}) fake.modelChildren[RunModelPath(type)] = ship;
    }

    static std::string RunModelPath(int type) {
        char path[64];
        std::snprintf(path, sizeof path, "RTS\\Models\\Units\\unit%04d.e3d", ModelOfType(type));
        return path;
    }

    void MakeRaid() {
        MakeBattle(2, {{3, {kLevelBomber, kLevelBomber, kTacticalBomber, kTacticalBomber, kFighter}, {false, true}, 3}},
                   {{0, {kRifles, kAntiAircraft, kFighter, kFighter}, {false, false, true}}});
    }

    void MakeNaval() {
        MakeBattle(10, {{3, {kBattleship, kSubmarine, kSubmarine, kDestroyer}, {false, false, true}, 3}},
                   {{0, {kCruiser, kSubmarine, kCarrier, kDestroyer}, {true}}});
    }

    // Starts a new scene on the battle and logs the effects and sounds of its first updates, each
    // update headed by its number and progress.
    std::string RunLog(int updates, std::uint32_t gapMs) {
        CMANBattleScene& s = StartScene();
        EXPECT_FALSE(CMANBattleScene::IsClosedAtOnce(s.GetState()));
        fake.log.clear();
        std::string text;
        char line[64];
        for (int u = 1; u <= updates; ++u) {
            fake.clock += gapMs;
            s.Update(false);
            std::snprintf(line, sizeof line, "update %d progress %.4f\n", u, s.progress);
            text += line;
            for (const std::string& entry : fake.log) text += entry + "\n";
            fake.log.clear();
        }
        s.Close();
        return text;
    }

    // Two runs of the battle agree, and agree with the golden file.
    void CheckStableAndGolden(std::uint32_t gapMs, int state, const char* golden) {
        const std::string first = RunLog(kRunUpdates, gapMs);
        const std::string second = RunLog(kRunUpdates, gapMs);
        EXPECT_EQ(first, second) << "two runs of the same battle differ";
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetState(), state);
        CheckGolden(golden, first);
    }

    void CheckGolden(const char* name, const std::string& text) {
        const std::string path = RunGoldenPath(name);
        const char* update = std::getenv("ZRHAB_UPDATE_GOLDEN");
        if (update != nullptr && std::string(update) == "1") {
            ASSERT_TRUE(RunWriteFile(path, text)) << path;
        }
        const std::string golden = RunReadFile(path);
        ASSERT_FALSE(golden.empty()) << "missing golden file " << path;
        EXPECT_EQ(text, golden) << "the log of " << name << " changed";
    }
};

TEST_F(BattleSceneEffectsRunTest, BomberRaidLogIsGoldenAndStable) {
    MakeRaid();
    CheckStableAndGolden(kRaidUpdateMs, CMANBattleScene::kStateAirVsAir, "BattleSceneRaid.golden");
}

TEST_F(BattleSceneEffectsRunTest, NavalBattleLogIsGoldenAndStable) {
    MakeNaval();
    CheckStableAndGolden(kNavalUpdateMs, CMANBattleScene::kStateNaval, "BattleSceneNaval.golden");
}

// Services whose effects hold a slot for a fixed time, as the effects manager's slots stay taken
// until an effect ends; the table has the manager's 2,500 slots unless told otherwise.
class RunSlotCountingServices : public battlescenefakes::FakeBattleSceneServices {
public:
    std::uint32_t holdMs = 2000;
    int slots = 2500;
    int peak = 0;
    int refused = 0;
    int started = 0;

    int CreateEffect(int definition, const vector3<float>& position, const vector3<float>& second,
                     const vector3<float>& a, const vector3<float>& b, const vector3<float>& c, int duration,
                     float scale, std::uint32_t word, bool flag) override {
        FakeBattleSceneServices::CreateEffect(definition, position, second, a, b, c, duration, scale, word, flag);
        while (!ends.empty() && static_cast<std::int32_t>(clock - ends.front()) >= 0) ends.pop_front();
        if (static_cast<int>(ends.size()) >= slots) {
            ++refused;
            return -1;
        }
        ends.push_back(clock + holdMs);
        ++started;
        peak = std::max(peak, static_cast<int>(ends.size()));
        return static_cast<int>(ends.size()) - 1;
    }

private:
    std::deque<std::uint32_t> ends;
};

class BattleSceneEffectSlotsTest : public BattleSceneEffectsRunTest {
protected:
    // Runs a whole naval battle on the slot-counting services; the number of wakes per frame.
    void RunNavalBattle(RunSlotCountingServices& services) {
        MakeNaval();
        scene = std::make_unique<CMANBattleScene>(&services);
        services.centres = fake.centres;
        services.seaTerritories = fake.seaTerritories;
        scene->StartBattle(*battle, *CMANRTSBattleData::GetInstancePtr());
        ASSERT_EQ(scene->GetState(), CMANBattleScene::kStateNaval);
        const std::uint32_t duration = static_cast<std::uint32_t>(scene->GetDuration());
        while (services.clock - scene->GetStartTime() < duration) {
            services.clock += kRunUpdateMs;
            scene->Update(false);
            maxWakes = std::max(maxWakes, WakesOfTheFrame(services));
            services.effects.clear();
        }
        torpedoHits = static_cast<int>(scene->shakeEvents.size());
        // The services live in the test body: the scene goes first.
        scene.reset();
    }

    int WakesOfTheFrame(const RunSlotCountingServices& services) const {
        int wakes = 0;
        for (const auto& e : services.effects)
            wakes += e.definition == 101 && e.scale == 6.0f * scene->shipSpacing ? 1 : 0;
        return wakes;
    }

    int maxWakes = 0;
    int torpedoHits = 0;
};

TEST_F(BattleSceneEffectSlotsTest, PeakSlotUseOfATenSecondNavalBattle) {
    RunSlotCountingServices services;
    RunNavalBattle(services);
    // Three running torpedoes a side, each waking the three its side launched: 9 a side.
    EXPECT_EQ(maxWakes, 18);
    EXPECT_EQ(services.refused, 0);
    EXPECT_LT(services.peak, 2500);
    RecordProperty("PeakSlots", services.peak);
    RecordProperty("EffectsStarted", services.started);
    std::printf("naval battle of 10 s: %d effects started, peak %d of 2500 slots held (2 s a slot)\n",
                services.started, services.peak);
}

TEST_F(BattleSceneEffectSlotsTest, AFullSlotTableIsTolerated) {
    RunSlotCountingServices services;
    services.slots = 40;
    services.holdMs = 10000;
    RunNavalBattle(services);
    EXPECT_GT(services.refused, 0);
    EXPECT_EQ(services.peak, 40);
    // The presentation goes on: wakes are still asked for and the torpedoes still hit.
    EXPECT_EQ(maxWakes, 18);
    EXPECT_GT(torpedoHits, 0);
}

}  // namespace
