// The modal question box: a picture over the whole screen, a centred window with a message and a
// row of buttons whose actions the owner binds. It is created closed; while it is open the owner
// gives the mouse to it alone. A click on one of its buttons closes it and runs that button's
// action.
#pragma once

#include <string>
#include <vector>

#include "Menus/Framework/MenuButton.h"

namespace GameMenu {

class CMenuConfirmationWindow : public Element {
public:
    // Takes ownership of the buttons; the backdrop may be null (no backdrop).
    CMenuConfirmationWindow(TRefPtr<CTexture> window, TRefPtr<CTexture> backdrop,
                            const std::vector<CMenuButton*>& buttons, const std::string& text);
    ~CMenuConfirmationWindow() override;
    CMenuConfirmationWindow(const CMenuConfirmationWindow&) = delete;
    CMenuConfirmationWindow& operator=(const CMenuConfirmationWindow&) = delete;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    bool OnClick(float x, float y) override;
    // Closes the window.
    void ResetState() override { m_open = false; }
    void ScrollBy(float) override {}

    // Two questions share the name IsActive. Through an Element (the screen's changed-element scan)
    // it is the element flag, which the window never raises; through the window itself it is the
    // open state that owners poll for modality. IsOpen says the same without the overload.
    bool IsActive() const override { return m_active; }
    bool IsActive() { return m_open; }
    bool IsOpen() const { return m_open; }

    // A non-empty text replaces the message, a count other than -1 lays that many buttons out;
    // then the window opens.
    void Open(const std::string& text, int buttonCount);
    void SetText(const std::string& text) { m_text = text; }
    // Ignored below 0, above the number of buttons and at the current count.
    void SetNumButtons(int count);
    // False (and nothing changes) for a button the window does not have.
    bool SetButtonCallback(int index, const ClickAction& action);

    const std::string& GetText() const { return m_text; }
    int GetNumButtons() const { return m_shownButtons; }
    const std::vector<CMenuButton*>& GetButtons() const { return m_buttons; }
    const C_Sprite2D& GetWindowSprite() const { return m_windowSprite; }
    const C_Sprite2D& GetBackdropSprite() const { return m_backdropSprite; }
    bool HasBackdrop() const { return m_hasBackdrop; }
    RECT GetTextRect() const { return RECT{m_textLeft, m_textTop, m_textRight, m_textBottom}; }

    // Where the window sits and how the row of buttons is spaced (fractions of the screen).
    static constexpr float kWindowX = 0.28027344f;
    static constexpr float kWindowY = 0.41145834f;
    static constexpr float kWindowWidth = 0.43945313f;
    static constexpr float kWindowHeight = 0.17708333f;
    static constexpr float kTextHeight = 0.094791666f;
    static constexpr float kButtonWidth = 0.043945313f;
    static constexpr float kButtonPitch = 0.087890625f;
    // The x of button i in a centred row of n.
    static float ButtonX(int i, int n);

private:
    void LayOutButtons(int count);

    std::vector<CMenuButton*> m_buttons;  // owned
    C_Sprite2D m_windowSprite;
    C_Sprite2D m_backdropSprite;
    std::string m_text;
    MenuFont m_font;
    bool m_open = false;
    LONG m_textLeft = 0, m_textTop = 0, m_textRight = 0, m_textBottom = 0;
    int m_shownButtons = 0;
    bool m_hasBackdrop = false;
};

}  // namespace GameMenu
