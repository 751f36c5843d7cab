// The one hint box of the menus: a framed text next to the pointer once it has rested on an element
// with a tool-tip for longer than the configured delay.
#pragma once

#include <cstdint>
#include <string>

#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class Element;

class CMenuToolTip {
public:
    // Created on first use.
    static CMenuToolTip* GetInstance();
    static CMenuToolTip* GetInstancePtr() { return GetInstance(); }
    static bool IsCreated();
    // Destroys the instance and clears the pointer (the menu state on exit, the global release).
    static void ReleaseInstance();

    ~CMenuToolTip();

    // A hover report of an element whose tool-tip is id.
    void Show(int id, Element* element);
    // The element left: hides the tip when it is the owner.
    void Hide(Element* element);
    // Every screen change.
    void HideAll();
    void Draw();

    bool IsHidden() const { return m_hidden; }
    bool IsVisible() const { return !m_hidden; }
    const std::string& GetText() const { return m_text; }
    int GetTextId() const { return m_textId; }
    Element* GetOwner() const { return m_owner; }
    std::uint32_t GetHoverStart() const { return m_hoverStart; }
    // The box rectangle in pixels, as last placed.
    const RECT& GetRect() const { return m_rect; }
    const C_Sprite2D& GetSprite() const { return m_sprite; }
    // Places the box for a pointer at (x, y) client pixels.
    void PlaceAt(int x, int y);

    static constexpr const char* kPicture = "MainMenu\\Textures\\MainMenu_ToolTip.dds";
    static constexpr int kFontHeight = 13;
    static constexpr std::uint32_t kShadowColour = 0xFF000000u;
    static constexpr std::uint32_t kTextColour = 0xFFFFFFFFu;

private:
    CMenuToolTip();
    void SizeFor(const std::string& text);

    TRefPtr<CTexture> m_texture;
    std::string m_text;
    int m_textId = 0;
    C_Sprite2D m_sprite;
    Element* m_owner = nullptr;
    RECT m_rect{};
    int m_width = 0, m_height = 0;
    MenuFont m_font;
    bool m_hidden = true;
    std::uint32_t m_hoverStart = 0;
};

// An element's hover report: shows the tip while the pointer is over it, hides it (when it is the
// owner) once the pointer left. Nothing for tool-tip id 0.
void ReportToolTipHover(int toolTipId, bool over, Element* element);

}  // namespace GameMenu
