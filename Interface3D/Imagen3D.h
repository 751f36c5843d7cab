// The textured quad: a copy of the interface quad with a texture of the window folder, a scale
// that is its size on its plane (x to the right, y downwards from the top-left corner) and a
// material built from the texture. It turns to face the camera every frame.
#pragma once

#include <memory>
#include <string>

#include "Comun/Matrix.h"
#include "Comun/RefPtr.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Interface3D/Component.h"

class C_Camera;

namespace uInterface {

class Imagen3D : public Component {
public:
    // The name is the texture's too; a scale of (1, 1) takes the texture's proportions.
    Imagen3D(Composed* parent, const char* name, float scaleX, float scaleY);
    ~Imagen3D() override;

    // ---- Component operations
    bool IsFocusable() const override { return m_focusable; }
    void UpdateBoundingBox() override;
    void ResizeHeight(int direction) override;
    void ResizeWidth(int direction) override;
    float GetHeight() const override;
    float GetWidth() const override;
    CDynamicObject* GetObject() const override { return m_image.get(); }
    void UpdatePosition3D() override;
    void Update() override;
    void Render() override;

    // ---- Image operations
    virtual void ExcludeFromFocus() { m_focusable = false; }
    virtual void PlaceByMatrix(const vector3<float>& point, const T_Matrix44& matrix);
    virtual void CreateQuad();
    // Height given; the width follows the texture's proportions times the factor.
    virtual void SetScaleKeepAspect(float height, float factor);
    // The vertical size first.
    virtual void SetScale(float y, float x);
    virtual void ScaleX(float f);
    virtual void ScaleY(float f);
    virtual void ScaleXY(float fx, float fy);
    virtual void SetMaterial(CTexture* texture, CPixelShader* pixelShader);
    // Nothing for the current name; else loads the texture, renames and rebuilds the material.
    virtual void SetImage(const char* name);
    virtual void LoadImage(const char* name);
    // Shows a texture made elsewhere (a render target), held counted; the name stays.
    void ShowTexture(const TRefPtr<CTexture>& texture) {
        m_texture = texture;
        SetMaterial(m_texture.Get(), nullptr);
    }
    // The stored bounds' extent along x (no refresh).
    virtual float GetBoxWidth() const;
    virtual float GetBoxHeight();

    // ---- Plain operations
    void SetScaleX(float x);
    vector2<float> GetCentre2D() const;
    vector3<float> GetRightEdgePoint() const;
    vector3<float> GetBottomEdgePoint() const;
    vector3<float> GetBottomRightPoint() const;
    // Replaces the quad with the model of the path (window texture folder); false, no quad left,
    // when the path yields no object.
    bool SetModel(const char* modelPath);
    const vector3<float>& GetScale() const { return m_scale; }
    CTexture* GetTexture() const { return m_texture.Get(); }
    CShader* GetMaterial() const { return m_material.Get(); }
    // The texture name the quad was built from.
    const std::string& GetImageName() const { return m_imageName; }

    // ---- The names the campaign interface uses
    void SetTexture(const char* name) { SetImage(name); }
    void SetSizeByAspect(float height, float factor = 1.0f) { SetScaleKeepAspect(height, factor); }
    float GetWidth3D() const { return m_scale.x; }
    void SetWidth3D(float width) { SetScaleX(width); }
    void ClearFocusable() { ExcludeFromFocus(); }
    bool LoadModel(const char* modelPath) { return SetModel(modelPath); }

protected:
    // For the subclasses that build their quad themselves: scale (width / 2, height / 2), no
    // name, no quad.
    struct NoQuad {};
    Imagen3D(Composed* parent, float width, float height, NoQuad);
    // Everything the public constructor does but the quad: the subclass builds its own (a virtual
    // call from the base constructor would not reach the subclass's CreateQuad).
    struct DeferQuad {};
    Imagen3D(Composed* parent, const char* name, float scaleX, float scaleY, DeferQuad);
    // The image quad takes the scale.
    void ApplyScale();
    // The texture of a name by the path rules (a dot keeps the name as the file name).
    void LoadTextureOf(const std::string& name, bool ddsRule);
    // Steps 2 to 5 of CreateQuad on the quad already in place.
    void FinishQuad();

    TRefPtr<CTexture> m_texture;
    TRefPtr<CShader> m_material;
    std::unique_ptr<CDynamicObject> m_image;
    vector3<float> m_scale{1.0f, 1.0f, 1.0f};
    bool m_focusable = true;
    std::string m_imageName;
};

}  // namespace uInterface
