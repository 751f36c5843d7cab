#include "Menus/Framework/MenuCheckbox.h"

#include "Menus/Framework/MenuToolTip.h"

namespace GameMenu {

CMenuCheckbox::CMenuCheckbox(TRefPtr<CTexture> unchecked, TRefPtr<CTexture> checked,
                             TRefPtr<CTexture> uncheckedHovered, TRefPtr<CTexture> checkedHovered,
                             const std::string& /*name*/, float x, float y, int toolTipId, bool initiallyChecked)
    : m_unchecked(std::move(unchecked)), m_checkedTexture(std::move(checked)),
      m_uncheckedHovered(std::move(uncheckedHovered)), m_checkedHovered(std::move(checkedHovered)),
      m_checked(initiallyChecked), m_toolTipId(toolTipId) {
    float position[2] = {x, y};
    float width = kWidth, height = kHeight;
    SnapRectToPixels(position, &width, &height);
    InitMenuSprite(m_sprite, m_checked ? m_checkedTexture : m_unchecked, width, height, position[0], position[1]);
}

CMenuCheckbox::~CMenuCheckbox() { m_sprite.Release(); }

void CMenuCheckbox::ShowTexture(bool hovered) {
    if (m_checked) {
        m_sprite.SetTexture(hovered ? m_checkedHovered : m_checkedTexture);
    } else {
        m_sprite.SetTexture(hovered ? m_uncheckedHovered : m_unchecked);
    }
}

void CMenuCheckbox::Draw() {
    if (m_sprite.GetTexture()) Canvas().DrawSprite(m_sprite, nullptr);
}

bool CMenuCheckbox::OnMouseMove(float x, float y) {
    if (m_disabled) return false;
    const bool inside = m_sprite.IsInside(int(x), int(y));
    ReportToolTipHover(m_toolTipId, inside, this);
    ShowTexture(inside);
    return inside;
}

bool CMenuCheckbox::OnClick(float x, float y) {
    if (m_disabled || !m_sprite.IsInside(int(x), int(y))) return false;
    Toggle();
    m_active = true;
    return true;
}

void CMenuCheckbox::Enable() {
    m_disabled = false;
    ShowTexture(false);
}

void CMenuCheckbox::ScrollBy(float dy) { m_sprite.SetPosition(m_sprite.GetX(), m_sprite.GetY() + dy); }

void CMenuCheckbox::SetPosition(float x, float y) { m_sprite.SetPosition(x, y); }

void CMenuCheckbox::SetChecked(bool checked) {
    if (checked != m_checked) Toggle();
}

void CMenuCheckbox::Toggle() {
    m_checked = !m_checked;
    ShowTexture(false);
}

void CMenuCheckbox::DisableWithTextures(TRefPtr<CTexture> ifChecked, TRefPtr<CTexture> ifUnchecked) {
    m_disabled = true;
    m_sprite.SetTexture(m_checked ? ifChecked : ifUnchecked);
}

}  // namespace GameMenu
