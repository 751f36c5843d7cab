// The narrow doors through which the campaign rules reach presentation, interface, sound, network,
// news and the campaign AI. Each is one small interface with a null default that does nothing and
// answers neutrally, so the rules run headless; the shell (or a test's recording fake) sets the
// real one. The services never own what they are given: the setter's caller keeps it alive and
// sets null (back to the default) before it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class C_MANTerritory;

// The globe, camera and cursor of the campaign scene.
class ICampaignPresentation {
public:
    virtual ~ICampaignPresentation() = default;
    virtual void StoreCamera() {}
    virtual void SetWaitCursor() {}
    // The campaign camera's 2D target.
    virtual void SetCameraTarget(const C_MANTerritory* /*territory*/) {}
    virtual bool IsInformationFilterActive() const { return false; }
    virtual void SetInformationFilterActive(bool /*active*/) {}
    // The campaign time context's clock, in milliseconds.
    virtual std::uint64_t GetClockMs() const { return 0; }
};

// The campaign interface: turn-change panel, reports, tool-tip, advisor.
class ICampaignInterface {
public:
    virtual ~ICampaignInterface() = default;
    // Entry 0..7 of the turn-change panel; -1 clears the highlight.
    virtual void HighlightTurnPanel(int /*entry*/) {}
    virtual void ClearTurnReports() {}
    virtual void HideToolTip() {}
    // A report line built from a text id and a nation's name text id.
    virtual void AddReportMessage(int /*textId*/, int /*nameTextId*/) {}
    virtual void CloseAdvisorMessage() {}
};

// Music and 2D sound effects.
class ICampaignSound {
public:
    virtual ~ICampaignSound() = default;
    virtual void PlayMusic(const std::string& /*track*/) {}
    virtual void Play2DSound(int /*effect*/, float /*volume*/) {}
};

// The network game, when one runs.
class ICampaignNetwork {
public:
    virtual ~ICampaignNetwork() = default;
    virtual bool IsActive() const { return false; }
    // Whether a player of the network game controls the nation.
    virtual bool IsNationControlledByPlayer(int /*nation*/) const { return false; }
    // The nation the peer plays; -1 when the peer is unknown or plays none.
    virtual int GetPeerNation(std::uint32_t /*peer*/) const { return -1; }
    // A line of the countdown log; nothing when the log is not open.
    virtual void WriteCountdownLog(const std::string& /*line*/) {}
};

// The campaign AI: the world state a faction registers with and the faction's high-level model.
class IFactionAIModel {
public:
    virtual ~IFactionAIModel() = default;
};

class ICampaignAI {
public:
    virtual ~ICampaignAI() = default;
    virtual void RegisterFaction(int /*nation*/) {}
    // The model read from the file; null when there is no AI (headless rules).
    virtual std::unique_ptr<IFactionAIModel> LoadFactionModel(int /*nation*/, const std::string& /*file*/) {
        return nullptr;
    }
};

// The process-wide service table. Getters never return null.
class CampaignServices {
public:
    static ICampaignPresentation& Presentation();
    static ICampaignInterface& Interface();
    static ICampaignSound& Sound();
    static ICampaignNetwork& Network();
    static ICampaignAI& AI();

    // Null puts the default back.
    static void SetPresentation(ICampaignPresentation* service);
    static void SetInterface(ICampaignInterface* service);
    static void SetSound(ICampaignSound* service);
    static void SetNetwork(ICampaignNetwork* service);
    static void SetAI(ICampaignAI* service);
    // Every service back to its default.
    static void Reset();

    // --- others add their services below, each in a block marked with its owner
};
