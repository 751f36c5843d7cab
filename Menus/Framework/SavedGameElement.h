// One row of the saved-campaign list: the game's name and its date as two text buttons side by
// side that behave as one element. Hovering either half lights both; a click on either runs the
// row's action.
#pragma once

#include <memory>
#include <string>

#include "Menus/Framework/MenuButton.h"

namespace GameMenu {

class CMenuSaveGame : public Element {
public:
    CMenuSaveGame(TRefPtr<CTexture> background, const std::string& name, const std::string& date, float x, float y,
                  const ClickAction& click);
    ~CMenuSaveGame() override;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    bool OnClick(float x, float y) override;
    void Enable() override;
    void ScrollBy(float dy) override;
    void SetPosition(float x, float y) override;

    // Shows the row as the chosen one: lit, and refusing clicks until Enable.
    void Select();

    CMenuButton& GetNameButton() { return *m_name; }
    CMenuButton& GetDateButton() { return *m_date; }

    static constexpr float kNameWidth = 0.15625f;
    static constexpr float kRowHeight = 0.033854168f;
    // The list width less the name, the scroll bar and a margin.
    static constexpr float kDateWidth = 0.31f - kNameWidth - 0.015625f - 0.03f;

private:
    std::unique_ptr<CMenuButton> m_name;
    std::unique_ptr<CMenuButton> m_date;  // destroyed first
};

}  // namespace GameMenu
