// The cards of the construction windows: a unit model's or a building kind's picture, which
// answers the list showing it with the figures of the fixed tables (cost, turns, upkeep, nation).
// The window manager makes every card once; the card lists borrow them.
#pragma once

#include <string>

#include "Comun/Vector.h"
#include "Interface3D/Composed.h"
#include "Interface3D/PulsableIcon.h"

struct TF_RTSUnit;

namespace uInterface {

class FichaUnidad : public Composed {
public:
    // The icon is made by BuildIcon or BuildDefaultIcon.
    FichaUnidad(Composed* parent, const char* name, int elementId, const vector2<float>& position, float scale);
    ~FichaUnidad() override;

    // ---- Card operations
    virtual int GetElementId() const { return m_elementId; }
    virtual int GetConstant() const { return 100; }
    virtual int GetCost() const;
    virtual int GetTurns() const;
    virtual int GetMaintenance() const;
    // 0 Germany .. 6 France, 7 generic; -1 without a record.
    virtual int GetNation() const;
    virtual int GetExtra() const { return m_extra; }
    virtual void SetCardPressed(bool on);
    // A disabled card shows its icon's "_d" look.
    virtual void SetCardEnabled(bool on);
    virtual void SetCardScale(float scale);
    virtual void UpdateSize();
    virtual void BuildIcon();
    virtual void BuildDefaultIcon();
    int GetArmour() const;
    int GetSpeed() const;

    PulsableIcon* GetIcon() const { return m_icon; }
    bool IsCardEnabled() const { return m_cardEnabled; }
    float GetScale() const { return m_scale; }
    bool UsesDefaultPicture() const { return m_defaultPicture; }
    void SetDefaultPicture(bool on) { m_defaultPicture = on; }
    // The names the handlers use.
    int GetUnitType() const { return m_elementId; }
    void Press() { SetCardPressed(true); }
    void Release() { SetCardPressed(false); }
    // The icon is drawn at this many times the card's scale.
    static constexpr float kIconFactor = 1.7f;

    // ---- Component and container operations
    bool IsEnabled() const override;
    void UpdateBoundingBox() override;
    float GetWidth() const override { return m_width; }
    float GetHeight() const override;
    bool HitTest(const T_Ray& ray) override;
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    void Render() override;
    void SetPosition2D(float x, float y) override;
    void Translate(const vector3<float>& delta) override;
    void UpdatePosition3D() override;
    void UpdatePosition2D() override;
    void Update() override;
    void ForgetComponent(Component* component) override;

protected:
    const TF_RTSUnit* Record() const;
    // A new icon of the texture at the card's position and scale (the previous one goes).
    void MakeIcon(const std::string& texture);

    int m_elementId = -1;
    PulsableIcon* m_icon = nullptr;
    float m_scale = 1.0f;
    int m_extra = 0;
    bool m_cardEnabled = false;
    bool m_defaultPicture = false;
};

class FichaEdificio : public FichaUnidad {
public:
    FichaEdificio(Composed* parent, const char* name, int kind, const vector2<float>& position, float scale);

    int GetCost() const override;
    int GetTurns() const override;
    int GetMaintenance() const override;
    void UpdateSize() override;
    void BuildIcon() override;
    void BuildDefaultIcon() override;
    virtual const char* GetTextureName() const { return m_textureName.c_str(); }
    int GetKind() const { return m_elementId; }

private:
    std::string m_textureName;
};

}  // namespace uInterface
