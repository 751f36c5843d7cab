// A passive picture element: one textured rectangle, snapped to whole pixels, used as a divider.
#pragma once

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class CMenuVerticalBar : public Element {
public:
    CMenuVerticalBar(TRefPtr<CTexture> texture, float x, float y, float width, float height);
    ~CMenuVerticalBar() override;

    void Draw() override;
    bool OnMouseMove(float, float) override { return false; }
    bool OnClick(float, float) override { return false; }
    // The bar stays where it was built.
    void ScrollBy(float) override {}

    const C_Sprite2D& GetSprite() const { return m_sprite; }

private:
    TRefPtr<CTexture> m_texture;
    C_Sprite2D m_sprite;
};

}  // namespace GameMenu
