// A window's caption plate: a row of small textured quads centred on the window's title span
// (between the "IniTitulo" and "FinTitulo" nodes of its top corners) with the caption text in
// front. The window lays it out again every frame.
#pragma once

#include <functional>
#include <vector>

#include "Interface3D/Composed.h"

namespace uInterface {

class Imagen3D;
class Window3D;

class Title3D : public Composed {
public:
    // The caption shows the text of the id.
    Title3D(Window3D* window, const char* name, std::int32_t textId);
    ~Title3D() override;

    // ---- Component and container operations
    void UpdateBoundingBox() override;
    const T_BBox8& GetBoundingBox() override;
    void LoadResources() override { BuildPlate(); }
    // Against the caption's bounds only.
    bool HitTest(const T_Ray& ray) override;
    // Ignores the point: lays the plate out between the window's title nodes.
    void SetPosition2D(float x, float y) override;
    void SetDepth(float depth) override;
    void UpdatePosition2D() override;
    void AddDepth(float d) override;
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    // ---- Title operations
    virtual void BuildPlate();
    // Deletes the plate pieces and the caption; the caption pointer is cleared too.
    virtual void DeletePlate();
    virtual Component* GetCaption() const { return m_caption; }
    // Takes the component (not a child of the title) as the new caption, owned from then on.
    virtual void SetCaption(Component* caption);
    virtual void PlaceCaption();

    const std::vector<Imagen3D*>& GetPieces() const { return m_pieces; }
    // The caption's measured width (a text's text width, any other component's width).
    float GetCaptionWidth() const;

private:
    Window3D* GetWindow() const;
    void LayOut();
    Component* Pick(const T_Ray& ray, const std::function<Component*(Composed&)>& ask);

    std::vector<Imagen3D*> m_pieces;  // children
    Component* m_caption = nullptr;  // a child
};

}  // namespace uInterface
