// The advisor's message queue: the queueing rule per level, the least-shown event, blocked ids,
// cyclic hints, the shuffle on the C runtime's generator and the stored state restored; alerts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "LogCapture.h"
#include "Manager/AdvisorManager.h"
#include "Manager/CampaignServices.h"

namespace {

// Lists the ids from front to back, so comparisons also check the waiting order. The level is
// indexed directly: the queue must have its levels, which is not so before Reset or after Clear.
std::vector<std::int32_t> Ids(const CAdvisorMessageQueue& queue, int level) {
    std::vector<std::int32_t> ids;
    for (const CAdvisorMessage& m : queue.GetLevels()[static_cast<std::size_t>(level)]) ids.push_back(m.textId);
    return ids;
}

// A newly constructed queue has no levels and refuses posts; Reset creates the three levels the
// tests work on.
CAdvisorMessageQueue Fresh() {
    CAdvisorMessageQueue queue;
    queue.Reset();
    return queue;
}

TEST(AdvisorQueueTest, ConstructionClearAndReset) {
    CAdvisorMessageQueue queue;
    EXPECT_TRUE(queue.GetLevels().empty());
    EXPECT_EQ(queue.GetCurrentMessage().textId, -1);
    queue.Reset();
    ASSERT_EQ(queue.GetLevels().size(), 3u);
    EXPECT_TRUE(queue.IsEnabled());
    EXPECT_FALSE(queue.GetSkipRestore());
    // Each kind of state gets something in it first, a waiting message with its count, a blocked
    // id and a message on display, so that the checks after Clear prove a removal.
    queue.AddMessage(21007, 1, 0, 0);
    queue.BlockMessage(21005);
    queue.SetCurrentMessage(CAdvisorMessage{21010, 1, 2, {}});
    queue.Clear();
    // Clearing destroys the levels themselves, not only their messages.
    EXPECT_TRUE(queue.GetLevels().empty());
    EXPECT_TRUE(queue.GetBlockedIds().empty());
    EXPECT_TRUE(queue.GetShownCounts().empty());
    EXPECT_EQ(queue.GetCurrentMessage().textId, -1);
    // A post to a queue without levels is refused with a log line, not a crash.
    testsupport::LogCapture log;
    queue.AddMessage(21007, 1, 0, 0);
    EXPECT_EQ(log.Count("CAdvisorMessageQueue::AddMessage"), 1u);
    // A repeat mode of -1 marks the empty message, which is how a caller tells that nothing was
    // waiting.
    EXPECT_EQ(queue.PopNext().repeatMode, -1);
}

TEST(AdvisorQueueTest, AMessageWaitsOnceAndNotWhileOnDisplay) {
    CAdvisorMessageQueue queue = Fresh();
    queue.AddMessage(21007, 1, 0, 0, {5, 6});
    // The repeat carries no arguments, yet {5, 6} must survive: a second post of a waiting id is
    // dropped and does not overwrite the first.
    queue.AddMessage(21007, 1, 0, 0);
    EXPECT_EQ(Ids(queue, 1), (std::vector<std::int32_t>{21007}));
    EXPECT_EQ(queue.GetLevels()[1].front().arguments, (std::vector<std::int32_t>{5, 6}));
    // The same id may wait on two levels.
    queue.AddMessage(21007, 2, 2, 0);
    EXPECT_EQ(Ids(queue, 2), (std::vector<std::int32_t>{21007}));
    // Counts are kept per id and not per level, so the two waiting copies share one entry, still
    // at 0 because neither has been shown.
    EXPECT_EQ(queue.GetShownCounts(), (std::vector<CAdvisorMessageQueue::ShownCount>{{21007, 0}}));
    // On display: not queued, but counted.
    queue.SetCurrentMessage(CAdvisorMessage{21030, 1, 0, {}});
    queue.AddMessage(21030, 1, 1, 0);
    EXPECT_EQ(Ids(queue, 1), (std::vector<std::int32_t>{21007}));
    // Zero and -1 differ here: the refused post of 21030 still created an entry at 0, while 21999
    // was never posted and has none.
    EXPECT_EQ(queue.GetShownCount(21030), 0);
    EXPECT_EQ(queue.GetShownCount(21999), -1);
}

// Level 0 holds the urgent messages, level 1 the events and level 2 the hints. An urgent post
// empties level 1 and keeps it closed while it waits, but leaves the hints alone.
TEST(AdvisorQueueTest, UrgentMessagesReplaceEventsAndKeepThemOut) {
    CAdvisorMessageQueue queue = Fresh();
    queue.AddMessage(21007, 1, 0, 0);
    queue.AddMessage(21044, 1, 0, 0);
    queue.AddMessage(21001, 2, 2, 0);
    queue.AddMessage(21020, 0, 0, 2);
    EXPECT_EQ(Ids(queue, 0), (std::vector<std::int32_t>{21020}));
    EXPECT_TRUE(Ids(queue, 1).empty());
    EXPECT_EQ(Ids(queue, 2), (std::vector<std::int32_t>{21001}));
    // A second urgent message replaces the first; an event meanwhile is dropped.
    queue.AddMessage(21047, 0, 0, 2);
    queue.AddMessage(21029, 1, 0, 1);
    EXPECT_EQ(Ids(queue, 0), (std::vector<std::int32_t>{21047}));
    EXPECT_TRUE(Ids(queue, 1).empty());
    // Hints do not count as pending events. The hint 21001 waits during both checks, yet the
    // answer turns false as soon as the urgent message has been popped.
    EXPECT_TRUE(queue.HasPendingEvents());
    const CAdvisorMessage popped = queue.PopNext();
    EXPECT_EQ(popped.textId, 21047);
    EXPECT_EQ(popped.mood, 2);
    EXPECT_FALSE(queue.HasPendingEvents());
}

// PopNext picks the event with the lowest shown count and throws away the others waiting on that
// level.
TEST(AdvisorQueueTest, OnlyTheLeastShownEventIsShown) {
    CAdvisorMessageQueue queue = Fresh();
    // Shown counts 2, 0 and 1 for three always-repeating events.
    const struct {
        std::int32_t id;
        int shown;
    } events[] = {{21030, 2}, {21035, 0}, {21049, 1}};
    // Each round posts the event and pops it at once, which raises its count by one and leaves the
    // level empty again. This needs repeat mode 1: with mode 0 the first pop would block 21030 and
    // its second post would be refused.
    for (const auto& e : events)
        for (int i = 0; i < e.shown; ++i) {
            queue.AddMessage(e.id, 1, 1, 0);
            EXPECT_EQ(queue.Pop(1).textId, e.id);
        }
    for (const auto& e : events) queue.AddMessage(e.id, 1, 1, 0);
    EXPECT_EQ(Ids(queue, 1).size(), 3u);
    // Counts of 2, 0 and 1 make 21035 the choice. The two events dropped with it were not shown,
    // so their counts must stay as they are.
    const CAdvisorMessage shown = queue.PopNext();
    EXPECT_EQ(shown.textId, 21035);
    EXPECT_TRUE(Ids(queue, 1).empty());
    EXPECT_EQ(queue.GetShownCount(21035), 1);
    EXPECT_EQ(queue.GetShownCount(21030), 2);
    // The counts vector itself is kept sorted by count.
    const auto& counts = queue.GetShownCounts();
    // Before the pop the counts stand at 0, 1, 2; showing 21035 makes them 1, 1, 2, which is still
    // in order.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; }))
        << "sorted before the pop's increment";
}

// Covers the three repeat modes in turn: 0 blocks the id once it is popped, 1 lets it be posted
// again, and 2 puts the message back on its level by itself.
TEST(AdvisorQueueTest, RepeatModesAfterAPop) {
    CAdvisorMessageQueue queue = Fresh();
    // Once: blocked from the pop on, on every level.
    queue.AddMessage(21000, 2, 0, 0);
    EXPECT_EQ(queue.PopNext().textId, 21000);
    EXPECT_TRUE(queue.IsBlocked(21000));
    queue.AddMessage(21000, 1, 0, 0);
    queue.AddMessage(21000, 2, 0, 0);
    EXPECT_TRUE(Ids(queue, 1).empty());
    EXPECT_TRUE(Ids(queue, 2).empty());
    // Always: queued again whenever posted.
    queue.AddMessage(21030, 1, 1, 0);
    EXPECT_EQ(queue.PopNext().textId, 21030);
    queue.AddMessage(21030, 1, 1, 0);
    EXPECT_EQ(Ids(queue, 1), (std::vector<std::int32_t>{21030}));
    // Events are served before hints, so the waiting 21030 has to be taken out here or it would be
    // the first id in the order recorded below.
    queue.PopNext();
    // Cyclic: back at the end of its level once every other hint has been shown.
    for (std::int32_t id : {21001, 21002, 21003}) queue.AddMessage(id, 2, 2, 0);
    std::vector<std::int32_t> order;
    // Seven pops over three hints make two full rounds and one more, which is why 21001 ends with
    // a count of 3.
    for (int i = 0; i < 7; ++i) order.push_back(queue.PopNext().textId);
    EXPECT_EQ(order, (std::vector<std::int32_t>{21001, 21002, 21003, 21001, 21002, 21003, 21001}));
    EXPECT_EQ(queue.GetShownCount(21001), 3);
}

// An empty queue and a level outside 0 to 2 both give the empty message, and nothing is stored for
// a bad level.
TEST(AdvisorQueueTest, EmptyQueueAndBadLevels) {
    CAdvisorMessageQueue queue = Fresh();
    const CAdvisorMessage none = queue.PopNext();
    EXPECT_EQ(none.repeatMode, -1);
    EXPECT_EQ(none.textId, -1);
    EXPECT_EQ(none.mood, 0);
    EXPECT_TRUE(none.arguments.empty());
    // The capture starts after the PopNext above, so the two Pop lines counted below come from the
    // direct calls: one on the empty level 1 and one on level 4, which does not exist.
    testsupport::LogCapture log;
    queue.AddMessage(21007, 3, 0, 0);
    queue.AddMessage(21007, -1, 0, 0);
    queue.Push(7, CAdvisorMessage{21007, 0, 0, {}});
    EXPECT_EQ(queue.Pop(1).repeatMode, -1);
    EXPECT_EQ(queue.Pop(4).repeatMode, -1);
    EXPECT_EQ(log.Count("CAdvisorMessageQueue::AddMessage"), 2u);
    EXPECT_EQ(log.Count("CAdvisorMessageQueue::Push"), 1u);
    EXPECT_EQ(log.Count("CAdvisorMessageQueue::Pop"), 2u);
    for (int level = 0; level < 3; ++level) EXPECT_TRUE(Ids(queue, level).empty());
}

// Blocking takes an id off every level at once and keeps the order of the messages that stay.
TEST(AdvisorQueueTest, BlockingRemovesEveryCopyAndKeepsTheIdsSorted) {
    CAdvisorMessageQueue queue = Fresh();
    queue.AddMessage(21005, 1, 1, 0);
    queue.AddMessage(21001, 2, 2, 0);
    queue.AddMessage(21005, 2, 2, 0);
    queue.AddMessage(21002, 2, 2, 0);
    // 21042 waits nowhere and is blocked all the same. Blocking it before 21005 shows that the
    // list is sorted by id and not by time of blocking, and the second call for 21005 must not add
    // a duplicate.
    queue.BlockMessage(21042);
    queue.BlockMessage(21005);
    queue.BlockMessage(21005);
    EXPECT_TRUE(Ids(queue, 1).empty());
    EXPECT_EQ(Ids(queue, 2), (std::vector<std::int32_t>{21001, 21002}));
    EXPECT_EQ(queue.GetBlockedIds(), (std::vector<std::int32_t>{21005, 21042}));
    queue.AddMessage(21005, 1, 1, 0);
    EXPECT_TRUE(Ids(queue, 1).empty());
}

TEST(AdvisorQueueTest, SwitchedOffIgnoresPostsAndKeepsWhatWaits) {
    CAdvisorMessageQueue queue = Fresh();
    queue.AddMessage(21001, 2, 2, 0);
    queue.SetEnabled(false);
    queue.AddMessage(21007, 1, 0, 0);
    EXPECT_TRUE(Ids(queue, 1).empty());
    // The -1 shows that a switched-off queue turns the post away before counting it, unlike a post
    // refused because its message is on display, which leaves an entry at 0.
    EXPECT_EQ(queue.GetShownCount(21007), -1);
    EXPECT_EQ(Ids(queue, 2), (std::vector<std::int32_t>{21001}));
    queue.SetEnabled(true);
    queue.AddMessage(21007, 1, 0, 0);
    EXPECT_EQ(Ids(queue, 1), (std::vector<std::int32_t>{21007}));
}

// The second argument of ShuffleLevel is the first position that may move. With 2, the hints at
// positions 0 and 1 stay put and the eighteen behind them are reordered.
TEST(AdvisorQueueTest, ShuffleIsAPermutationFromThePositionOnDrivenByRand) {
    auto shuffled = [](unsigned seed) {
        CAdvisorMessageQueue queue = Fresh();
        for (std::int32_t id = 21000; id < 21020; ++id) queue.AddMessage(id, 2, 2, 0);
        // The seed is set after filling the queue and right before the shuffle, so equal seeds
        // must give equal orders whatever was drawn from the generator earlier.
        std::srand(seed);
        queue.ShuffleLevel(2, 2);
        return Ids(queue, 2);
    };
    const std::vector<std::int32_t> a = shuffled(7), b = shuffled(7);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a[0], 21000);
    EXPECT_EQ(a[1], 21001);
    // Comparing the sorted ids with the full range proves that the shuffle neither loses nor
    // duplicates a hint.
    std::vector<std::int32_t> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int32_t> all;
    for (std::int32_t id = 21000; id < 21020; ++id) all.push_back(id);
    EXPECT_EQ(sorted, all);
    EXPECT_NE(a, all) << "eighteen hints in their posting order after a shuffle";
    // Positions past the end and bad levels change nothing.
    CAdvisorMessageQueue queue = Fresh();
    queue.AddMessage(21001, 2, 2, 0);
    // Position 5 lies past the single waiting hint, and level 9 does not exist.
    queue.ShuffleLevel(2, 5);
    queue.ShuffleLevel(9, 0);
    EXPECT_EQ(Ids(queue, 2), (std::vector<std::int32_t>{21001}));
}

