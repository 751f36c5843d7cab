// A screen manager that does nothing: no screen is current and every change is refused.
#pragma once

#include "Menus/Screens.h"

namespace menutest {

class StubScreenManager : public GameMenu::IScreenManager {
public:
    bool ChangeScreen(const char*) override { return false; }
    bool IsCurrentScreen(const char*) override { return false; }
    GameMenu::IScreen* GetScreen(const char*) override { return nullptr; }
    void RefreshVideoSettingsScreens() override {}
    void ReleaseScreens() override {}
    void Update() override {}
    void ReleaseNetworkScreens() override {}
};

}  // namespace menutest
