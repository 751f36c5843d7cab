/*
 * Builds a percentage box with two arrow images as children and turns a held arrow into value
 * steps. HitTest records the part under the mouse in m_partUnderMouse; Update then steps the value
 * only when that part is an arrow that is also selected. Each arrow has a look code (0 and 1 for
 * down, 2 and 3 for up, the higher one pressed), so its material changes only when the code does.
 */
#include "Interface3D/ArrowControl3D.h"

#include <cmath>
#include <cstdio>

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIClock.h"
#include "Interface3D/WindowTextures.h"

namespace uInterface {

namespace {

constexpr float kArrowSize = 0.4f;

}  // namespace

ArrowControl3D::ArrowControl3D(Composed* parent, const char* name, Text3D* label, int pieceCount, float initialValue)
    : EditBox3D(parent, "EditBox", label, pieceCount, true, false) {
    m_type = UI_TYPE_ARROWCONTROL3D;
    SetName(name);
    m_downNormal = LoadInterfaceTexture(WindowTexturePath("Control Abajo"));
    m_downPressed = LoadInterfaceTexture(WindowTexturePath("Control Abajo_pulsable"));
    m_upNormal = LoadInterfaceTexture(WindowTexturePath("Control Arriba"));
    m_upPressed = LoadInterfaceTexture(WindowTexturePath("Control Arriba_pulsable"));
    m_upLook = 2;
    m_downLook = 0;
    // Starting the step clock here makes an arrow held at once wait more than kStepMs for its
    // first step.
    m_lastStep = InterfaceTime();
    SetPercentValue(initialValue);
    BuildArrows();
}

ArrowControl3D::~ArrowControl3D() {
    // The arrows are children, so the pointers are only cleared here, not deleted.
    m_partUnderMouse = nullptr;
    m_down = m_up = nullptr;
}

void ArrowControl3D::BuildArrows() {
    m_partUnderMouse = nullptr;
    auto make = [this](const char* name) {
        auto* arrow = new Imagen3D(this, name, 1.0f, 1.0f);
        arrow->ExcludeFromFocus();
        arrow->SetScaleKeepAspect(kArrowSize, kArrowSize);
        return arrow;
    };
    m_down = make("Control Abajo");
    m_up = make("Control Arriba");
    // One gap between the arrows, as every later placement lays them.
    PlaceArrows();
}

void ArrowControl3D::PlaceArrows() {
    if (!m_down || !m_up) return;
    const float x = m_position2D.x, y = m_position2D.y;
    // With the box at x = 1 and 2 wide, the down arrow lands at 3.05; if that arrow is 0.4 wide,
    // the up arrow lands at 3.5.
    const float downX = x + GetTotalWidth() + kArrowGap;
    m_down->SetPosition2D(downX, y);
    m_up->SetPosition2D(downX + m_down->GetWorldWidth() + kArrowGap, y);
}

void ArrowControl3D::SetPercentValue(float fraction) {
    // NaN and infinity become 0; other values are kept unclamped, so 1.2 shows 120% until a step
    // brings it back into 0..1.
    if (!std::isfinite(fraction)) fraction = 0.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(fraction) * 100.0);
    m_text = text;
    if (m_label) m_label->SetText(m_text.c_str(), true);
    m_value = fraction;
}

bool ArrowControl3D::HitTest(const T_Ray& ray) {
    if (!AcceptsMouse()) return false;
    // The arrows are tried before the box, and a miss leaves the recorded part as it was.
    for (Imagen3D* arrow : {m_down, m_up}) {
        if (arrow && RayBoxIntersection(arrow->GetBoundingBox(), ray)) {
            m_partUnderMouse = arrow;
            return true;
        }
    }
    if (!EditBox3D::HitTest(ray)) return false;
    m_partUnderMouse = this;
    return true;
}

void ArrowControl3D::SetPosition2D(float x, float y) {
    PlaceBox(x, y);
    // The arrows are placed from the box's position and width, so the box moves first and the 3D
    // points follow last.
    PlaceArrows();
    UpdatePosition3D();
}

void ArrowControl3D::UpdatePosition3D() {
    EditBox3D::UpdatePosition3D();
    if (m_down) m_down->UpdatePosition3D();
    if (m_up) m_up->UpdatePosition3D();
}

void ArrowControl3D::UpdatePosition2D() {
    EditBox3D::UpdatePosition2D();
    PlaceArrows();
    UpdatePosition3D();
}

void ArrowControl3D::StepArrow(bool up) {
    Imagen3D* held = up ? m_up : m_down;
    Imagen3D* other = up ? m_down : m_up;
    int& look = up ? m_upLook : m_downLook;
    int& otherLook = up ? m_downLook : m_upLook;
    const int pressedLook = up ? 3 : 1;
    const int otherNormal = up ? 0 : 2, otherPressed = up ? 1 : 3;
    if (other->IsSelected()) {
        // The arrow under the mouse wins: the other one is let go.
        other->SetSelected(false);
        if (otherLook == otherPressed) {
            other->SetMaterial((up ? m_downNormal : m_upNormal).Get(), nullptr);
            otherLook = otherNormal;
        }
    }
    if (look != pressedLook) {
        held->SetMaterial((up ? m_upPressed : m_downPressed).Get(), nullptr);
        look = pressedLook;
    }
    const int now = InterfaceTime();
    // The look changes at once, but the value waits for this timer, which both arrows share. From
    // 0.98 a step up gives 1.03, which is clamped to 1.
    if (now - m_lastStep > kStepMs) {
        m_lastStep = now;
        float value = up ? m_value + kStep : m_value - kStep;
        if (value < 0.0f) value = 0.0f;
        if (value > 1.0f) value = 1.0f;
        SetPercentValue(value);
    }
}

void ArrowControl3D::Update() {
    UpdatePosition3D();
    if (m_down && m_up) {
        if (m_down->IsSelected() && m_partUnderMouse == m_down) {
            StepArrow(false);
        } else if (m_downLook == 1) {
            m_down->SetMaterial(m_downNormal.Get(), nullptr);
            m_downLook = 0;
        }
        if (m_up->IsSelected() && m_partUnderMouse == m_up) {
            StepArrow(true);
        } else if (m_upLook == 3) {
            m_up->SetMaterial(m_upNormal.Get(), nullptr);
            m_upLook = 2;
        }
    }
    EditBox3D::Update();
}

}  // namespace uInterface
