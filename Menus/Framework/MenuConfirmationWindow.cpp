#include "Menus/Framework/MenuConfirmationWindow.h"

#include "Menus/Framework/MenuToolTip.h"
#include "Menus/Framework/MouseRouting.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

constexpr std::uint32_t kMessageColour = 0xFFFFFFFFu;

}  // namespace

float CMenuConfirmationWindow::ButtonX(int i, int n) {
    return kWindowX + (kWindowWidth - float(2 * n - 1) * kButtonWidth) * 0.5f + float(i) * kButtonPitch;
}

CMenuConfirmationWindow::CMenuConfirmationWindow(TRefPtr<CTexture> window, TRefPtr<CTexture> backdrop,
                                                 const std::vector<CMenuButton*>& buttons, const std::string& text)
    : m_text(text) {
    for (CMenuButton* button : buttons) {
        if (button) {
            m_buttons.push_back(button);
        } else {
            MenuLog("CMenuConfirmationWindow::CMenuConfirmationWindow", "A missing button is left out of the row");
        }
    }

    float position[2] = {kWindowX, kWindowY};
    float width = kWindowWidth, height = kWindowHeight;
    SnapRectToPixels(position, &width, &height);
    InitMenuSprite(m_windowSprite, window, width, height, position[0], position[1]);
    if (backdrop) {
        InitMenuSprite(m_backdropSprite, backdrop, 1.0f, 1.0f, 0.0f, 0.0f);
        m_hasBackdrop = true;
    }

    m_font = Canvas().GetFont("Verdana", BackBufferH() * 24 / 1024, S3D::TEXTFONT_BOLD);
    const float w = float(ViewportW()), h = float(ViewportH());
    m_textLeft = LONG(w * kWindowX);
    m_textRight = LONG(float(m_textLeft) + w * kWindowWidth);
    m_textTop = LONG(h * kWindowY);
    m_textBottom = LONG(float(m_textTop) + h * kTextHeight);

    // Every button goes into the row at once, so that a count that never changes still shows a
    // laid-out row.
    m_shownButtons = int(m_buttons.size());
    LayOutButtons(m_shownButtons);
}

CMenuConfirmationWindow::~CMenuConfirmationWindow() {
    for (CMenuButton*& button : m_buttons) {
        CMenuButton* doomed = button;
        button = nullptr;
        delete doomed;
    }
}

void CMenuConfirmationWindow::LayOutButtons(int count) {
    const float y = kWindowY + kTextHeight;
    for (int i = 0; i < count && i < int(m_buttons.size()); ++i) m_buttons[std::size_t(i)]->SetPosition(ButtonX(i, count), y);
}

void CMenuConfirmationWindow::Draw() {
    if (!m_open) return;
    IMenuCanvas& canvas = Canvas();
    if (m_hasBackdrop && m_backdropSprite.GetTexture()) canvas.DrawSprite(m_backdropSprite, nullptr);
    if (m_windowSprite.GetTexture()) canvas.DrawSprite(m_windowSprite, nullptr);
    for (int i = 0; i < m_shownButtons; ++i) m_buttons[std::size_t(i)]->Draw();
    canvas.DrawTextInRect(m_textLeft, m_textTop, m_textRight, m_textBottom, m_text.c_str(), kTextShadow, m_font.Get(),
                          true);
    canvas.DrawTextInRect(m_textLeft - 1, m_textTop - 1, m_textRight - 1, m_textBottom - 1, m_text.c_str(),
                          kMessageColour, m_font.Get(), true);
}

bool CMenuConfirmationWindow::OnMouseMove(float x, float y) {
    if (!m_open) return false;
    for (int i = 0; i < m_shownButtons; ++i)
        if (m_buttons[std::size_t(i)]->OnMouseMove(x, y)) return true;
    return false;
}

bool CMenuConfirmationWindow::OnClick(float x, float y) {
    if (!m_open) return false;
    // Closed before the button's action runs: the action may open the window again, or release
    // the screen that owns it (nothing of the window is touched after a button took the click).
    m_open = false;
    for (int i = 0; i < m_shownButtons; ++i)
        if (m_buttons[std::size_t(i)]->OnClick(x, y)) return true;
    m_open = true;
    return false;
}

void CMenuConfirmationWindow::Open(const std::string& text, int buttonCount) {
    if (!text.empty()) SetText(text);
    if (buttonCount != -1) SetNumButtons(buttonCount);
    m_open = true;
    // The window takes the mouse alone: a tip of the element behind it would stay up over it.
    if (CMenuToolTip::IsCreated()) CMenuToolTip::GetInstance()->HideAll();
}

void CMenuConfirmationWindow::SetNumButtons(int count) {
    if (count < 0 || count > int(m_buttons.size()) || count == m_shownButtons) return;
    m_shownButtons = count;
    LayOutButtons(count);
}

bool CMenuConfirmationWindow::SetButtonCallback(int index, const ClickAction& action) {
    if (index < 0 || index >= int(m_buttons.size())) {
        MenuLog("CMenuConfirmationWindow::SetButtonCallback", "No button %d in a window of %d", index,
                int(m_buttons.size()));
        return false;
    }
    m_buttons[std::size_t(index)]->SetClickAction(action);
    return true;
}

bool MouseToCheckedElement(CMenuConfirmationWindow* window) {
    if (!window || !window->IsOpen()) return false;
    float x, y;
    GetMousePixels(x, y);
    if (GetMenuMouse().leftReleased) {
        window->OnClick(x, y);
    } else {
        window->OnMouseMove(x, y);
    }
    UpdateGameTimer();
    return true;
}

}  // namespace GameMenu