TEST(AdvisorQueueTest, RestoreTakesTheStoredBlockedIdsAndCounts) {
    CAdvisorMessageQueue stored = Fresh();
    // Both messages have repeat mode 0, so the two pops block them: the event 21007 first, then
    // the hint 21003. 21012 is blocked directly, without ever being shown.
    stored.AddMessage(21003, 2, 0, 0);
    stored.AddMessage(21007, 1, 0, 0);
    stored.PopNext();
    stored.PopNext();
    stored.BlockMessage(21012);
    ASSERT_EQ(stored.GetBlockedIds(), (std::vector<std::int32_t>{21003, 21007, 21012}));

    // The interface's destructor keeps a copy of every field; the restore reads three of them.
    CAdvisorMessageQueue copy = stored;
    EXPECT_EQ(copy.GetBlockedIds(), stored.GetBlockedIds());
    EXPECT_EQ(copy.GetShownCounts(), stored.GetShownCounts());
    EXPECT_EQ(copy.GetLevels(), stored.GetLevels());

    const struct {
        bool skip;
        bool expectRestored;
    } cases[] = {{true, false}, {false, true}};
    // With `skip` set, Restore must leave the queue untouched, including the order of its hints.
    // Without it, the stored blocked ids also remove waiting messages: of the four hints 21003 and
    // 21012 go, and 21001 and 21023 stay.
    for (const auto& c : cases) {
        CAdvisorMessageQueue fresh = Fresh();
        for (std::int32_t id : {21001, 21003, 21012, 21023}) fresh.AddMessage(id, 2, 2, 0);
        std::srand(3);
        fresh.Restore(c.skip, copy.GetBlockedIds(), copy.GetShownCounts());
        if (c.expectRestored) {
            EXPECT_EQ(fresh.GetBlockedIds(), copy.GetBlockedIds());
            // The counts are replaced and not merged: the entries at 0 that posting the four hints
            // made in the new queue must be gone.
            EXPECT_EQ(fresh.GetShownCounts(), copy.GetShownCounts());
            std::vector<std::int32_t> left = Ids(fresh, 2);
            // Sorted first because this check is about which hints remain, not about the order
            // Restore leaves them in.
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, (std::vector<std::int32_t>{21001, 21023}));
        } else {
            EXPECT_TRUE(fresh.GetBlockedIds().empty());
            EXPECT_EQ(Ids(fresh, 2), (std::vector<std::int32_t>{21001, 21003, 21012, 21023}));
            EXPECT_EQ(fresh.GetShownCount(21007), -1);
        }
    }
    // Restoring a queue from its own vectors.
    CAdvisorMessageQueue self = copy;
    // A restore that emptied its own fields before reading its arguments would end up with nothing
    // here.
    self.Restore(false, self.GetBlockedIds(), self.GetShownCounts());
    EXPECT_EQ(self.GetBlockedIds(), copy.GetBlockedIds());
    EXPECT_EQ(self.GetShownCounts(), copy.GetShownCounts());
}

