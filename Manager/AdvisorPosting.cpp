// The campaign's event messages to the advisor: each text id has its own level, repeat mode and
// mood, so the posters that only name a text (the reports, the windows, the army manager) reach
// advisor 0 through the services' defaults with the right ones. Without advisor 0 (headless rules,
// battles, the menus) nothing is queued.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Manager/AdvisorManager.h"
#include "Manager/CampaignServices.h"

namespace {

struct TPostingRow {
    std::int32_t textId;
    TAdvisorPosting posting;
};

// Sorted by id.
constexpr TPostingRow kPostings[] = {
    {21005, {1, 1, 0}}, {21007, {1, 0, 0}}, {21008, {1, 1, 1}}, {21010, {1, 0, 0}}, {21011, {1, 0, 0}},
    {21012, {1, 1, 0}}, {21020, {0, 0, 2}}, {21021, {1, 0, 0}}, {21022, {1, 0, 0}}, {21029, {1, 0, 1}},
    {21030, {1, 1, 0}}, {21031, {1, 0, 1}}, {21035, {1, 1, 0}}, {21036, {1, 0, 2}}, {21037, {1, 0, 2}},
    {21038, {1, 0, 2}}, {21039, {1, 0, 1}}, {21040, {1, 0, 0}}, {21041, {1, 0, 1}}, {21044, {1, 0, 0}},
    {21046, {0, 1, 2}}, {21047, {0, 0, 2}}, {21049, {1, 1, 1}}, {21053, {1, 0, 1}}, {21054, {1, 1, 1}},
    {21055, {1, 0, 2}}, {21096, {1, 0, 1}}, {21097, {1, 0, 2}}, {21100, {0, 1, 0}}, {21101, {1, 1, 1}},
    {21102, {0, 0, 2}}, {21103, {1, 1, 0}}, {21104, {1, 1, 0}}, {21108, {1, 0, 1}}, {21109, {1, 0, 0}},
};

constexpr bool SortedById() {
    for (std::size_t i = 1; i < sizeof(kPostings) / sizeof(kPostings[0]); ++i)
        if (kPostings[i - 1].textId >= kPostings[i].textId) return false;
    return true;
}
static_assert(SortedById());

void Post(std::int32_t textId, int level, const std::vector<std::int32_t>& arguments = {}) {
    if (!CAdvisorManager::IsCreated()) return;
    const TAdvisorPosting posting = AdvisorPostingOf(textId);
    // A level outside the three is the poster's slip; the message's own level stands in.
    if (level < 0 || level > 2) level = posting.level;
    CAdvisorManager::GetInstance().AddMessage(textId, level, posting.repeatMode, posting.mood, arguments);
}

}  // namespace

TAdvisorPosting AdvisorPostingOf(std::int32_t textId) {
    const auto it = std::lower_bound(std::begin(kPostings), std::end(kPostings), textId,
                                     [](const TPostingRow& row, std::int32_t id) { return row.textId < id; });
    if (it != std::end(kPostings) && it->textId == textId) return it->posting;
    return {};
}

void ICampaignReports::QueueAdvisorMessage(int messageId) { Post(messageId, AdvisorPostingOf(messageId).level); }

void ICampaignTerritoryEvents::AddAdvisorMessage(int messageId, int a, int b, int c, int nameTextId) {
    if (!CAdvisorManager::IsCreated()) return;
    if (a < 0 || a > 2) a = AdvisorPostingOf(messageId).level;
    std::vector<std::int32_t> arguments;
    if (nameTextId != -1) arguments.push_back(nameTextId);
    CAdvisorManager::GetInstance().AddMessage(messageId, a, b, c, arguments);
}

void IMANArmyManagerServices::QueueAdvisorMessage(int textId) { Post(textId, AdvisorPostingOf(textId).level); }

void ICampaignResearch::AddAdvisorMessage(int textId, int priority) { Post(textId, priority); }

void IMANCampaignWindows::QueueAdvisorMessage(int textId, int priority) { Post(textId, priority); }

void IMANCampaignWindows::QueueAdvisorHint(int textId) { Post(textId, AdvisorPostingOf(textId).level); }
