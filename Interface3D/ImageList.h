// A strip of textured quads made from a list of texture names, in at most two rows; a pick
// remembers which image it hit. Without names it shows the four raw material pictures.
#pragma once

#include <string>
#include <vector>

#include "Interface3D/Composed.h"

namespace uInterface {

class Imagen3D;

class ImageList : public Composed {
public:
    // The index of the last image of the first row as built.
    static constexpr int kDefaultRowBreak = 7;
    // Up to this many images are all drawn; beyond it only kDrawnWhenMore are.
    static constexpr int kDrawnAll = 16;
    static constexpr int kDrawnWhenMore = 14;

    ImageList(Composed* parent, const char* name, const std::vector<const char*>& names, float scale);
    ~ImageList() override;

    // ---- Component operations
    void SetPosition2D(float x, float y) override;
    // 1.2 per image.
    float GetWidth() const override;
    void UpdateBoundingBox() override;
    bool HitTest(const T_Ray& ray) override;
    void Render() override;
    void Update() override;
    void Translate(const vector3<float>& delta) override;
    void UpdatePosition3D() override;
    void UpdatePosition2D() override;
    const plane3<float>& GetPlane() const override;
    void UpdateFromProjectedPosition() override;
    // ---- Container operations: the list answers for its images, and stands for them.
    int GetChildCount() const override { return 0; }
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    // ---- List operations
    // Appends an image per name (null names are skipped, logged) and lays the list out; an
    // empty list shows the default four pictures.
    virtual void SetImageStrings(const std::vector<std::string>& names);
    virtual void SetImageNames(const std::vector<const char*>& names);
    // Lays the images out again at the current scale (the step taken from an image twice as wide).
    virtual void Relayout();
    virtual void ReplaceImageStrings(const std::vector<std::string>& names);
    virtual void ReplaceImageNames(const std::vector<const char*>& names);
    virtual int GetImageCount() const { return static_cast<int>(m_images.size()); }
    virtual float GetImageScale() const { return m_imageScale; }
    virtual void SetImageScale(float scale);
    // Deletes every image.
    virtual void ClearImages();

    int GetSelectedIndex() const { return m_selected; }
    int GetRowBreak() const { return m_rowBreak; }
    Imagen3D* GetImage(int i) const { return i >= 0 && i < GetImageCount() ? m_images[static_cast<std::size_t>(i)] : nullptr; }

private:
    void AddImages(const std::vector<const char*>& names);
    Imagen3D* MakeImage(const char* name);
    void SizeImage(Imagen3D& image, float widthFactor) const;
    // Image 0 at the list's position, the first row up to the row break, the rest one step lower.
    void PlaceImages(float step);
    // The index of the first image the ray hits, or -1.
    int ImageUnder(const T_Ray& ray);

    std::vector<Imagen3D*> m_images;
    float m_imageScale = 1.0f;
    int m_selected = 0;
    int m_rowBreak = kDefaultRowBreak;
};

}  // namespace uInterface
