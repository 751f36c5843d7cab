// The advisor's state machine on a fake clock: the first message of a campaign, the wait between
// hints by the configured frequency, minimising, events cutting in, the buttons, the text's
// arguments, a switched-off advisor, and the manager's slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdvisorTestSupport.h"
#include "Comun/Texto.h"
#include "LogCapture.h"
#include "Manager/AdvisorManager.h"
#include "Manager/AdvisorWidgets.h"

namespace {

using advisortest::FakeEnvironment;

// Drives the advisor in the manager's first slot by moving a fake clock and calling Update, then
// checks state, queue, sprites, buttons and sounds. A message leaves its queue level when a
// transition of 250 ms ends, and time limits are mostly tested on both sides, one millisecond
// short and then exactly on it. Lower levels go first: an event posted to level 1 is shown before
// the hints waiting in level 2. The clock and configuration belong to the fixture's environment,
// so each test begins from the same defaults.
const std::vector<int> kNone;

class AdvisorTest : public ::testing::Test {
protected:
    // Puts a new advisor in slot 0, so a reference from an earlier call must not be used
    // afterwards. Configuration values a test wants to change have to be set before this call.
    CAdvisor& Start(int faction = 3) {
        CAdvisorManager::GetInstance().Init(faction, 0);
        CAdvisor* advisor = CAdvisorManager::GetInstance().GetAdvisor(0);
        EXPECT_NE(advisor, nullptr);
        return *advisor;
    }
    // Moves the fake clock on and runs one update.
    void Advance(CAdvisor& advisor, std::uint32_t ms) {
        // The clock moves first so that the update already sees the new time. With 0 ms it simply
        // lets the advisor judge the same moment again.
        env.now += ms;
        advisor.Update(false);
    }

    FakeEnvironment env;
};

TEST_F(AdvisorTest, ANewCampaignShowsTheFirstHintAfterTheTransitionWithItsSound) {
    CAdvisor& advisor = Start();
    EXPECT_EQ(CAdvisorManager::GetInstance().GetAdvisor(1), nullptr);
    EXPECT_EQ(CAdvisorManager::GetInstance().GetFactionIndex(), 3);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED);
    EXPECT_EQ(advisor.GetMood(), 0);
    EXPECT_EQ(advisor.GetVisibleSprites(), (std::vector<int>{0}));
    EXPECT_EQ(advisor.GetVisibleButtons(), (std::vector<int>{CAdvisor::BUTTON_HELP, CAdvisor::BUTTON_OFF}));
    // The same context number is checked against the environment's recorded clock reads at the end
    // of the test.
    EXPECT_EQ(advisor.GetClockContext(), 4);
    EXPECT_EQ(advisor.GetAdviceInterval(), 120000u);
    EXPECT_EQ(advisor.GetTimeToMinimize(), 30000u);
    EXPECT_EQ(advisor.GetTransitionDuration(), 250u);
    // The 58 hints wait with 21000 and 21045 first.
    const auto& hints = advisor.GetQueue().GetLevels()[2];
    // A fatal check, because the lines below index the first two entries.
    ASSERT_EQ(hints.size(), 58u);
    EXPECT_EQ(hints[0].textId, 21000);
    EXPECT_EQ(hints[0].repeatMode, 0);
    EXPECT_EQ(hints[1].textId, 21045);
    EXPECT_EQ(hints[1].mood, 1);
    EXPECT_EQ(hints[1].repeatMode, 2);

    // This update only begins the transition, so its 250 ms count from here: at 1000249 the
    // advisor is still in transition, at 1000250 the message shows.
    advisor.Update(false);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_TRANSITION);
    Advance(advisor, 249);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_TRANSITION);
    EXPECT_TRUE(env.sounds.empty());
    Advance(advisor, 1);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
    EXPECT_EQ(advisor.GetQueue().GetCurrentMessage().textId, 21000);
    ASSERT_EQ(env.sounds.size(), 1u);
    EXPECT_EQ(env.sounds[0].first, 190);
    EXPECT_FLOAT_EQ(env.sounds[0].second, 1.0f);
    // The portrait sprite has the mood's number, here 0, and sprite 3 joins it while a message is
    // up. In the same way button 0 joins 1 and 3.
    EXPECT_EQ(advisor.GetVisibleSprites(), (std::vector<int>{0, 3}));
    EXPECT_EQ(advisor.GetVisibleButtons(), (std::vector<int>{0, 1, 3}));
    // Showing a hint with repeat mode 0 blocks its id, so it cannot be queued and shown a second
    // time.
    EXPECT_TRUE(advisor.GetQueue().IsBlocked(21000));
    for (int context : env.contexts) EXPECT_TRUE(context == -1 || context == 4) << context;
}