TEST(AdvisorQueueTest, AnAlertWithoutItsTextSaysSo) {
    const CMANAlert alert;
    EXPECT_EQ(alert.kind, 0);
    EXPECT_EQ(alert.text, "No initialized text");
    EXPECT_EQ(alert.title, "Alert");
    EXPECT_EQ(alert.param1, 0);
    EXPECT_EQ(alert.param2, 0);

    // Posted through the report windows' door, as a copy with the poster's text.
    struct Recorder : ICampaignAlerts {
        std::vector<CMANAlert> alerts;
        void AddAlert(const CMANAlert& a) override { alerts.push_back(a); }
    } recorder;
    // Posted while no receiver is set, as is the last one, so neither may reach the recorder or
    // fail.
    CMANAlert::Post("The enemy lands in Norway");
    CampaignServices::SetAlerts(&recorder);
    CMANAlert::Post("Supplies run short");
    // The recorder is a local object, so the service must let go of its address before the test
    // ends.
    CampaignServices::SetAlerts(nullptr);
    CMANAlert::Post("Nobody hears this");
    ASSERT_EQ(recorder.alerts.size(), 1u);
    EXPECT_EQ(recorder.alerts[0].text, "Supplies run short");
    EXPECT_EQ(recorder.alerts[0].title, "Alert");
    EXPECT_EQ(recorder.alerts[0].kind, 0);
}

