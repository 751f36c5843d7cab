// The drop-down list of the menu screens: a head showing the selected item with a down arrow at
// its right end and, while open, one row per item directly below it. A click on the head opens the
// list; a click on a row selects it, closes the list and raises the active flag when the selection
// changed. An open list wants every mouse event first (MouseToActiveElement).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class CMenuComboBox : public Element {
public:
    // 128 x 24 pixels on 1024 x 768, the arrow 24 x 24.
    static constexpr float kRowWidth = 0.125f;
    static constexpr float kRowHeight = 0.03125f;
    static constexpr float kArrowWidth = 0.0234375f;
    static constexpr float kArrowHeight = 0.03125f;

    // The box owns the items. An empty list is accepted (logged): the box then shows an empty
    // head, opens to no rows and has no selection (-1).
    CMenuComboBox(TRefPtr<CTexture> head, TRefPtr<CTexture> headHovered, TRefPtr<CTexture> row,
                  TRefPtr<CTexture> rowHovered, TRefPtr<CTexture> arrow, TRefPtr<CTexture> arrowHovered,
                  std::vector<std::string> items, float x, float y, int toolTipId);
    ~CMenuComboBox() override;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    bool OnClick(float x, float y) override;
    // Locks the box; an open list stays open (and drawn).
    void ResetState() override { m_disabled = true; }
    void Enable() override { m_disabled = false; }
    void ScrollBy(float dy) override;
    void SetPosition(float x, float y) override;

    int GetSelectedIndex() const { return m_selected; }
    // Ignores an index outside the items; neither raises the active flag nor closes the list.
    void SetSelectedIndex(int index);
    bool IsOpen() const { return m_open; }
    // Replaces the items; the selection goes back to the first. The open, disabled and active
    // flags stay as they were.
    void SetItems(std::vector<std::string> items);

    bool IsDisabled() const { return m_disabled; }
    const std::vector<std::string>& GetItems() const { return m_items; }
    int GetItemCount() const { return int(m_items.size()); }
    // 0 is the head, i the row of item i - 1.
    const C_Sprite2D& GetSprite(int i) const { return *m_sprites[std::size_t(i)]; }
    int GetSpriteCount() const { return int(m_sprites.size()); }
    const C_Sprite2D& GetArrow() const { return m_arrow; }
    std::pair<float, float> GetTextPosition(int i) const { return m_textPositions[std::size_t(i)]; }
    std::uint32_t GetTextColour() const;

private:
    void CreateSprites(float headWidth, float headHeight);

    TRefPtr<CTexture> m_head;
    TRefPtr<CTexture> m_headHovered;
    TRefPtr<CTexture> m_row;
    TRefPtr<CTexture> m_rowHovered;
    TRefPtr<CTexture> m_arrowTexture;
    TRefPtr<CTexture> m_arrowHovered;
    std::vector<std::string> m_items;
    std::vector<std::pair<float, float>> m_textPositions;
    std::vector<std::unique_ptr<C_Sprite2D>> m_sprites;
    C_Sprite2D m_arrow;
    MenuFont m_font;
    bool m_open = false;
    int m_selected = 0;
    bool m_disabled = false;
    int m_toolTipId = 0;
};

}  // namespace GameMenu
