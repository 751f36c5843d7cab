// The older posting doors (reports, windows, the army manager, the territory events, research)
// reach advisor 0 by default, each text with its own level, repeat mode and mood; without advisor 0
// they queue nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdvisorTestSupport.h"
#include "Manager/AdvisorManager.h"
#include "Manager/CampaignServices.h"

namespace {

using advisortest::FakeEnvironment;

// `post` passes only what its door accepts, and `expected` is the whole message that must come out
// of it, in the order text id, repeat mode, mood, arguments. The level stands apart because it
// picks the list in the queue and is not stored in the message.
struct PostingCase {
    std::string name;
    std::function<void()> post;
    int textId;
    int level;
    CAdvisorMessage expected;
};

// The campaign services are process-wide, so they are reset on both sides of each test. `env` is a
// member, so it exists before SetUp runs and outlives TearDown.
class AdvisorPostingTest : public ::testing::Test {
protected:
    void SetUp() override { CampaignServices::Reset(); }
    void TearDown() override { CampaignServices::Reset(); }
    FakeEnvironment env;
};

TEST_F(AdvisorPostingTest, EachDoorQueuesTheTextWithItsLevelRepeatAndMood) {
    // The last row passes priority 7, which names none of the levels 0 to 2, and so must land on
    // level 0, the level of text 21047 itself. The territory row's 15003 must arrive as the
    // message's single argument.
    const std::vector<PostingCase> cases = {
        {"bankruptcy report is urgent and angry", [] { CampaignServices::Reports().QueueAdvisorMessage(21020); },
         21020, 0, {21020, 0, 2, {}}},
        {"new hero report repeats, happy", [] { CampaignServices::Reports().QueueAdvisorMessage(21049); },
         21049, 1, {21049, 1, 1, {}}},
        {"spy success report is shown once", [] { CampaignServices::Reports().QueueAdvisorMessage(21041); },
         21041, 1, {21041, 0, 1, {}}},
        {"capital hint with its priority", [] { CampaignServices::Windows().QueueAdvisorMessage(21039, 1); },
         21039, 1, {21039, 0, 1, {}}},
        {"vorodan selection hint is happy", [] { CampaignServices::Windows().QueueAdvisorHint(21029); },
         21029, 1, {21029, 0, 1, {}}},
        {"unknown selection hint is a plain event", [] { CampaignServices::Windows().QueueAdvisorHint(21024); },
         21024, 1, {21024, 0, 0, {}}},
        {"merge advice repeats", [] { CampaignServices::ArmyManager().QueueAdvisorMessage(21030); },
         21030, 1, {21030, 1, 0, {}}},
        {"territory event keeps its own values and name",
         [] { CampaignServices::TerritoryEvents().AddAdvisorMessage(21008, 1, 1, 1, 15003); }, 21008, 1,
         {21008, 1, 1, {15003}}},
        {"research advice with its priority", [] { CampaignServices::Research().AddAdvisorMessage(21006, 1); },
         21006, 1, {21006, 0, 0, {}}},
        {"a bad priority takes the text's level", [] { CampaignServices::Windows().QueueAdvisorMessage(21047, 7); },
         21047, 0, {21047, 0, 2, {}}},
    };
    for (const PostingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The advisors are set up again for each row, so the pointer is fetched anew and never
        // kept from one row to the next.
        CAdvisorManager::GetInstance().Init(3, 0);
        CAdvisor* advisor = CAdvisorManager::GetInstance().GetAdvisor(0);
        ASSERT_NE(advisor, nullptr);
        c.post();
        const auto& level = advisor->GetQueue().GetLevels()[static_cast<std::size_t>(c.level)];
        ASSERT_FALSE(level.empty());
        // Only the newest entry is compared, since a post goes to the end of its level and other
        // messages may already wait there. The shown count of 0 means accepted but not yet shown;
        // an id that was never accepted would give -1.
        EXPECT_EQ(level.back(), c.expected);
        EXPECT_EQ(advisor->GetQueue().GetShownCount(c.textId), 0);
    }
}

// With all advisors destroyed there is no queue to reach, so each door has to cope with a null
// one. The -1 in the territory post takes the place of the name id used in the table above.
TEST_F(AdvisorPostingTest, WithoutAdvisorNothingIsQueuedAndNothingBreaks) {
    CAdvisorManager::GetInstance().DestroyAll();
    CampaignServices::Reports().QueueAdvisorMessage(21020);
    CampaignServices::Windows().QueueAdvisorHint(21029);
    CampaignServices::TerritoryEvents().AddAdvisorMessage(21008, 1, 1, 1, -1);
    EXPECT_EQ(CAdvisorManager::GetInstance().GetMessageQueue(), nullptr);
}

TEST_F(AdvisorPostingTest, PostingTableKnowsTheEventMessages) {
    struct Row {
        int id, level, repeat, mood;
    };
    // The row for 99999 pins the fallback for an id the table does not know: level 1, shown once,
    // mood 0.
    for (const Row& r : {Row{21100, 0, 1, 0}, Row{21102, 0, 0, 2}, Row{21046, 0, 1, 2}, Row{21054, 1, 1, 1},
                         Row{21109, 1, 0, 0}, Row{99999, 1, 0, 0}}) {
        SCOPED_TRACE(r.id);
        const TAdvisorPosting p = AdvisorPostingOf(r.id);
        EXPECT_EQ(p.level, r.level);
        EXPECT_EQ(p.repeatMode, r.repeat);
        EXPECT_EQ(p.mood, r.mood);
    }
}

}  // namespace
