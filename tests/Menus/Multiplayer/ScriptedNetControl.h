// A network control whose answers the test sets: whether Init starts (and leaves a node behind),
// what the search steps and connection attempts answer, when the game reports ready, and the
// system millisecond clock. Installed while it lives; it records what the screens asked of it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Menus/Multiplayer/NetControlSeam.h"
#include "Net/NetNode.h"
#include "Net/NetStartup.h"

namespace scriptednet {

class CScriptedNetControl : public GameMenu::INetControlSeam {
public:
    struct InitCall {
        bool hosting;
        int kind;
        bool withSetup;
    };

    bool initResult = true;
    bool nodeAfterInit = true;  // Init leaves a node even when it reports failure
    bool connected = false;
    // Answers of the search steps and connection attempts in turn; false once they run out.
    std::deque<bool> autoConnectAnswers;
    std::deque<bool> connectAnswers;
    bool allUnitsReceived = false;
    std::uint32_t now = 0;
    CNetNode node{CNetNode::kGameBattle};
    bool hasNode = false;

    std::vector<InitCall> inits;
    std::vector<std::uint32_t> autoConnectTimes;  // the clock at each search step
    std::vector<std::string> connectAddresses;
    std::vector<std::uint32_t> controlTimes;
    std::vector<std::uint32_t> seeds;
    int ends = 0, loadMaps = 0;

    CScriptedNetControl() { GameMenu::SetNetControl(this); }
    ~CScriptedNetControl() override { GameMenu::SetNetControl(nullptr); }
    CScriptedNetControl(const CScriptedNetControl&) = delete;
    CScriptedNetControl& operator=(const CScriptedNetControl&) = delete;

    bool Init(bool hosting, int kind, RTSInfoToLoadManager::T_BattleInfo_Type* setup) override {
        inits.push_back({hosting, kind, setup != nullptr});
        hasNode = nodeAfterInit;
        return initResult;
    }
    void Control() override { controlTimes.push_back(now); }
    bool IsConnected() const override { return !hasNode || connected; }
    CNetNode* GetNetNode() const override { return hasNode ? const_cast<CNetNode*>(&node) : nullptr; }
    void End() override {
        ++ends;
        hasNode = false;
    }
    bool AutoConnect() override {
        autoConnectTimes.push_back(now);
        return Next(autoConnectAnswers);
    }
    bool Connect(const std::string& host) override {
        connectAddresses.push_back(host);
        return Next(connectAnswers);
    }
    void SendBattleUnits(const std::vector<TNetUnitInfo>&) override {}
    bool AllUnitsReceived() const override { return allUnitsReceived; }
    void SendLoadMap() override { ++loadMaps; }
    void SendSeed(std::uint32_t seed) override { seeds.push_back(seed); }
    std::uint32_t Now() const override { return now; }

private:
    static bool Next(std::deque<bool>& answers) {
        if (answers.empty()) return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace scriptednet
