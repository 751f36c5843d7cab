// The clickable icon of the interfaces: a textured quad with a texture per state (normal, under
// the mouse, pressed, disabled), switched as the mouse moves over it and as its owner presses,
// releases, enables or disables it. It is a container, so texts and lines on it move and draw
// with it. The bipolar icon toggles on each press.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Comun/RefPtr.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Interface3D/Composed.h"

namespace uInterface {

class PulsableIcon : public Composed {
public:
    enum Look : int { LOOK_NORMAL = 0, LOOK_HOVER = 1, LOOK_PRESSED = 2, LOOK_DISABLED = 3 };

    // An empty texture base takes the icon's name; the base is cut at its first ".".
    PulsableIcon(Composed* parent, const char* name, const char* textureBase, float width, float height);
    ~PulsableIcon() override;

    // ---- Component operations
    bool IsFocusable() const override { return m_focusable; }
    void UpdateBoundingBox() override;
    // On an icon the resize operations act on the other axis than on an image.
    void ResizeHeight(int direction) override;
    void ResizeWidth(int direction) override;
    float GetHeight() const override { return m_scaleY; }
    float GetWidth() const override { return m_scaleX; }
    CDynamicObject* GetObject() const override { return m_quad.get(); }
    void LoadResources() override;
    bool HitTest(const T_Ray& ray) override;
    void Update() override;
    void Render() override;
    void ResetState() override;
    // The mouse-over flag; a disabled icon keeps its flag.
    void SetSelected(bool on) override;
    void Enable() override;
    // ---- Container operations: an icon answers for itself; its children are not searched.
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    // ---- Icon operations
    virtual void Press();
    virtual void Release();
    // Pressed, and the pressed look stays after the mouse leaves.
    virtual void PressLatched();
    void Disable() override;
    // The centre of the bounds' face of maximum z, as stored.
    virtual vector3<float> GetBoundsCentre() const;
    bool IsEnabled() const override { return m_enabled; }
    virtual void MakeFocusable() { m_focusable = true; }
    // Nothing for an empty base; else the four textures are loaded again from the new base.
    virtual void SetTextureBase(const std::string& base);
    virtual void SetHover(bool on) { SetSelected(on); }
    // The material drawn: one stage over the texture.
    virtual void SetTexture(CTexture* texture);
    // The vertical size first.
    virtual void SetQuadScale(float y, float x);
    // The colour of every line on the icon.
    virtual void SetLinesColour(std::int32_t colour);
    virtual void SetTextureName(const char* name);
    virtual const std::string& GetTextureBase() const { return m_base; }

    // ---- Plain operations
    // The text of the parent's of that name is the icon's caption: each update the icon reaches
    // under the caption's drawn words, so a click on them is a click on the icon. Empty: none.
    void SetCaptionName(const std::string& name);
    bool IsHeld() const { return m_pressed; }
    bool IsLatched() const { return m_latched; }
    // The texture of a look and the one drawn now (tests, tools).
    CTexture* GetLookTexture(int look) const { return look >= 0 && look < 4 ? m_textures[static_cast<std::size_t>(look)].Get() : nullptr; }
    CTexture* GetShownTexture() const { return m_shown; }
    CShader* GetMaterial() const { return m_material.Get(); }
    const std::string& GetLookName(int look) const;

protected:
    void ShowLook(int look) { SetTexture(GetLookTexture(look)); }
    // The frame's placement: the 3D position, the quad there facing the camera, the plane.
    void FaceCamera();
    void SetBase(const char* base);
    void ReachUnderCaption();

    std::string m_hoverName;
    std::string m_pressedName;
    std::string m_disabledName;
    int m_hoverShown = 0;
    std::array<TRefPtr<CTexture>, 4> m_textures;
    TRefPtr<CShader> m_material;
    CTexture* m_shown = nullptr;  // held through m_textures
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    bool m_pressed = false;
    bool m_latched = false;
    bool m_focusable = false;
    std::unique_ptr<CDynamicObject> m_quad;
    std::string m_base;
    std::string m_captionName;
    float m_ownWidth = 0.0f;  // the width before it reached under its caption
};

// Two states: each press switches it on or off.
class PulsableIconBipolar : public PulsableIcon {
public:
    using PulsableIcon::PulsableIcon;

    // A hit of the bounds; the mouse-over flag is left alone and nothing is released.
    bool HitTest(const T_Ray& ray) override;
    void Press() override;
    // Off, showing the normal texture.
    void Release() override;
    virtual bool IsOn() const { return m_pressed; }

    // ---- The names the campaign interface uses
    void Toggle() { Press(); }
    void SetOff() { Release(); }
};

}  // namespace uInterface
