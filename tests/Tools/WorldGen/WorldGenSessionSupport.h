// The campaign session tests' start: the shell's campaign services, as the game installs them,
// with the test's clock on top of the installed presentation.
#pragma once

#include <cstdint>
#include <memory>

#include "Manager/CampaignServices.h"
#include "Shell/CampaignSession.h"

namespace worldgensession {

// The installed presentation with a clock on top: each reading is a second later, so the turn
// panel's pauses pass in one frame each.
class SteppingPresentation final : public ICampaignPresentation {
public:
    explicit SteppingPresentation(ICampaignPresentation& below) : m_below(below) {}
    void StoreCamera() override { m_below.StoreCamera(); }
    void SetWaitCursor() override { m_below.SetWaitCursor(); }
    void SetCameraTarget(const C_MANTerritory* territory) override { m_below.SetCameraTarget(territory); }
    bool IsInformationFilterActive() const override { return m_below.IsInformationFilterActive(); }
    void SetInformationFilterActive(bool active) override { m_below.SetInformationFilterActive(active); }
    std::uint64_t GetClockMs() const override { return m_now += 1000; }

private:
    ICampaignPresentation& m_below;
    mutable std::uint64_t m_now = 0;
};

// Installs the game's campaign services and puts the clock on top; the services go back to their
// defaults when it goes.
class InstalledServices {
public:
    InstalledServices() {
        InstallCampaignServices();
        m_clock = std::make_unique<SteppingPresentation>(CampaignServices::Presentation());
        CampaignServices::SetPresentation(m_clock.get());
    }
    ~InstalledServices() { CampaignServices::Reset(); }
    InstalledServices(const InstalledServices&) = delete;
    InstalledServices& operator=(const InstalledServices&) = delete;

private:
    std::unique_ptr<SteppingPresentation> m_clock;
};

}  // namespace worldgensession
