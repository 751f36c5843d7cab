// The time-of-day selector: a row of four icons, "Dawn", "Day", "Dusk" and "Night", one of them
// selected. A pick selects the icon under the mouse.
#pragma once

#include <list>

#include "Interface3D/Composed.h"

namespace uInterface {

class PulsableIcon;

class ExIconList : public Composed {
public:
    // The gap between two icons.
    static constexpr float kIconGap = 0.5f;

    ExIconList(Composed* parent, const char* name);
    ~ExIconList() override;

    // ---- Component operations
    // Builds the four icons at the position below the parent (again when called again).
    void LoadResources() override;
    void SetPosition2D(float x, float y) override;
    bool HitTest(const T_Ray& ray) override;
    void UpdateBoundingBox() override;
    vector2<float> GetPosition2D() const override;
    void SetDepth(float depth) override;
    void Translate(const vector3<float>& delta) override;
    void UpdatePosition3D() override;
    void UpdatePosition2D() override;
    void UpdateFromProjectedPosition() override;
    float GetWidth() const override { return m_width; }
    // ---- Container operations: the list answers for its icons.
    int GetChildCount() const override { return 0; }
    // The list when an icon is hit (that icon becomes the selected one), else none and no
    // icon is selected.
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    // ---- Selector operations
    // The selected icon shows the highlighted look, the others the normal one.
    void RefreshSelection();
    PulsableIcon* GetSelectedIcon() const { return m_selected; }
    // 0-based; -1 with none.
    int GetSelectedIndex() const;
    // 0 dawn, 1 day, 2 dusk, 3 night; -1 with none.
    int GetSelectedTimeOfDay() const;
    const std::list<PulsableIcon*>& GetIcons() const { return m_icons; }

private:
    void LayOut(float x, float y);
    void ClearIcons();

    std::list<PulsableIcon*> m_icons;
    PulsableIcon* m_selected = nullptr;
};

}  // namespace uInterface
