// The running campaign's control object: builds a campaign behind the loading screen (new or
// saved), drives its frames and deletes the campaign singletons in a fixed order.
#pragma once

#include <cstdint>
#include <string>

#include "Comun/InputSteps.h"
#include "Manager/AdvisorManager.h"
#include "Manager/Tables/ConstantsLoader.h"

class GameConfig;
class ICampaignSession;

class CMANSessionControl : public CInputSteps {
public:
    // The campaign's own drawing switches, always set by its scene render.
    static constexpr std::uint32_t kCampaignRenderFlags = 0x10007099u;
    // Key-binding actions of the campaign's keys.
    static constexpr int kActionDebugToggle = 31;
    static constexpr int kActionSkipHeld = 61;
    static constexpr int kActionOrderMode = 80;
    static constexpr int kActionMenu = 89;
    static constexpr int kNetworkQuitText = 14105;
    static constexpr int kIntroTitleTextBase = 13500;

    CMANSessionControl();
    ~CMANSessionControl();
    CMANSessionControl(const CMANSessionControl&) = delete;
    CMANSessionControl& operator=(const CMANSessionControl&) = delete;

    static CMANSessionControl* GetInstancePtr();

    // Builds every campaign singleton in the timed, logged steps; then loads the configuration's
    // saved game into them, or shows the start video of a new campaign.
    void LoadCampaign();
    // Deletes the campaign singletons in their fixed order.
    void ReleaseCampaign();
    void ProcessInput();
    void Control(float seconds, int milliseconds);
    // Renders the campaign scene with the render-flag word; the campaign bits stay set.
    void Render();
    void RenderScene() { Render(); }
    void ProcessKeys();
    void ShowIntroVideo();
    // Logs the message with the milliseconds since the last step, then the largest free block.
    void LogLoadStep(const std::string& message);

    // The flag word's bits for the switched-off rendering features of the configuration.
    static std::uint32_t StartRenderFlags();
    static std::string IntroVideoFileName(int historicRigor, int faction);
    static int IntroTitleTextId(int historicRigor, int faction);

    std::uint32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(std::uint32_t flags) { m_renderFlags = flags; }
    bool IsCampaignLoaded() const { return m_campaignLoaded; }
    bool IsCampaignActive() const { return m_campaignActive; }
    int GetLoadStepCount() const { return m_loadStepCount; }
    bool GetDebugToggle() const { return m_debugToggle; }
    bool GetHelpFlag() const { return m_help; }
    void SetHelpFlag(bool on) { m_help = on; }

    // How many starts, releases and frames this object has run.
    int GetLoadCount() const { return m_loads; }
    int GetReleaseCount() const { return m_releases; }
    int GetFrameCount() const { return m_frames; }

    // Advisor 0's queue kept while the campaign interface is rebuilt after a battle: the interface's
    // release stores it, its start-up takes it back.
    void StoreAdvisorQueue(const CAdvisorMessageQueue& queue);
    void GetStoredAdvisorQueue(CAdvisorMessageQueue& out) const { out = m_storedAdvisorQueue; }
    const CAdvisorMessageQueue& GetStoredAdvisorQueue() const { return m_storedAdvisorQueue; }

    // The seed of the next start-up's random generators (once; without one the start-up takes the
    // clock's). Two starts with one seed and the same choices play alike, whatever ran before.
    void SetCampaignSeed(std::uint32_t seed) {
        m_requestedSeed = seed;
        m_seedRequested = true;
    }
    // The seed the running (or last) campaign started from.
    std::uint32_t GetCampaignSeed() const { return m_seed; }

    // Why the last start-up's saved game was refused; empty when it loaded or none was named.
    const std::string& GetLoadError() const { return m_loadError; }

    // Puts back what outlives the campaign singletons (object ids, map choice lists, presentation
    // generator and pulses, the path finder's storage, the advisors); the release calls it.
    static void ResetCampaignStatics();

private:
    void Bar(float fraction);
    // The campaign AI's influence display keys, once a frame.
    static void ControlInfluenceDebug(const ICampaignSession& session);

    std::uint32_t m_renderFlags = 0;
    bool m_campaignLoaded = false;
    std::int32_t m_loadStepCount = 0;
    bool m_debugToggle = false;
    bool m_menuAskedDuringTurn = false;
    MANConstantsLoader m_campaignConstants;
    bool m_campaignActive = false;
    CAdvisorMessageQueue m_storedAdvisorQueue;

    bool m_help = false;
    int m_frames = 0;
    int m_loads = 0;
    int m_releases = 0;
    std::uint64_t m_startMs = 0;
    std::uint64_t m_lastStepMs = 0;
    std::string m_loadError;
    std::uint32_t m_seed = 0;
    std::uint32_t m_requestedSeed = 0;
    bool m_seedRequested = false;
};

// The music stops (and may not restart) and the globe suspends while a video plays; the second
// lets both go on.
void PauseMusicForVideo();
void ResumeMusicAfterVideo();
