// Voice lines: the gap before a line repeats, the variants, the queue and the voice switch.
#include <vector>

#include "Comun/Randomizer.h"
#include "ControlTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "HeardSounds.h"

namespace {

using controltest::ControlFixture;

class VoiceLineTest : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        ASSERT_TRUE(sounds.Start({403, 410, 420, 421, 422, 423, 424, 430, 440, 441, 442, 443, 444, 445, 446, 447,
                                  448, 449, 450, 451, 452, 453, 454, 455, 525, 528}));
        scene = std::make_unique<heardtest::ListenerScene>();
        C_Config::GetInstancePtr()->LOCUCIONES = true;
        control = std::make_unique<C_Control>();  // its last voice time is now
        control->SetVoiceRandomizerState(1u, 2u, 3u);
        Advance(5000);
    }
    void TearDown() override {
        scene.reset();
        ControlFixture::TearDown();
    }
    static std::vector<int> Heard() { return heardtest::SoundRig::Heard(); }
    void Say(int id, int last = -1, const vector3<float>* where = nullptr) {
        control->PlayVoice(id, last, where, 0, 0, 1.0f);
    }
    heardtest::SoundRig sounds;
    std::unique_ptr<heardtest::ListenerScene> scene;
    std::unique_ptr<C_Control> control;
};

TEST_F(VoiceLineTest, TheSameLineWithinItsGapPlaysOnce) {
    Say(410);
    Advance(1499);
    Say(410);
    EXPECT_EQ(Heard(), (std::vector<int>{410}));
    Advance(1);
    Say(410);
    EXPECT_EQ(Heard(), (std::vector<int>{410, 410}));
}

TEST_F(VoiceLineTest, LinesFrom402To406IgnoreTheGap) {
    Say(403);
    Advance(1000);
    Say(403);
    EXPECT_EQ(Heard(), (std::vector<int>{403, 403}));
}

TEST_F(VoiceLineTest, FiveLinesWithinASecondPlayOneQueueThreeAndPushTheOldestOut) {
    for (int id : {420, 421, 422, 423}) Say(id);
    EXPECT_EQ(Heard(), (std::vector<int>{420}));
    EXPECT_EQ(std::vector<int>(control->GetVoiceQueue().begin(), control->GetVoiceQueue().end()),
              (std::vector<int>{421, 422, 423}));
    Say(424);
    EXPECT_EQ(Heard(), (std::vector<int>{420, 421}));
    EXPECT_EQ(std::vector<int>(control->GetVoiceQueue().begin(), control->GetVoiceQueue().end()),
              (std::vector<int>{422, 423, 424}));
    // The frame plays one queued line once more than 999 ms passed since the last.
    control->Control();
    EXPECT_EQ(Heard().size(), 2u);
    Advance(999);
    control->Control();
    EXPECT_EQ(Heard().size(), 2u);
    Advance(1);
    control->Control();
    EXPECT_EQ(Heard(), (std::vector<int>{420, 421, 422}));
    Advance(1000);
    control->Control();
    Advance(1000);
    control->Control();
    EXPECT_EQ(Heard(), (std::vector<int>{420, 421, 422, 423, 424}));
    EXPECT_TRUE(control->GetVoiceQueue().empty());
}

TEST_F(VoiceLineTest, QueuedLinesFollowTheVoiceSwitchAndTheGapWhenTheirTurnComes) {
    for (int id : {420, 421, 410}) Say(id);
    EXPECT_EQ(Heard(), (std::vector<int>{420}));
    // Voices switched off while lines wait: the frame takes them off the queue but nobody hears them.
    C_Config::GetInstancePtr()->LOCUCIONES = false;
    Advance(1000);
    control->Control();
    EXPECT_EQ(Heard(), (std::vector<int>{420}));
    EXPECT_EQ(control->GetVoiceQueue().size(), 1u);
    // Back on: a waiting line that was heard within its gap meanwhile is dropped.
    C_Config::GetInstancePtr()->LOCUCIONES = true;
    Say(410);
    EXPECT_EQ(Heard(), (std::vector<int>{420, 410}));
    Advance(1000);
    control->Control();
    EXPECT_EQ(Heard(), (std::vector<int>{420, 410}));
    EXPECT_TRUE(control->GetVoiceQueue().empty());
}