TEST_F(AdvisorTest, AnEventWaitingAtTheStartComesBeforeTheFirstHint) {
    CAdvisor& advisor = Start();
    // The second argument is the queue level and the last one the mood. It must be posted before
    // the first update so that both messages compete for the same transition.
    advisor.AddMessage(21029, 1, 0, 1);
    advisor.Update(false);
    Advance(advisor, 250);
    EXPECT_EQ(advisor.GetQueue().GetCurrentMessage().textId, 21029);
    EXPECT_EQ(advisor.GetMood(), 1);
    EXPECT_EQ(advisor.GetVisibleSprites(), (std::vector<int>{1, 3}));
}

TEST_F(AdvisorTest, HintsFollowTheConfiguredFrequencyFromTheLastShownMessage) {
    const struct {
        int amount;
        // An amount of 5 has no interval of its own and gets the same 120000 ms as amount 1.
        std::uint32_t interval;
    } cases[] = {{0, 180000}, {1, 120000}, {2, 60000}, {5, 120000}};
    for (const auto& c : cases) {
        C_Config::GetInstancePtr()->ADVICES_AMOUNT = c.amount;
        // A new advisor each round makes 21000 the first hint again. The clock is not reset
        // between rounds, which is why the deadlines below are relative to shownAt.
        CAdvisor& advisor = Start();
        EXPECT_EQ(advisor.GetAdviceInterval(), c.interval) << c.amount;
        advisor.Update(false);
        Advance(advisor, 250);
        ASSERT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
        const std::uint32_t shownAt = env.now;
        // The close button; the wait counts from the moment the message was shown.
        advisor.OnButton(CAdvisor::BUTTON_CLOSE);
        EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED);
        Advance(advisor, c.interval - 1000);
        EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED) << c.amount;
        // Sets the time absolutely to land on the last millisecond of the wait. For amount 2 the
        // advisor is still minimised at 59000 and 59999 ms after showing, and starts the
        // transition at 60000.
        env.now = shownAt + c.interval - 1;
        advisor.Update(false);
        EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED) << c.amount;
        env.now = shownAt + c.interval;
        advisor.Update(false);
        EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_TRANSITION) << c.amount;
        Advance(advisor, 250);
        EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING) << c.amount;
        EXPECT_EQ(advisor.GetQueue().GetCurrentMessage().textId, 21045) << c.amount;
    }
}

// The fake mouse keeps its default of -1, -1, which lies off the screen, so elapsed time alone
// decides here. The 30000 ms count from the update that showed the message, not from the start of
// the transition.
TEST_F(AdvisorTest, AMessageMinimisesAfterItsTimeUnlessThePointerRestsOnTheAdvisor) {
    CAdvisor& advisor = Start();
    advisor.Update(false);
    Advance(advisor, 250);
    ASSERT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
    Advance(advisor, 29999);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
    Advance(advisor, 1);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED);
    // A text id of -1 means there is no current message, and the text is then empty.
    EXPECT_EQ(advisor.GetQueue().GetCurrentMessage().textId, -1);
    EXPECT_EQ(advisor.GetText(), "");
    EXPECT_EQ(advisor.GetVisibleSprites(), (std::vector<int>{0}));
    EXPECT_EQ(advisor.GetVisibleButtons(), (std::vector<int>{1, 3}));
}

