// The buttons of a window. BasicButton3D is a part of the window's own frame model (the close and
// help buttons), kept by the window outside its children. Button3D is a textured 3D button of the
// window's bottom row, with normal, mouse-over and pressed looks. Neither runs an action: the
// interface's dispatcher calls the functors of their event slots.
#pragma once

#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Interface3D/Component.h"

class CTexture;

class CDynamicObject;

namespace uInterface {

class Window3D;

// Stage 0 of the first mesh's materials of the part (the plain one and the lit slots) takes the
// texture; the mesh gets materials of its own description, so that copies of a model keep theirs.
void PutOwnTextureOn(CDynamicObject* part, CTexture* texture);

enum : std::int32_t {
    BASIC_BUTTON_HELP = 2,
    BASIC_BUTTON_CLOSE = 3,
};

class BasicButton3D : public Component {
public:
    // Not one of the window's children: the window keeps and drives it.
    BasicButton3D(Window3D* window, const char* name, std::int32_t kind);
    ~BasicButton3D() override;

    void LoadResources() override;
    // The quad object's own ray test; the look follows the mouse.
    bool HitTest(const T_Ray& ray) override;
    void SetPosition3D(float, float, float) override {}
    void SetPosition2D(float, float) override {}
    void UpdatePosition2D() override {}
    void Update() override {}
    // Drawn whatever its visible flag (the window decides); nothing without a quad.
    void Render() override;
    void OnMouseUp(const InterfaceInputEvent& event) override;
    void OnMouseDown(const InterfaceInputEvent& event) override;
    CDynamicObject* GetObject() const override { return m_part; }
    const T_BBox8& GetBoundingBox() override;
    void UpdateBoundingBox() override;

    virtual void AttachModelPart();
    virtual void SetTexture(CTexture* texture);
    virtual void Unhighlight();

    CTexture* GetHighlightTexture() const { return m_highlight.Get(); }
    CTexture* GetNormalTexture() const { return m_normal.Get(); }
    CTexture* GetShownTexture() const { return m_shown; }

private:
    Window3D* m_window = nullptr;
    CDynamicObject* m_part = nullptr;  // belongs to the window's frame model
    TRefPtr<CTexture> m_highlight;
    TRefPtr<CTexture> m_normal;
    CTexture* m_shown = nullptr;
};

class Button3D : public Component {
public:
    static constexpr const char* kModel = "Marco Boton";

    // Registers with the window and takes its place on the window's bottom row.
    Button3D(Window3D* window, const char* name, const char* textureName, const std::vector<std::string>& toolTips);
    ~Button3D() override;

    bool HitTest(const T_Ray& ray) override;
    void SetDepth(float depth) override;
    void Update() override;
    // Drawn whatever its visible flag, with pass 2.
    void Render() override;

    virtual void LoadModelAndTextures();
    virtual float GetFixedValue() const { return 2.0f; }
    virtual void SetTexture(CTexture* texture);
    virtual void ClearEventFunctors();
    virtual void SetTextureName(const char* name);
    virtual const char* GetTextureName() const { return m_textureName.c_str(); }
    virtual void Press();
    virtual void Release();

    // From the pressed look back to the mouse-over look, pressed flag set; else nothing.
    void ResetLook();
    bool IsButtonPressed() const { return m_pressed; }
    bool IsMouseOverShown() const { return m_mouseOverShown != 0; }
    // 0 normal, 1 mouse-over, 2 pressed; -1 none.
    int GetShownLook() const { return m_shownLook; }
    const std::vector<TRefPtr<CTexture>>& GetTextures() const { return m_textures; }

private:
    void ShowLook(int look);

    std::string m_textureName;
    std::vector<TRefPtr<CTexture>> m_textures;  // normal, mouse-over, pressed
    int m_mouseOverShown = 0;
    bool m_pressed = false;
    int m_shownLook = -1;
};

}  // namespace uInterface
