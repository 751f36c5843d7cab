// Windows built in code for the handler tests: a tiled frame registered with the campaign
// interface manager, the sounds and the shell seam recorded, a small campaign of factions and
// territories made by the test.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Window3D.h"
#include "Interface3D/WindowTestSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Manager/Turn.h"

namespace handlertest {

// Effects are kept in the order played and the second argument is dropped, so a test can compare
// the whole list. Clear it before the press being measured, since it grows for the whole test.
struct RecordingSound : ICampaignSound {
    void Play2DSound(int effect, float) override { sounds.push_back(effect); }
    std::vector<int> sounds;
};

// The globe's map-mode filter as the campaign scene keeps it: off, or an index 0..7.
struct RecordingShell : IMANInterfaceServices {
    // From off, the first call gives index 0 and the eighth index 7. The ninth raises the index to
    // 8 and switches off. The stale 8 does no harm, because switching on again in either direction
    // sets the index anew.
    void NextMapMode() override {
        if (!active) {
            active = true;
            index = 0;
        } else if (++index > 7) {
            active = false;
        }
    }
    void PreviousMapMode() override {
        if (!active) {
            active = true;
            index = 7;
        } else if (--index < 0) {
            active = false;
        }
    }
    // Shifted by one so that 0 can mean off: index 2 is reported as mode 3.
    int GetMapMode() const override { return active ? index + 1 : 0; }
    void RequestExit() override { ++exits; }
    int GetMouseX() const override { return mouseX; }
    int GetMouseY() const override { return mouseY; }
    bool IsLeftPressed() const override { return leftPressed; }
    // Counts every call, even when no press was pending.
    void ConsumeLeftPress() override {
        leftPressed = false;
        ++consumedPresses;
    }
    bool active = false;
    int index = 0;
    int exits = 0;
    int mouseX = 0;
    int mouseY = 0;
    bool leftPressed = false;
    int consumedPresses = 0;
};

struct RecordingWindows : IMANCampaignWindows {
    void ShowDiplomacy(int player, int other) override { diplomacy.emplace_back(player, other); }
    std::vector<std::pair<int, int>> diplomacy;
};

struct RecordingTurn : ICampaignTurnServices {
    void RequestExit() override { ++exits; }
    int GetTurnCountdown() const override { return countdown; }
    int exits = 0;
    int countdown = -1;
};

// The services are given plain pointers to this fixture's members, so they must be installed
// before a handler runs and taken out before the fixture is destroyed.
class HandlerFixture : public wintest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        CampaignServices::SetSound(&sound);
        CampaignServices::SetWindows(&windows);
        CampaignServices::SetTurn(&turn);
        MANInterfaceServices::Set(&shell);
    }
    void TearDown() override {
        // The singletons go while the recorders are still installed, so a call made during their
        // release still reaches a live object.
        MANInterfaceManager::ReleaseInstance();
        CMANTurn::ReleaseInstance();
        MANInterfaceServices::Set(nullptr);
        CampaignServices::Reset();
        WindowFixture::TearDown();
    }

    MANInterfaceManager& Manager() { return *MANInterfaceManager::GetInstancePtr(); }
    CMANInterfaceFunctions& Functions() { return Manager().GetFunctions(); }

    uInterface::Window3D* AddWindow(const char* name) {
        // The manager takes ownership; the returned pointer is only a view and must not be deleted
        // or used after the manager lets the window go.
        return Manager().AdoptWindow(std::make_unique<uInterface::Window3D>(
            nullptr, name, 10, 4, vector2<float>{-3.0f, 2.0f}, uInterface::WINDOW_TYPE_TILED, -1, "WBackgroundTxt.dds"));
    }
    static uInterface::PulsableIcon* AddIcon(uInterface::Composed* parent, const char* name) {
        return new uInterface::PulsableIcon(parent, name, "", 1.0f, 1.0f);
    }
    static uitest::QuadContainer* AddBox(uInterface::Composed* parent, const char* name, float height = 1.0f) {
        return new uitest::QuadContainer(parent, name, 1.0f, height);
    }
    // Factions for the nations, the player on one of them.
    void MakeFactions(std::initializer_list<int> nations, int player) {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        for (int nation : nations) factions->CreateFaction(nation);
        // The player must be one of the nations just created, since the result of GetFaction is
        // used unchecked. The player is recorded twice, as a flag on the faction and as the
        // manager's index, and the two must agree.
        factions->GetFaction(player)->SetLocalPlayer(true);
        factions->SetPlayerFactionIndex(player);
    }

    RecordingSound sound;
    RecordingShell shell;
    RecordingWindows windows;
    RecordingTurn turn;
    QueryWorld world;
};

}  // namespace handlertest