TEST_F(AdvisorTest, WhileTheInterfaceIsBusyNoMessageStartsAndAShownOneStays) {
    CAdvisor& advisor = Start();
    advisor.SetInterfaceBusy(true);
    advisor.AddMessage(21029, 1, 0, 1);
    // Longer than any configured wait, and an event is queued as well, so only the busy flag can
    // be holding the advisor back.
    Advance(advisor, 500000);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED);
    // The help button still asks for the next message.
    advisor.OnButton(CAdvisor::BUTTON_HELP);
    // The transition begun by the button runs to its end although the interface is still busy.
    Advance(advisor, 250);
    ASSERT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
    EXPECT_EQ(advisor.GetQueue().GetCurrentMessage().textId, 21029);
    // Well past the 30000 ms limit, yet the message stays up as long as the flag is set.
    Advance(advisor, 100000);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
    advisor.SetInterfaceBusy(false);
    // No time passes: the limit ran out while the interface was busy, so the first update after
    // the flag clears minimises at once.
    Advance(advisor, 0);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED);
}

TEST_F(AdvisorTest, AnEventPostedWhileAHintShowsReplacesItAfterTheTransition) {
    CAdvisor& advisor = Start();
    advisor.Update(false);
    Advance(advisor, 250);
    ASSERT_EQ(advisor.GetQueue().GetCurrentMessage().textId, 21000);
    // Short of 30000 ms, so the hint cannot have minimised by itself before the event arrives.
    Advance(advisor, 5000);
    advisor.AddMessage(21036, 1, 0, 2);
    // Posting only queues the event; this update notices it, drops the hint and starts a full
    // transition. The 250 ms therefore count from here and not from the post.
    Advance(advisor, 16);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_TRANSITION);
    EXPECT_EQ(advisor.GetQueue().GetCurrentMessage().textId, -1);
    Advance(advisor, 249);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_TRANSITION);
    Advance(advisor, 1);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
    EXPECT_EQ(advisor.GetQueue().GetCurrentMessage().textId, 21036);
    EXPECT_EQ(advisor.GetMood(), 2);
    EXPECT_EQ(advisor.GetVisibleSprites(), (std::vector<int>{2, 3}));
    // One sound for each message shown: the hint's and the event's.
    EXPECT_EQ(env.sounds.size(), 2u);
    // Minimising puts the normal portrait back.
    advisor.OnButton(CAdvisor::BUTTON_CLOSE);
    EXPECT_EQ(advisor.GetMood(), 0);
    EXPECT_EQ(advisor.GetVisibleSprites(), (std::vector<int>{0}));
}

TEST_F(AdvisorTest, TheOffButtonSilencesTheAdvisorAndTheOnButtonBringsTheNextMessage) {
    CAdvisor& advisor = Start();
    advisor.Update(false);
    Advance(advisor, 250);
    advisor.OnButton(CAdvisor::BUTTON_OFF);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_OFF);
    EXPECT_EQ(advisor.GetVisibleButtons(), (std::vector<int>{CAdvisor::BUTTON_ON}));
    EXPECT_EQ(advisor.GetVisibleSprites(), kNone);
    EXPECT_FALSE(advisor.GetQueue().IsEnabled());
    // Posts while off are lost; time alone does not wake the advisor.
    advisor.AddMessage(21007, 1, 0, 0);
    Advance(advisor, 500000);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_OFF);
    EXPECT_TRUE(advisor.GetQueue().GetLevels()[1].empty());
    // The button enables the queue and starts the transition itself, with no update in between.
    advisor.OnButton(CAdvisor::BUTTON_ON);
    EXPECT_TRUE(advisor.GetQueue().IsEnabled());
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_TRANSITION);
    Advance(advisor, 250);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
    // 21000 was blocked when it was shown, so the second hint is next.
    EXPECT_EQ(advisor.GetQueue().GetCurrentMessage().textId, 21045);
    EXPECT_EQ(advisor.GetVisibleButtons(), (std::vector<int>{0, 1, 3}));
    // Posts are queued again.
    advisor.AddMessage(21007, 1, 0, 0);
    EXPECT_EQ(advisor.GetQueue().GetLevels()[1].size(), 1u);
}

