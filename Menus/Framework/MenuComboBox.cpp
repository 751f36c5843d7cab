#include "Menus/Framework/MenuComboBox.h"

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuToolTip.h"
#include "Menus/Framework/MouseRouting.h"
#include "Services/GameTimer.h"

namespace GameMenu {

CMenuComboBox::CMenuComboBox(TRefPtr<CTexture> head, TRefPtr<CTexture> headHovered, TRefPtr<CTexture> row,
                             TRefPtr<CTexture> rowHovered, TRefPtr<CTexture> arrow, TRefPtr<CTexture> arrowHovered,
                             std::vector<std::string> items, float x, float y, int toolTipId)
    : m_head(std::move(head)), m_headHovered(std::move(headHovered)), m_row(std::move(row)),
      m_rowHovered(std::move(rowHovered)), m_arrowTexture(std::move(arrow)), m_arrowHovered(std::move(arrowHovered)),
      m_items(std::move(items)), m_toolTipId(toolTipId) {
    if (m_items.empty()) MenuLog("GameMenu::CMenuComboBox::CMenuComboBox", "A drop-down list without items");
    CreateSprites(kRowWidth, kRowHeight);
    InitMenuSprite(m_arrow, m_arrowTexture, kArrowWidth, kArrowHeight, x, y);
    m_font = GetMenuFont();
    SetPosition(x, y);
    m_selected = m_items.empty() ? -1 : 0;
}

CMenuComboBox::~CMenuComboBox() = default;

void CMenuComboBox::CreateSprites(float headWidth, float headHeight) {
    m_textPositions.clear();
    m_sprites.clear();
    auto headSprite = std::make_unique<C_Sprite2D>();
    InitMenuSprite(*headSprite, m_head, headWidth, headHeight, 0.0f, 0.0f);
    m_sprites.push_back(std::move(headSprite));
    m_textPositions.emplace_back(0.0f, 0.0f);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        m_textPositions.emplace_back(0.0f, 0.0f);
        auto row = std::make_unique<C_Sprite2D>();
        InitMenuSprite(*row, m_row, kRowWidth, kRowHeight, 0.0f, 0.0f);
        m_sprites.push_back(std::move(row));
    }
}

void CMenuComboBox::SetPosition(float x, float y) {
    const float W = float(ViewportW()), H = float(ViewportH());
    C_Sprite2D& head = *m_sprites[0];
    const float textX = (x + 0.03f * head.GetFractionWidth()) * W;
    const int textHeight = m_items.empty() ? 0 : Canvas().GetTextHeight(m_items[0].c_str(), m_font.Get());
    const float headTextY = H * y + float(head.GetPixelHeight() - textHeight) * 0.5f;
    head.SetPosition(x, y);
    m_textPositions[0] = {textX, headTextY};
    m_arrow.SetPosition(x + head.GetFractionWidth() - m_arrow.GetFractionWidth(), y);
    // Rows in whole pixels, each from the previous one's bottom pixel: no gaps whatever H is.
    const int left = int(W * x);
    for (std::size_t i = 1; i < m_sprites.size(); ++i) {
        const C_Sprite2D& above = *m_sprites[i - 1];
        const int top = above.GetPixelY() + above.GetPixelHeight();
        m_sprites[i]->SetPixelPosition(left, top);
        m_textPositions[i] = {textX, float(top)};
    }
}

std::uint32_t CMenuComboBox::GetTextColour() const { return m_disabled ? kTextLocked : kTextGold; }

