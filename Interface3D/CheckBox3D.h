// A two-state box: the selected flag is the tick, shown as "CheckBox_on" or "CheckBox_off" on the
// next frame. The box never toggles itself; the handler in its click slot does.
#pragma once

#include "Comun/RefPtr.h"
#include "Interface3D/Imagen3D.h"

namespace uInterface {

class CheckBox3D : public Imagen3D {
public:
    // Scale of the box's quad on all three axes.
    static constexpr float kBoxSize = 0.3f;
    // The pick box reaches this far beyond each side of the quad.
    static constexpr float kPickMargin = 0.15f;

    CheckBox3D(Composed* parent, const char* name);
    ~CheckBox3D() override;

    // ---- Component operations
    // The quad's box, 0.3 wider (half on each side along the camera's right direction).
    void UpdateBoundingBox() override;
    void Update() override;
    // ---- Check box operations
    // The box quad and both looks.
    void LoadResources() override;

    bool IsTickShown() const { return m_tickShown != 0; }
    CTexture* GetTickedTexture() const { return m_ticked.Get(); }
    CTexture* GetUntickedTexture() const { return m_unticked.Get(); }

    // ---- The names the campaign interface uses
    bool IsChecked() const { return IsSelected(); }
    void SetChecked(bool on) { SetSelected(on); }

private:
    int m_tickShown = 0;
    TRefPtr<CTexture> m_unticked;
    TRefPtr<CTexture> m_ticked;
    T_BBox8 m_quadBox{};
};

}  // namespace uInterface
