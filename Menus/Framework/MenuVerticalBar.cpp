/*
 * Snaps one rectangle to whole pixels on construction and then just draws it.
 */
#include "Menus/Framework/MenuVerticalBar.h"

namespace GameMenu {

CMenuVerticalBar::CMenuVerticalBar(TRefPtr<CTexture> texture, float x, float y, float width, float height)
    : m_texture(std::move(texture)) {
    float position[2] = {x, y};
    // Adjusts the position and both sizes in place, so the sprite must be set up afterwards.
    SnapRectToPixels(position, &width, &height);
    InitMenuSprite(m_sprite, m_texture, width, height, position[0], position[1]);
    m_active = false;
}

CMenuVerticalBar::~CMenuVerticalBar() { m_sprite.Release(); }

void CMenuVerticalBar::Draw() {
    if (m_sprite.GetTexture()) Canvas().DrawSprite(m_sprite, nullptr);
}

}  // namespace GameMenu