TEST_F(AdvisorTest, TheHelpButtonReplacesTheShownMessageWithTheNext) {
    CAdvisor& advisor = Start();
    advisor.Update(false);
    Advance(advisor, 250);
    ASSERT_EQ(advisor.GetQueue().GetCurrentMessage().textId, 21000);
    advisor.OnButton(CAdvisor::BUTTON_HELP);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_TRANSITION);
    Advance(advisor, 250);
    EXPECT_EQ(advisor.GetQueue().GetCurrentMessage().textId, 21045);
    // The next one is whatever the shuffle put third.
    const std::int32_t third = advisor.GetQueue().GetLevels()[2].front().textId;
    advisor.OnButton(CAdvisor::BUTTON_HELP);
    Advance(advisor, 250);
    EXPECT_EQ(advisor.GetQueue().GetCurrentMessage().textId, third);
    // Other values do nothing.
    advisor.OnButton(9);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
}

TEST_F(AdvisorTest, RestartCycleShowsTheNextMessageOnTheNextUpdate) {
    CAdvisor& advisor = Start();
    advisor.Update(false);
    Advance(advisor, 250);
    Advance(advisor, 1000);
    // Only 1000 ms after the hint appeared, far less than the 120000 ms wait, the next update may
    // already start a message.
    CAdvisorManager::GetInstance().RestartCycle();
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED);
    advisor.Update(false);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_TRANSITION);
    // With every level empty the advisor waits in transition.
    CAdvisorMessageQueue& queue = advisor.GetQueue();
    // The ids are copied first because BlockMessage takes messages out of the level this loop
    // would be walking.
    std::vector<std::int32_t> ids;
    for (const CAdvisorMessage& m : queue.GetLevels()[2]) ids.push_back(m.textId);
    for (std::int32_t id : ids) queue.BlockMessage(id);
    Advance(advisor, 250);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_TRANSITION);
    CAdvisorManager::GetInstance().AddMessage(21030, 1, 1, 0);
    // One millisecond is enough, since the transition's 250 ms had already passed and only a
    // message was lacking.
    Advance(advisor, 1);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_SHOWING);
    EXPECT_EQ(queue.GetCurrentMessage().textId, 21030);
    // The end of the player's turn closes the message.
    CAdvisorManager::GetInstance().CloseMessage();
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED);
}

