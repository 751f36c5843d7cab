// A screen manager that does nothing: no screen is current and every change is refused.
#pragma once

#include "Menus/Screens.h"

namespace menutest {

class StubScreenManager : public GameMenu::IScreenManager {
public:
    bool ChangeScreen(const std::string&) override { return false; }
    bool IsCurrentScreen(const std::string&) override { return false; }
    GameMenu::IScreen* GetScreen(const std::string&) override { return nullptr; }
    void EnterVideoPages() override {}
    void ReleaseScreens() override {}
    void UpdateCurrentScreen() override {}
    void ReleaseLobbyScreens() override {}
};

}  // namespace menutest
