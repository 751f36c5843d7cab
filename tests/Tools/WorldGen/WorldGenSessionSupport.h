// The campaign session tests' start: the shell's campaign services, as the game installs them,
// with the test's clock on top of the installed presentation.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "Comun/LoosePath.h"
#include "Comun/FixedDataManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/SessionControl.h"
#include "Manager/Turn.h"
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

// One campaign frame as the main loop runs it.
inline void Frame() {
    CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
    session->ProcessInput();
    session->Control(0.02f, 20);
    session->ProcessKeys();
    session->Render();
}

// Frames until the turn waits for the player again; the frames taken.
inline int RunToPlayerTurn() {
    int frames = 0;
    do {
        Frame();
    } while (!CMANTurn::GetInstance()->IsPlayerTurn() && ++frames < 200000);
    EXPECT_LT(frames, 200000) << "phase " << CMANTurn::GetInstance()->GetPhase();
    return frames;
}

// The battle tables a campaign's battles read, in the working folder: the generated unit table
// and the shipped weapon table.
inline void LoadBattleTables() {
    const std::filesystem::path weapons = "Tables/Weapons/Weapons.xml";
    std::filesystem::create_directories(weapons.parent_path());
    std::filesystem::copy_file(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / weapons, weapons,
                               std::filesystem::copy_options::overwrite_existing);
    ClearLoosePathCache();
    CFixedDataManager::ReleaseInstance();
    ASSERT_TRUE(CFixedDataManager::GetInstancePtr()->LoadTables());
}

}  // namespace worldgensession
