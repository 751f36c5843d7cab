// Helpers of the campaign set-up page tests (the single-player pages and the network host's pages
// built on them): clicks on a sprite as the player makes them, picking a drop-down item, the
// elements found by their text, and the nation pictures' file names.
#pragma once

#include <cstdio>
#include <type_traits>
#include <string>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Settings/SettingsTestSupport.h"

namespace campaignpagetest {

// "MainMenu_Vorodan03.dds" and the like, from a pattern with one %d.
inline std::string NationPicture(const char* pattern, int nation) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, nation);
    return name;
}

// The first element of the screen of type T whose caption is the text of the id, or null.
template <class T>
T* ElementNamed(const GameMenu::IScreen* screen, int textId) {
    for (GameMenu::Element* element : screen->GetElements()) {
        auto* typed = dynamic_cast<T*>(element);
        if (!typed) continue;
        if constexpr (std::is_same_v<T, GameMenu::CMenuTitle>) {
            if (typed->GetText() == GameMenu::MenuText(textId)) return typed;
        } else {
            if (typed->GetName() == GameMenu::MenuText(textId)) return typed;
        }
    }
    return nullptr;
}

class CampaignPageTest : public settingstest::SettingsTest {
protected:
    // A click at the middle of the sprite, then a frame with the mouse away from everything.
    void ClickSprite(const C_Sprite2D& sprite) {
        ClickPixel(sprite.GetPixelX() + sprite.GetPixelWidth() / 2, sprite.GetPixelY() + sprite.GetPixelHeight() / 2);
        MouseAt(0, 0);
        Frame();
    }
    // Opens the list and clicks its item, as the player does.
    void Pick(GameMenu::CMenuComboBox* combo, int item) {
        ClickSprite(combo->GetSprite(0));
        ASSERT_TRUE(combo->IsOpen());
        ClickSprite(combo->GetSprite(item + 1));
        ASSERT_FALSE(combo->IsOpen());
        ASSERT_EQ(combo->GetSelectedIndex(), item);
    }
    // Out of the menus and back, as after a game: the screen is built anew at its next entry.
    void LeaveAndRelease(GameMenu::IScreen* screen) {
        if (pages.current) pages.current->OnLeave();
        pages.current = nullptr;
        screen->Release();
    }
};

}  // namespace campaignpagetest
