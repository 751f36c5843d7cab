/*
 * Records camera movements as a text file of actions and hold times, plays them back and checks
 * that the same action is held at the same moment. The recorder draws its pairs from a random
 * generator and writes them to a file that appears when it is closed; the player loads that file
 * and steps through it by the clock. The tests also cover the parsing of damaged text, the refusal
 * of paths outside the game folder and the way the battle control passes the actions on to the
 * keys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "LogCapture.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/CameraSequence.h"
#include "Rts/RTSControl.h"

namespace {

// The held actions of a run of steps, one every 100 ms for 30 s.
template <typename Step>
std::vector<int> CameraSeqHeldActions(Step&& step) {
    std::vector<int> held;
    // Both ends are included, which makes 301 steps. Recording and replay are run through the same
    // times, so their lists can be compared entry by entry.
    for (std::uint32_t now = 0; now <= 30000; now += 100) held.push_back(step(now));
    return held;
}

// Stands in for the keyboard and keeps each action the control holds, in order.
class CameraSeqKeys : public IBattleKeyServices {
public:
    void SetActionHeld(int action) override { held.push_back(action); }
    std::vector<int> held;
};

TEST(CameraSequenceTest, ARecordedSequenceReplaysTheSameActionsForTheSameTimes) {
    testsupport::LogCapture log;
    ClearLoosePathCache();
    CRandomizer random(11, 22, 33);
    // A twin with the same seeds. It is left untouched while the recorder draws, so the first line
    // can be worked out again from it.
    CRandomizer expected(11, 22, 33);
    CCameraSequence recorder;
    ASSERT_TRUE(recorder.OpenOutput());
    const std::vector<int> recorded =
        CameraSeqHeldActions([&](std::uint32_t now) { return recorder.RecordStep(now, random); });
    // Until closed the file is not in place.
    EXPECT_FALSE(std::filesystem::exists("CameraSeq.txt"));
    recorder.CloseOutput();
    ASSERT_TRUE(std::filesystem::exists("CameraSeq.txt"));
    // The text is written under a temporary name that is gone after closing, so a half-written
    // sequence is not found under the real one.
    EXPECT_FALSE(std::filesystem::exists("CameraSeq.txt.tmp"));

    // Every line: an action 8..11, one space, a hold time 1000..5000; the first from the generator.
    const std::string text = testsupport::ReadFile("CameraSeq.txt");
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    const std::regex form("(8|9|10|11) ([0-9]{4})");
    while (std::getline(lines, line)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, form)) << line;
        const int hold = std::stoi(match[2]);
        EXPECT_GE(hold, 1000);
        EXPECT_LE(hold, 5000);
        if (count++ == 0) {
            // The hold is drawn before the action, although the line shows the action first;
            // swapped draws would give another line. The remainder 0 to 4000 plus 1000 gives 1000
            // to 5000, and two bits on top of 8 give 8 to 11.
            const int firstHold = static_cast<int>(expected.Mix() % 4001u) + 1000;
            const int firstAction = static_cast<int>((expected.Mix() & 3u) | 8u);
            EXPECT_EQ(line, std::to_string(firstAction) + " " + std::to_string(firstHold));
        }
    }
    // 30 s of holds of 1 to 5 s each.
    EXPECT_GE(count, 6);
    // With holds of 5 s there are 30 / 5 = 6 lines at the least; with holds of 1 s there are 30,
    // and one more for the action begun at the end.
    EXPECT_LE(count, 31);

    CCameraSequence player;
    ASSERT_TRUE(player.Load("CameraSeq.txt"));
    EXPECT_EQ(player.GetActions().size(), static_cast<std::size_t>(count));
    const std::vector<int> replayed = CameraSeqHeldActions([&](std::uint32_t now) { return player.ReplayStep(now); });
    EXPECT_EQ(replayed, recorded);
    // All pairs are used up, though the last action is still being held.
    EXPECT_EQ(player.GetRemaining(), 0u);
}

TEST(CameraSequenceTest, PairsAreReadUntilTheFirstThingThatIsNotANumber) {
    testsupport::LogCapture log;
    struct Case {
        const char* text;
        std::vector<int> actions;
        std::vector<int> durations;
    };
    // An action without its time is dropped, and a word ends the reading even if good pairs
    // follow. A pair with a bad action or a negative time is skipped whole, so the next pair is
    // still read in step: 141 is the highest action taken. A time too large for a number ends the
    // reading too.
    const Case cases[] = {
        {"9 3042\n", {9}, {3042}},
        {"", {}, {}},
        {"8 1000\r\n10 2000\r\n", {8, 10}, {1000, 2000}},
        {"8 1000 9", {8}, {1000}},
        {"8 1000 x 9 2000", {8}, {1000}},
        {"  11\t4000\n\n", {11}, {4000}},
        // Actions outside the application's table and negative holds are skipped.
        {"-1 1000 8 2000", {8}, {2000}},
        {"500 10 8 -5 9 1", {9}, {1}},
        {"142 10 141 10", {141}, {10}},
        {"8 99999999999999999999", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> actions, durations;
        CCameraSequence::Parse(c.text, std::strlen(c.text), &actions, &durations);
        EXPECT_EQ(actions, c.actions) << c.text;
        EXPECT_EQ(durations, c.durations) << c.text;
    }
}

TEST(CameraSequenceTest, AnEmptySequenceHoldsNothingAndTheLastActionStaysHeld) {
    testsupport::LogCapture log;
    ClearLoosePathCache();
    testsupport::WriteFile("empty.txt", "");
    testsupport::WriteFile("two.txt", "9 1000\n10 500\n");
    CCameraSequence sequence;
    // An empty file is a valid sequence: loading succeeds, and -1 says that no action is held.
    ASSERT_TRUE(sequence.Load("empty.txt"));
    EXPECT_EQ(sequence.ReplayStep(0), -1);
    EXPECT_EQ(sequence.ReplayStep(100000), -1);
    ASSERT_TRUE(sequence.Load("two.txt"));
    // Time counts from the first step, not from 0, so the 1000 ms of action 9 run from 5000 to
    // 6000.
    EXPECT_EQ(sequence.ReplayStep(5000), 9);
    EXPECT_EQ(sequence.ReplayStep(6000), 9);   // held exactly its time: not over yet
    EXPECT_EQ(sequence.ReplayStep(6001), 10);
    EXPECT_EQ(sequence.ReplayStep(9000), 10);  // used up: the last stays held
    // The clock wrapping round still measures forwards.
    ASSERT_TRUE(sequence.Load("two.txt"));
    EXPECT_EQ(sequence.ReplayStep(0xFFFFFF00u), 9);
    // From 0xFFFFFF00 to 0x100 is 512 ms across the wrap, still within the 1000; at 0x400 it is
    // 1280 ms, and the next action takes over.
    EXPECT_EQ(sequence.ReplayStep(0x00000100u), 9);
    EXPECT_EQ(sequence.ReplayStep(0x00000400u), 10);
}

TEST(CameraSequenceTest, FilesOutsideTheGameFolderAreRefused) {
    testsupport::LogCapture log;
    ClearLoosePathCache();
    CCameraSequence sequence;
    EXPECT_FALSE(sequence.Load("/etc/hostname"));
    EXPECT_FALSE(sequence.Load("..\\CameraSeq.txt"));
    EXPECT_FALSE(sequence.Load(""));
    EXPECT_FALSE(sequence.Load("missing.txt"));
    // Writing is held to the same rule as reading, and a refused path leaves no output open.
    EXPECT_FALSE(sequence.OpenOutput("../CameraSeq.txt"));
    EXPECT_FALSE(sequence.OpenOutput("/tmp/CameraSeq.txt"));
    EXPECT_FALSE(sequence.IsOutputOpen());
    // Recording without a file still drives the camera.
    CRandomizer random(1, 2, 3);
    // The action is still drawn and returned with nowhere to write it, so a failed file does not
    // stop the camera.
    const int action = sequence.RecordStep(0, random);
    EXPECT_GE(action, 8);
    EXPECT_LE(action, 11);
    EXPECT_GE(log.Count("Ruta no valida para la secuencia de camara"), 2u);
}

TEST(CameraSequenceTest, TheControlHoldsTheRecordedAndTheReplayedActions) {
    testsupport::LogCapture log;
    ClearLoosePathCache();
    CameraSeqKeys keys;
    SetBattleKeyServices(&keys);
    C_Config* config = C_Config::GetInstancePtr();
    char savedFile[sizeof config->CAM_SEQ_FILE];
    // The configuration is shared by the whole program, so the name is saved here and put back at
    // the end.
    std::memcpy(savedFile, config->CAM_SEQ_FILE, sizeof savedFile);
    std::snprintf(config->CAM_SEQ_FILE, sizeof config->CAM_SEQ_FILE, "%s", "CameraSeq.txt");

    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    control->OpenCameraSequenceOutput();
    control->RecordCameraSequenceStep();
    // The file has to be closed before it is loaded, since it is not in place until then.
    control->GetCameraSequence().CloseOutput();
    ASSERT_EQ(keys.held.size(), 1u);
    control->LoadCameraSequence();
    control->ReplayCameraSequenceStep();
    ASSERT_EQ(keys.held.size(), 2u);
    EXPECT_EQ(keys.held[1], keys.held[0]);
    EXPECT_GE(keys.held[0], 8);
    EXPECT_LE(keys.held[0], 11);
    control->GetCameraSequence().Reset();

    std::memcpy(config->CAM_SEQ_FILE, savedFile, sizeof savedFile);
    // The keys are local to this test, so the global pointer to them is cleared before they go.
    SetBattleKeyServices(nullptr);
}

}  // namespace
