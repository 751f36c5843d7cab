/*
 * Turns texture names into child quads laid out from the list's 2D position, and answers picks for
 * all of them as one component. The setters meet in AddImages, which creates the quads, places
 * them, takes them out of focus and refreshes positions and bounds. The container owns the quads
 * while m_images holds plain pointers to them, so both must change together. The first image is
 * the reference from which the step, the plane and the list's own 2D position are read.
 */
#include "Interface3D/ImageList.h"

#include <algorithm>

#include "Comun/Geometry.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/UICamera.h"
#include "Services/Log.h"

namespace uInterface {

namespace {

constexpr float kImageSize = 0.4f;
constexpr float kStepPerWidth = 1.5f;
constexpr float kWidthPerImage = 1.2f;
const char* const kDefaultImages[] = {"RawMaterial01", "RawMaterial02", "RawMaterial03", "RawMaterial04"};

}  // namespace

ImageList::ImageList(Composed* parent, const char* name, const std::vector<const char*>& names, float scale) : Composed(parent) {
    m_type = UI_TYPE_IMAGELIST;
    m_imageScale = scale;
    m_rowBreak = kDefaultRowBreak;
    SetName(name);
    m_width = 0.0f;
    m_height = 0.0f;
    m_relative = {0.0f, 0.0f};
    m_position3D = {0.0f, 0.0f, 0.0f};
    // SetImageNames lays the images out from this position and at m_imageScale, so both must be
    // set before it.
    if (parent) m_position2D = parent->GetPosition2D();
    SetImageNames(names);
    m_selected = 0;
}

// The images are children: the container deletes them.
ImageList::~ImageList() = default;

void ImageList::SizeImage(Imagen3D& image, float widthFactor) const {
    image.SetScaleKeepAspect(kImageSize * m_imageScale, widthFactor * m_imageScale);
}

Imagen3D* ImageList::MakeImage(const char* name) {
    auto* image = new Imagen3D(this, name, 1.0f, 1.0f);
    SizeImage(*image, kImageSize);
    m_images.push_back(image);
    return image;
}

// Image 0 takes the position itself, so the loop starts one step to the right. With a row break of
// 7 and a step of 0.6, image 7 lands at x0 + 4.2 and image 8 at x0, y0 - 0.6. The break matches a
// single index, so the second row takes all the rest.
void ImageList::PlaceImages(float step) {
    if (m_images.empty()) return;
    const float x0 = m_position2D.x, y0 = m_position2D.y;
    m_images.front()->SetPosition2D(x0, y0);
    float u = step, v = 0.0f;
    for (std::size_t i = 1; i < m_images.size(); ++i) {
        m_images[i]->SetPosition2D(x0 + u, y0 + v);
        if (static_cast<int>(i) == m_rowBreak) {
            u = 0.0f;
            v -= step;
        } else {
            u += step;
        }
    }
}

void ImageList::AddImages(const std::vector<const char*>& names) {
    if (names.empty()) {
        ClearImages();
        for (const char* name : kDefaultImages) MakeImage(name);
    } else {
        for (const char* name : names) {
            if (!name) {
                ZR_LOG(LOG_LEVEL_WARNING, "uInterface::ImageList::SetImageNames", "Lista de imagenes %s: nombre nulo ignorado", m_name.c_str());
                continue;
            }
            MakeImage(name);
        }
    }
    // A new list given nothing but null names is still empty here, with no first image to measure.
    if (m_images.empty()) return;
    PlaceImages(kStepPerWidth * m_images.front()->GetWidth());
    for (Imagen3D* image : m_images) image->ExcludeFromFocus();
    UpdatePosition3D();
    UpdateBoundingBox();
}

void ImageList::SetImageNames(const std::vector<const char*>& names) { AddImages(names); }

void ImageList::SetImageStrings(const std::vector<std::string>& names) {
    // These pointers borrow the strings' storage, so the names must stay unchanged until AddImages
    // returns.
    std::vector<const char*> pointers;
    pointers.reserve(names.size());
    for (const std::string& name : names) pointers.push_back(name.c_str());
    AddImages(pointers);
}

void ImageList::ReplaceImageNames(const std::vector<const char*>& names) {
    ClearImages();
    SetImageNames(names);
}

void ImageList::ReplaceImageStrings(const std::vector<std::string>& names) {
    ClearImages();
    SetImageStrings(names);
}

void ImageList::ClearImages() {
    for (Imagen3D* image : m_images) RemoveChild(image);
    // RemoveChild has deleted the quads, so the pointers still held here are stale and must go at
    // once.
    m_images.clear();
}

void ImageList::Relayout() {
    if (m_images.empty()) return;
    Imagen3D* first = m_images.front();
    // The first image is widened only to measure the step, 1.5 times the doubled width; the last
    // loop brings it back to size with the others.
    SizeImage(*first, 2.0f * kImageSize);
    PlaceImages(kStepPerWidth * first->GetWidth());
    for (Imagen3D* image : m_images) SizeImage(*image, kImageSize);
}

void ImageList::SetImageScale(float scale) {
    m_imageScale = scale;
    Relayout();
}

void ImageList::SetPosition2D(float x, float y) {
    m_position2D = {x, y};
    if (!m_images.empty()) PlaceImages(kStepPerWidth * m_images.front()->GetWorldWidth());
    UpdateBoundingBox();
    UpdatePosition3D();
}

float ImageList::GetWidth() const { return kWidthPerImage * static_cast<float>(m_images.size()); }

void ImageList::UpdateBoundingBox() {
    for (Imagen3D* image : m_images) image->UpdateBoundingBox();
    if (m_images.empty()) return;
    // The maximum-x corners from the last image, the minimum-x corners from the first.
    const T_BBox8& last = m_images.back()->GetBoundingBox();
    const T_BBox8& first = m_images.front()->GetBoundingBox();
    for (int i : {0, 1, 4, 5}) m_bounds.corner[i] = last.corner[i];
    for (int i : {2, 3, 6, 7}) m_bounds.corner[i] = first.corner[i];
}

// Tests the stored boxes in list order, so where images overlap the lower index wins, not the
// nearer one.
int ImageList::ImageUnder(const T_Ray& ray) {
    for (std::size_t i = 0; i < m_images.size(); ++i)
        if (RayBoxIntersection(m_images[i]->GetBoundingBox(), ray)) return static_cast<int>(i);
    return -1;
}

bool ImageList::HitTest(const T_Ray& ray) { return AcceptsMouse() && ImageUnder(ray) >= 0; }

Component* ImageList::GetComponentAt(const InterfaceInputEvent& event) {
    T_Ray ray;
    if (!PickRay(event.mouseX, event.mouseY, &ray)) return this;
    return GetComponentAtRay(ray);
}

// A miss keeps the earlier selection, and the list is returned either way, so the return value
// does not tell a hit from a miss. HitTest gives that answer without touching the selection.
Component* ImageList::GetComponentAtRay(const T_Ray& ray) {
    const int hit = ImageUnder(ray);
    if (hit >= 0) m_selected = hit;
    return this;
}

void ImageList::Render() {
    if (!m_visible) return;
    // 16 images are all drawn, but 17 draw just the first 14.
    const std::size_t count = m_images.size() > static_cast<std::size_t>(kDrawnAll) ? static_cast<std::size_t>(kDrawnWhenMore) : m_images.size();
    for (std::size_t i = 0; i < count; ++i) m_images[i]->Render();
}

void ImageList::Update() {
    UpdatePosition3D();
    UpdateBoundingBox();
    Composed::Update();
}

// The 2D position is read back from the first image, so the base class must apply the move first.
void ImageList::Translate(const vector3<float>& delta) {
    Composed::Translate(delta);
    UpdatePosition2D();
}

void ImageList::UpdatePosition3D() {
    Component::UpdatePosition3D();
    for (Imagen3D* image : m_images) image->UpdatePosition3D();
}

void ImageList::UpdatePosition2D() {
    m_position2D = m_images.empty() ? vector2<float>{0.0f, 0.0f} : m_images.front()->GetPosition2D();
}

const plane3<float>& ImageList::GetPlane() const { return m_images.empty() ? m_plane : m_images.front()->GetPlane(); }

// The first image converts the projected point to a 2D position, and SetPosition2D then carries
// the whole list there.
void ImageList::UpdateFromProjectedPosition() {
    if (m_images.empty()) return;
    Imagen3D* first = m_images.front();
    first->SetProjectedPosition2D(m_projected.x, m_projected.y);
    first->UpdateFromProjectedPosition();
    const vector2<float> p = first->GetPosition2D();
    SetPosition2D(p.x, p.y);
}

}  // namespace uInterface
