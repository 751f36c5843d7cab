#include "tools/UiGallery/Gallery.h"

#include "Interface3D/Composed.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Imagen3D.h"

namespace uigallery {

namespace {

class WidgetGallery final : public Gallery {
public:
    void Open() override {
        m_root = std::make_unique<uInterface::Composed>(nullptr);
        auto* back = new uInterface::FillQuad(m_root.get(), "FondoVentana", 20.0f, 14.0f);
        back->SetPosition2D(-10.0f, 7.0f);
        auto* image = new uInterface::Imagen3D(m_root.get(), "Work In Progress", 4.0f, 4.0f);
        image->SetPosition2D(-2.0f, 2.0f);
    }
    bool IsSettled() const override { return true; }
    void Update() override { m_root->Update(); }
    void Render() override { m_root->Render(); }
    bool HandleMessage(UINT, WPARAM, LPARAM) override { return false; }

private:
    std::unique_ptr<uInterface::Composed> m_root;
};

}  // namespace

std::unique_ptr<Gallery> MakeGallery() { return std::make_unique<WidgetGallery>(); }

}  // namespace uigallery
