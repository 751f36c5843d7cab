/*
 * Builds one list row from two buttons with the same background and click action, and passes
 * drawing, enabling, scrolling and placing on to both. Mouse calls go to the name first and reach
 * the date only when the name reports no hit.
 */
#include "Menus/Framework/SavedGameElement.h"

namespace GameMenu {

CMenuSaveGame::CMenuSaveGame(TRefPtr<CTexture> background, const std::string& name, const std::string& date, float x,
                             float y, const ClickAction& click)
    : m_name(std::make_unique<CMenuButton>(background, background, name, x, y, click, kNameWidth, kRowHeight, 0)),
      m_date(std::make_unique<CMenuButton>(background, background, date, x + kNameWidth, y, click, kDateWidth,
                                           kRowHeight, 0)) {
    for (CMenuButton* half : {m_name.get(), m_date.get()}) {
        half->SetLatched();
        half->SetTextLeftAligned();
    }
}

CMenuSaveGame::~CMenuSaveGame() = default;

void CMenuSaveGame::Draw() {
    m_name->Draw();
    m_date->Draw();
}

// The half that is hit answers for itself and the other is lit from here. The name is lit only
// after it has handled its own miss, so the highlight is the last thing done to it.
bool CMenuSaveGame::OnMouseMove(float x, float y) {
    if (m_name->OnMouseMove(x, y)) {
        m_date->Highlight();
        return true;
    }
    if (m_date->OnMouseMove(x, y)) {
        m_name->Highlight();
        return true;
    }
    return false;
}

bool CMenuSaveGame::OnClick(float x, float y) {
    // The action may empty the list this row is in: nothing of the row is touched after it ran.
    if (m_name->OnClick(x, y)) return true;
    return m_date->OnClick(x, y);
}

void CMenuSaveGame::Enable() {
    m_date->Enable();
    m_name->Enable();
}

void CMenuSaveGame::ScrollBy(float dy) {
    m_name->ScrollBy(dy);
    m_date->ScrollBy(dy);
}

// The given x is the left edge of the whole row: x = 0.2 puts the date at 0.35625.
void CMenuSaveGame::SetPosition(float x, float y) {
    m_name->SetPosition(x, y);
    m_date->SetPosition(x + kNameWidth, y);
}

void CMenuSaveGame::Select() {
    for (CMenuButton* half : {m_date.get(), m_name.get()}) {
        half->SetLatched();
        half->Highlight();
        half->Disable();
    }
}

}  // namespace GameMenu