// The table gives a changed value, a number with a decimal point, a negative time and an unknown
// name, and leaves out the medium and low frequencies. Missing and refused rows both take the
// default.
TEST(AdvisorQueueTest, TimingsComeFromTheConstantsTableWithDefaultsForMissingRows) {
    const std::string table =
        "<RTSConstants>\n"
        " <Constant Name=\"TIME_BETWEEN_AUTOMATIC_ADVICES_HIGH_FREQUENCY\" Value=\"45000\"/>\n"
        " <Constant Name=\"TRANSITION_DURATION\" Value=\"400.0\"/>\n"
        " <Constant Name=\"TIME_TO_MINIMIZE\" Value=\"-5\"/>\n"
        " <Constant Name=\"UNRELATED\" Value=\"7\"/>\n"
        "</RTSConstants>\n";
    testsupport::LogCapture log;
    EXPECT_TRUE(CAdvisorManager::LoadTimingsFromBuffer(table.data(), table.size()));
    const TAdvisorTimings& t = CAdvisorManager::GetTimings();
    EXPECT_EQ(t.highFrequency, 45000u);
    EXPECT_EQ(t.mediumFrequency, 120000u);
    EXPECT_EQ(t.lowFrequency, 180000u);
    EXPECT_EQ(t.timeToMinimize, 30000u);  // a negative time is refused
    EXPECT_EQ(t.transition, 400u);
    // One line, for the refused -5; the unknown name and the missing rows are passed over
    // silently.
    EXPECT_EQ(log.Count("CAdvisorManager::LoadTimings"), 1u);
    // A broken table leaves the defaults.
    const std::string broken = "<RTSConstants><Constant Name=";
    EXPECT_FALSE(CAdvisorManager::LoadTimingsFromBuffer(broken.data(), broken.size()));
    // The value goes from 45000 back to 60000, so a failed load returns to the defaults and does
    // not keep the table loaded before it.
    EXPECT_EQ(CAdvisorManager::GetTimings().highFrequency, 60000u);
    // The timings are static and shared by the whole process, so they are put back for the tests
    // that follow.
    CAdvisorManager::SetTimings(TAdvisorTimings{});
}

}  // namespace