TEST_F(AdvisorTest, MessageArgumentsFillTheTextsPlaceholders) {
    const std::string table =
        "TXT21030 = \"Merge |s1| into |s2|.\"\n"
        "TXT500 = \"First\"\n"
        "TXT501 = \"Second\"\n"
        "TXT21007 = \"Plain\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "advisor test");
    CAdvisor& advisor = Start();
    // Arguments are text ids, put into |s1| and |s2| in order. A placeholder without an argument
    // stays as written, a third argument is ignored, and four give an empty text.
    const struct {
        std::vector<std::int32_t> arguments;
        std::string text;
    } cases[] = {
        {{}, "Merge |s1| into |s2|."},
        {{500}, "Merge First into |s2|."},
        {{500, 501}, "Merge First into Second."},
        {{500, 501, 500}, "Merge First into Second."},
        {{500, 501, 500, 501}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(advisor.FormatMessageText(CAdvisorMessage{21030, 1, 0, c.arguments}), c.text) << c.arguments.size();
    // Shown in the box.
    advisor.AddMessage(21030, 0, 1, 0, {500, 501});
    advisor.Update(false);
    Advance(advisor, 250);
    EXPECT_EQ(advisor.GetText(), "Merge First into Second.");
    ASSERT_NE(advisor.GetTextBox(), nullptr);
    EXPECT_EQ(advisor.GetTextBox()->GetLines(), (std::vector<std::string>{"Merge First into Second."}));
    // The text table is shared by the whole process, so it is emptied to keep these entries out of
    // other tests.
    CTexto::GetInstancePtr()->Clear();
}

TEST_F(AdvisorTest, AnInactiveAdvisorNeitherUpdatesNorTakesInput) {
    // Set before Start so that the advisor is created switched off. The 800000 ms that follow
    // would otherwise bring up several messages.
    C_Config::GetInstancePtr()->ACTIVE_ADVISOR = false;
    CAdvisor& advisor = Start();
    EXPECT_FALSE(advisor.IsEnabled());
    for (int i = 0; i < 4; ++i) Advance(advisor, 200000);
    EXPECT_EQ(advisor.GetState(), CAdvisor::STATE_MINIMISED);
    EXPECT_FALSE(advisor.ProcessInputIfEnabled());
    advisor.Render();
    EXPECT_TRUE(env.sounds.empty());
    EXPECT_TRUE(env.texts.empty());
}

TEST_F(AdvisorTest, TheManagerKeepsTwoSlots) {
    CAdvisorManager& manager = CAdvisorManager::GetInstance();
    // Posters reach an empty slot quietly.
    manager.AddMessage(21007, 1, 0, 0);
    manager.BlockMessage(21005);
    manager.RestartCycle();
    EXPECT_EQ(manager.GetMessageQueue(), nullptr);
    // The second argument chooses the slots: 0 fills the first, 1 the second and 2 both. A slot
    // that is not chosen is emptied, as Init(5, 1) shows below.
    manager.Init(5, 2);
    ASSERT_NE(manager.GetAdvisor(0), nullptr);
    ASSERT_NE(manager.GetAdvisor(1), nullptr);
    manager.Init(5, 1);
    EXPECT_EQ(manager.GetAdvisor(0), nullptr);
    EXPECT_NE(manager.GetAdvisor(1), nullptr);
    {
        testsupport::LogCapture log;
        EXPECT_EQ(manager.GetAdvisor(2), nullptr);
        EXPECT_EQ(manager.GetAdvisor(-1), nullptr);
        // Each index outside the two slots returns null and logs once.
        EXPECT_EQ(log.Count("CAdvisorManager::GetAdvisor"), 2u);
    }
    manager.Init(5, 0);
    manager.BlockMessage(21005);
    ASSERT_NE(manager.GetMessageQueue(), nullptr);
    EXPECT_TRUE(manager.GetMessageQueue()->IsBlocked(21005));
    manager.DestroyAll();
    EXPECT_EQ(manager.GetAdvisor(0), nullptr);
    EXPECT_EQ(manager.GetAdvisor(1), nullptr);
}

TEST_F(AdvisorTest, TheQueueStateSurvivesARebuiltInterfaceButNotANewCampaign) {
    CAdvisorManager& manager = CAdvisorManager::GetInstance();
    CAdvisorMessageQueue stored;
    stored.Reset();
    // The flag serves as a marker: a store clears it, so finding it still set proves that nothing
    // was written without an advisor.
    stored.SetSkipRestore(true);
    manager.StoreQueue(stored);  // no advisor: untouched
    EXPECT_TRUE(stored.GetSkipRestore());
    CAdvisor& advisor = Start();
    advisor.Update(false);
    Advance(advisor, 250);
    EXPECT_TRUE(manager.IsShowingMessage());
    manager.BlockMessage(21012);
    // Has to happen before the next Start replaces the advisor. The copy holds 21000, blocked by
    // being shown, and 21012, blocked by hand.
    manager.StoreQueue(stored);
    EXPECT_FALSE(stored.GetSkipRestore());
    ASSERT_EQ(stored.GetBlockedIds(), (std::vector<std::int32_t>{21000, 21012}));
    EXPECT_EQ(stored.GetShownCount(21000), 1);

    // Back from a battle: the new advisor takes the blocked ids and counts; 21000 never comes again.
    CAdvisor& rebuilt = Start();
    manager.RestoreQueue(stored);
    EXPECT_EQ(rebuilt.GetQueue().GetBlockedIds(), stored.GetBlockedIds());
    EXPECT_EQ(rebuilt.GetQueue().GetShownCount(21000), 1);
    // The 58 hints less the blocked 21000; blocking 21012 takes none away.
    EXPECT_EQ(rebuilt.GetQueue().GetLevels()[2].size(), 57u);
    rebuilt.Update(false);
    Advance(rebuilt, 250);
    EXPECT_NE(rebuilt.GetQueue().GetCurrentMessage().textId, 21000);

    // A started or loaded campaign sets skip: the fresh advisor starts with nothing blocked.
    stored.SetSkipRestore(true);
    CAdvisor& fresh = Start();
    manager.RestoreQueue(stored);
    EXPECT_TRUE(fresh.GetQueue().GetBlockedIds().empty());
    EXPECT_EQ(fresh.GetQueue().GetLevels()[2].front().textId, 21000);
    fresh.OnButton(CAdvisor::BUTTON_OFF);
    EXPECT_FALSE(manager.IsShowingMessage());
}

}  // namespace
