// Recording fakes for the research tests: what research tells the player, and a network game
// whose peers play the given nations.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Manager/CampaignServices.h"

// Each override appends its arguments to a list of its own, so a test can check what was reported,
// how often and in what order within one kind of call. The order between different kinds is not
// kept. Nothing clears the lists, so they grow for the life of the object.
class RecordingResearch : public ICampaignResearch {
public:
    struct News {
        int kind, nation, key;
        // Memberwise equality lets a test compare the whole news list with an expected one.
        bool operator==(const News&) const = default;
    };
    std::vector<int> discoveries;
    std::vector<News> news;
    std::vector<int> advisorTexts;
    std::vector<std::pair<int, int>> advisorMessages;
    std::vector<std::string> debugLines;
    // A window refresh adds one entry to each of iconStates, queues and autoChecks, so the same
    // index in all three describes the same refresh.
    std::vector<std::vector<std::int32_t>> iconStates;
    std::vector<std::vector<std::int32_t>> queues;
    std::vector<bool> autoChecks;
    std::vector<int> rateControls;
    std::vector<std::string> alerts;
    std::vector<std::pair<int, float>> sentRates;
    struct SentTech {
        int nation, technology;
        bool deleteTech;
    };
    std::vector<SentTech> sentTechs;

    void AddDiscovery(int technology) override { discoveries.push_back(technology); }
    void QueueNews(int kind, int nation, int key) override { news.push_back({kind, nation, key}); }
    void PostAdvisorText(int textId) override { advisorTexts.push_back(textId); }
    void AddAdvisorMessage(int textId, int priority) override { advisorMessages.emplace_back(textId, priority); }
    void AIDebugPrint(const std::string& line) override { debugLines.push_back(line); }
    // Both arrays are copied, so later changes by the caller do not alter the record. A count of 0
    // adds an empty entry, which still shows that a refresh took place.
    void RefreshScienceWindow(const std::int32_t* icons, int count, const std::int32_t* queue, int length, bool autoResearch) override {
        iconStates.emplace_back(icons, icons + count);
        queues.emplace_back(queue, queue + length);
        autoChecks.push_back(autoResearch);
    }
    void SetResearchRateControl(int value) override { rateControls.push_back(value); }
    void QueueAlert(const std::string& text) override { alerts.push_back(text); }
    void SendResearchLevelRate(int nation, float rate) override { sentRates.emplace_back(nation, rate); }
    void SendResearchTech(int nation, int technology, bool deleteTech) override {
        sentTechs.push_back({nation, technology, deleteTech});
    }
};

// A network game: peer p plays peers[p]; no nation is controlled by a player unless listed.
class PeerNetwork : public ICampaignNetwork {
public:
    std::map<std::uint32_t, int> peers;
    std::vector<int> players;
    bool active = true;
    bool IsActive() const override { return active; }
    // Independent of peers: a nation played by a peer counts as player-controlled here just when
    // players lists it too.
    bool IsNationControlledByPlayer(int nation) const override {
        for (int n : players)
            if (n == nation) return true;
        return false;
    }
    // With peers {1: 3}, peer 1 gives 3 and peer 2 gives -1.
    int GetPeerNation(std::uint32_t peer) const override {
        const auto it = peers.find(peer);
        return it == peers.end() ? -1 : it->second;
    }
};