TEST_F(VoiceLineTest, ASpeakerStretchesTheGapToADrawnFourAndAHalfToFifteenSeconds) {
    const vector3<float> speaker{1.0f, 0.0f, 0.0f};
    // Each request draws its gap from the voices' generator: 4500 + 1500 x (output AND 7).
    CRandomizer copy(1u, 2u, 3u);
    Say(430, -1, &speaker);
    copy.Mix();
    EXPECT_EQ(Heard(), (std::vector<int>{430}));
    const std::uint32_t secondGap = 4500 + 1500 * (copy.Mix() & 7u);
    Advance(secondGap - 1);
    Say(430, -1, &speaker);
    EXPECT_EQ(Heard().size(), 1u);
    // Whatever the draw, 15 seconds is always enough.
    Advance(15000 - (secondGap - 1));
    Say(430, -1, &speaker);
    EXPECT_EQ(Heard(), (std::vector<int>{430, 430}));
    // Without a speaker the gap is 1500 ms.
    Advance(1500);
    Say(430);
    EXPECT_EQ(Heard().size(), 3u);
}

TEST_F(VoiceLineTest, VariantsTakeALineNeverHeardWhileTheCurrentChoiceIsRecent) {
    Say(440);
    Advance(1000);
    Say(441);
    Advance(1600);
    Say(440, 442);
    EXPECT_EQ(Heard(), (std::vector<int>{440, 441, 442}));

    // A choice heard twice the gap ago or earlier is kept over a line never heard.
    Advance(1000);
    Say(445);
    Advance(3000);
    Say(445, 446);
    EXPECT_EQ(Heard(), (std::vector<int>{440, 441, 442, 445, 445}));
}

TEST_F(VoiceLineTest, ARangeInsideTheGapOfItsMostRecentLineIsDropped) {
    Say(450);
    Advance(1000);
    Say(448, 452);
    EXPECT_EQ(Heard(), (std::vector<int>{450}));
}

TEST_F(VoiceLineTest, Line451ChoosesAmongItsScatteredVariantsOnly) {
    Say(525);
    Advance(2000);
    Say(528);
    Advance(2000);
    // 451 was never heard; 525 and 528 were heard more recently, so each is taken on an even draw.
    CRandomizer copy(1u, 2u, 3u);
    int expected = 451;
    if ((copy.Mix() & 1u) == 0) expected = 525;
    if ((copy.Mix() & 1u) == 0) expected = 528;
    Say(451);
    ASSERT_EQ(Heard().size(), 3u);
    EXPECT_EQ(Heard()[2], expected);
    EXPECT_GT(control->GetVoicePlayTime(expected), 0u);
    EXPECT_EQ(control->GetVoicePlayTime(452), 0u);
}

TEST_F(VoiceLineTest, VoicesOffPlayNothingAndAMissingCameraStillCountsThePlay) {
    C_Config::GetInstancePtr()->LOCUCIONES = false;
    Say(410);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(control->GetVoicePlayTime(410), 0u);
    C_Config::GetInstancePtr()->LOCUCIONES = true;
    GetCurrentSceneManager()->SetCamera(nullptr);
    Say(410);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(control->GetVoicePlayTime(410), GetLastRealTime());
    EXPECT_EQ(control->GetLastVoiceTime(), GetLastRealTime());
}

// Voices are heard only where their speaker's player sits and when real time allows: the battle's
// generator must not feel them.
TEST_F(VoiceLineTest, LinesDrawFromTheirOwnGeneratorAndLeaveTheGamesAlone) {
    const vector3<float> speaker{1.0f, 0.0f, 0.0f};
    GetGameRandomizer().SetState(4u, 5u, 6u);
    Say(430, -1, &speaker);
    Advance(2000);
    Say(525);
    Say(451);
    Advance(20000);
    Say(440, 447, &speaker);
    EXPECT_FALSE(Heard().empty());
    CRandomizer untouched(4u, 5u, 6u);
    EXPECT_EQ(GetGameRandomizer().Mix(), untouched.Mix());
}

}  // namespace
