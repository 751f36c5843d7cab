#include "Menus/Framework/MenuButton.h"

#include "Menus/Framework/MenuToolTip.h"

namespace GameMenu {

MenuFont GetMenuFont() { return Canvas().GetFont("Verdana", BackBufferH() * 20 / 1024, S3D::TEXTFONT_BOLD); }

CMenuButton::CMenuButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, const std::string& text, float x,
                         float y, const ClickAction& click, float width, float height, int toolTipId)
    : m_normal(std::move(normal)), m_secondTexture(std::move(second)), m_text(text), m_click(click),
      m_toolTipId(toolTipId) {
    float position[2] = {x, y};
    SnapRectToPixels(position, &width, &height);
    x = position[0];
    y = position[1];
    InitMenuSprite(m_sprite, m_normal, width, height, x, y);
    m_font = GetMenuFont();
    const float w = float(ViewportW()), h = float(ViewportH());
    m_textRect.left = LONG(w * x);
    m_textRect.top = LONG(h * y);
    m_textRect.right = LONG(float(m_textRect.left) + w * width);
    m_textRect.bottom = LONG(float(m_textRect.top) + h * height);
}

CMenuButton::~CMenuButton() = default;

void CMenuButton::Show(const TRefPtr<CTexture>& texture) { m_sprite.SetTexture(texture); }

void CMenuButton::Draw() {
    if (m_sprite.GetTexture()) Canvas().DrawSprite(m_sprite, nullptr);
    DrawText();
}

bool CMenuButton::OnMouseMove(float x, float y) {
    const bool inside = m_sprite.IsInside(int(x), int(y));
    ReportToolTipHover(m_toolTipId, inside, this);
    if (m_locked || m_disabled) return false;
    if (inside) {
        if (m_latched) {
            m_highlighted = true;
        } else {
            Show(m_secondTexture);
        }
        return true;
    }
    if (m_latched) {
        m_highlighted = false;
    } else {
        Show(m_normal);
    }
    return false;
}

bool CMenuButton::OnClick(float x, float y) {
    if (m_locked || m_disabled || !m_sprite.IsInside(int(x), int(y))) return false;
    PlayMenuSound(kClickSound);
    if (CMenuToolTip* tip = CMenuToolTip::GetInstance()) tip->Hide(this);
    // A copy: the action may delete this button (a screen released by its own button).
    ClickAction action = m_click;
    if (action) action();
    return true;
}

bool CMenuButton::OnSecondClick(float x, float y) {
    if (m_locked || m_disabled || !m_sprite.IsInside(int(x), int(y))) return false;
    PlayMenuSound(kClickSound);
    ClickAction action = m_second;
    if (action) action();
    return true;
}

void CMenuButton::ResetState() { SetCurrentTexture(m_normal); }

void CMenuButton::Enable() {
    m_locked = false;
    m_disabled = false;
    Show(m_normal);
}

void CMenuButton::Disable() {
    Show(m_secondTexture);
    m_disabled = true;
    if (m_latched) m_highlighted = true;
}

void CMenuButton::SetCurrentTexture(TRefPtr<CTexture> texture) {
    m_locked = true;
    Show(texture);
}

void CMenuButton::SetTextures(TRefPtr<CTexture> normal, TRefPtr<CTexture> second) {
    m_normal = std::move(normal);
    m_secondTexture = std::move(second);
    Show(m_disabled ? m_secondTexture : m_normal);
}

void CMenuButton::SetLatched() {
    m_latched = true;
    m_highlighted = false;
}

void CMenuButton::Highlight() {
    if (m_latched) {
        m_highlighted = true;
    } else {
        Show(m_secondTexture);
    }
}

void CMenuButton::Unhighlight() {
    if (m_latched) {
        m_highlighted = false;
    } else {
        Show(m_normal);
    }
}

void CMenuButton::ScrollBy(float dy) {
    m_sprite.SetPosition(m_sprite.GetX(), m_sprite.GetY() + dy);
    m_textOffset += dy;
}

void CMenuButton::SetPosition(float x, float y) {
    m_sprite.SetPosition(x, y);
    const float w = float(ViewportW()), h = float(ViewportH());
    m_textRect.left = LONG(w * x);
    m_textRect.top = LONG(h * y);
    m_textRect.right = LONG(m_sprite.GetFractionWidth() * w + float(m_textRect.left));
    m_textRect.bottom = LONG(m_sprite.GetFractionHeight() * h + float(m_textRect.top));
}

void CMenuButton::GetPosition(float& x, float& y) const {
    x = m_sprite.GetX();
    y = m_sprite.GetY();
}

std::uint32_t CMenuButton::GetCaptionColour() const {
    if (m_locked) return kTextLocked;
    return m_highlighted ? kTextWhite : kTextGold;
}

void CMenuButton::DrawText() {
    IMenuCanvas& canvas = Canvas();
    const float shift = float(BackBufferH()) * m_textOffset;
    RECT r = m_textRect;
    r.top = LONG(float(r.top) + shift);
    r.bottom = LONG(float(r.bottom) + shift);
    auto draw = [&](const RECT& at, std::uint32_t colour) {
        if (m_textAtCorner) {
            canvas.DrawText(m_text.c_str(), float(at.left), float(at.top), colour, m_font.Get());
        } else {
            canvas.DrawTextInRect(at.left, at.top, at.right, at.bottom, m_text.c_str(), colour, m_font.Get(), true);
        }
    };
    draw(r, kTextShadow);
    RECT caption{r.left - 1, r.top - 1, r.right - 1, r.bottom - 1};
    draw(caption, GetCaptionColour());
}

}  // namespace GameMenu