void CMenuComboBox::Draw() {
    IMenuCanvas& canvas = Canvas();
    const std::uint32_t colour = GetTextColour();
    auto draw = [&](C_Sprite2D& sprite) {
        if (sprite.GetTexture()) canvas.DrawSprite(sprite, nullptr);
    };
    draw(*m_sprites[0]);
    draw(m_arrow);
    if (m_selected >= 0 && m_selected < int(m_items.size())) {
        canvas.DrawText(m_items[std::size_t(m_selected)].c_str(), m_textPositions[0].first, m_textPositions[0].second,
                        colour, m_font.Get());
    }
    if (!m_open) return;
    for (std::size_t i = 1; i < m_sprites.size(); ++i) {
        draw(*m_sprites[i]);
        canvas.DrawText(m_items[i - 1].c_str(), m_textPositions[i].first, m_textPositions[i].second, colour,
                        m_font.Get());
    }
}

bool CMenuComboBox::OnMouseMove(float x, float y) {
    if (m_disabled) return false;
    const int px = int(x), py = int(y);
    bool hit = false;
    if (m_open) {
        m_sprites[0]->SetTexture(m_headHovered);
        for (std::size_t i = 1; i < m_sprites.size(); ++i) {
            if (m_sprites[i]->IsInside(px, py)) {
                m_sprites[i]->SetTexture(m_rowHovered);
                m_arrow.SetTexture(m_arrowHovered);
                hit = true;
            } else {
                m_sprites[i]->SetTexture(m_row);
            }
        }
        if (!hit) m_arrow.SetTexture(m_arrowTexture);
    } else {
        hit = m_sprites[0]->IsInside(px, py);
        m_sprites[0]->SetTexture(hit ? m_headHovered : m_head);
        m_arrow.SetTexture(hit ? m_arrowHovered : m_arrowTexture);
    }
    ReportToolTipHover(m_toolTipId, hit, this);
    return hit;
}

bool CMenuComboBox::OnClick(float x, float y) {
    if (m_disabled) return false;
    const int px = int(x), py = int(y);
    if (!m_open) {
        if (!m_sprites[0]->IsInside(px, py)) return false;
        m_open = true;
        return true;
    }
    m_open = false;
    for (std::size_t k = 0; k < m_sprites.size(); ++k) {
        if (!m_sprites[k]->IsInside(px, py)) continue;
        if (k >= 1 && int(k - 1) != m_selected) {
            m_selected = int(k - 1);
            m_active = true;
        }
        return true;
    }
    return false;
}

void CMenuComboBox::ScrollBy(float dy) {
    const float H = float(ViewportH());
    m_arrow.SetPosition(m_arrow.GetX(), m_arrow.GetY() + dy);
    C_Sprite2D& head = *m_sprites[0];
    const int before = head.GetPixelY();
    head.SetPosition(head.GetX(), head.GetY() + dy);
    // The rows follow the head by whole pixels, so that they stay stacked without gaps.
    const int shift = head.GetPixelY() - before;
    for (std::size_t i = 1; i < m_sprites.size(); ++i)
        m_sprites[i]->SetPixelPosition(m_sprites[i]->GetPixelX(), m_sprites[i]->GetPixelY() + shift);
    for (auto& position : m_textPositions) position.second += H * dy;
}

void CMenuComboBox::SetSelectedIndex(int index) {
    if (index >= 0 && index < int(m_items.size())) m_selected = index;
}

void CMenuComboBox::SetItems(std::vector<std::string> items) {
    const C_Sprite2D& head = *m_sprites[0];
    const float x = head.GetX(), y = head.GetY();
    const float width = head.GetFractionWidth(), height = head.GetFractionHeight();
    m_items = std::move(items);
    if (m_items.empty()) MenuLog("GameMenu::CMenuComboBox::SetItems", "A drop-down list without items");
    m_selected = m_items.empty() ? -1 : 0;
    CreateSprites(width, height);
    SetPosition(x, y);
}

bool MouseToActiveElement(CMenuComboBox* combo) {
    if (!combo || !combo->IsOpen()) return false;
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    if (GetMenuMouse().leftReleased) {
        combo->OnClick(x, y);
    } else {
        combo->OnMouseMove(x, y);
    }
    UpdateGameTimer();
    return true;
}

}  // namespace GameMenu
