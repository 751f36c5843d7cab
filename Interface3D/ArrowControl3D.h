// A numeric edit box that shows a fraction as a whole percentage, with a down and an up arrow
// beside it: holding the mouse on an arrow steps the value by 0.05 every 150 ms within 0..1.
#pragma once

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"
#include "Interface3D/EditBox3D.h"

namespace uInterface {

class ArrowControl3D : public EditBox3D {
public:
    static constexpr float kStep = 0.05f;
    static constexpr int kStepMs = 150;
    // The gap between the box and the down arrow, and between the two arrows.
    static constexpr float kArrowGap = 0.05f;

    ArrowControl3D(Composed* parent, const char* name, Text3D* label, int pieceCount, float initialValue);
    ~ArrowControl3D() override;

    // ---- Component operations
    // An arrow under the ray, else the box part; the part hit is recorded.
    bool HitTest(const T_Ray& ray) override;
    void SetPosition2D(float x, float y) override;
    void UpdatePosition3D() override;
    void UpdatePosition2D() override;
    // Keeps the events of a held arrow after the mouse leaves it.
    bool CapturesMouse() const override { return true; }
    // Steps the value while an arrow is held under the mouse, then the edit box update.
    void Update() override;

    // ---- Spin control operations
    // Shows the fraction as "%.0f%%" and keeps it.
    void SetPercentValue(float fraction);
    float GetValue() const { return m_value; }
    // The down arrow, the up arrow, the control itself, or null.
    Component* GetPartUnderMouse() const { return m_partUnderMouse; }
    Imagen3D* GetDownArrow() const { return m_down; }
    Imagen3D* GetUpArrow() const { return m_up; }
    bool IsDownPressedLook() const { return m_downLook == 1; }
    bool IsUpPressedLook() const { return m_upLook == 3; }

private:
    void BuildArrows();
    void PlaceArrows();
    // One arrow's step: look, the other arrow released, the value moved at most once per step time.
    void StepArrow(bool up);

    Imagen3D* m_down = nullptr;  // children
    Imagen3D* m_up = nullptr;
    Component* m_partUnderMouse = nullptr;
    TRefPtr<CTexture> m_downNormal;
    TRefPtr<CTexture> m_downPressed;
    TRefPtr<CTexture> m_upNormal;
    TRefPtr<CTexture> m_upPressed;
    int m_upLook = 2;
    int m_downLook = 0;
    int m_lastStep = 0;
    float m_value = 0.0f;
};

}  // namespace uInterface
