// Helpers of the hub and campaign screen tests: menu pictures registered under their file names so
// that the screens' loads find them (and their references can be counted), a text for every id
// of a range, and the text of a box as a plain string.
#pragma once

#include <map>
#include <string>

#include "Comun/Texto.h"
#include "EngineRender/VideoTestSupport.h"
#include "Menus/Framework/MenuTextBox.h"

namespace hubcampaigntest {

// Small textures named "MainMenu\Textures\<name>"; a screen that loads the name gets this one.
class MenuPictures {
public:
    void Make(std::initializer_list<const char*> names) {
        for (const char* name : names) Make(std::string(name));
    }
    void Make(const std::string& name) {
        textures[name] = videotest::NewArgbTexture(("MainMenu\\Textures\\" + name).c_str(), 8, 8);
    }
    CTexture* Get(const std::string& name) const {
        auto it = textures.find(name);
        return it == textures.end() ? nullptr : it->second.Get();
    }
    // References held by everybody but this table.
    std::map<std::string, int> Uses() const {
        std::map<std::string, int> uses;
        for (const auto& [name, texture] : textures) uses[name] = texture ? texture->GetRefCount() - 1 : -1;
        return uses;
    }
    void Clear() { textures.clear(); }

    std::map<std::string, TRefPtr<CTexture>> textures;
};

// "t<id>" for every id of each range [first, last] (the table is replaced).
inline void LoadTextRanges(std::initializer_list<std::pair<int, int>> ranges) {
    std::string table;
    for (const auto& [first, last] : ranges)
        for (int id = first; id <= last; ++id)
            table += "TXT" + std::to_string(id) + " = \"t" + std::to_string(id) + "\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
}

inline std::string Joined(int id) { return CTexto::GetInstancePtr()->GetTextJoined(id); }

// The text a box was given (ASCII in these tests).
inline std::string TextOf(const GameMenu::CMenuTextBox* box) {
    std::string text;
    if (box)
        for (char16_t c : box->GetSourceText()) text.push_back(c < 0x80 ? char(c) : '?');
    return text;
}

}  // namespace hubcampaigntest
