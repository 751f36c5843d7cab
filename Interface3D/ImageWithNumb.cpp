/*
 * Keeps two text copies of one number aligned with the image quad they belong to. The constructor
 * stores just the values; Build makes the quad and then the texts, whose place depends on the
 * quad's width, and SetNumber replaces the texts alone. Each update places the texts again from
 * the image's position and bounds.
 */
#include "Interface3D/ImageWithNumb.h"

#include <cstdio>

#include "Engine/Scene/DynamicObject.h"

namespace uInterface {

namespace {

constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kWhite = 16777215;

}  // namespace

ImageWithNumb::ImageWithNumb(Composed* parent, const char* name, float value, std::uint32_t data,
                             std::int32_t number, bool centred)
    : Imagen3D(parent, name, 1.0f, 1.0f, DeferQuad{}), m_number(number), m_value(value), m_data(data),
      m_centred(centred) {}

ImageWithNumb::~ImageWithNumb() = default;

// kNoNumber ignores the format. For 42, the format of Build gives four spaces and the digits,
// while that of SetNumber gives one space, the digits and three more spaces.
void ImageWithNumb::MakeTexts(const char* format) {
    char text[32];
    if (m_number == kNoNumber)
        std::snprintf(text, sizeof text, "%s", "   --");
    else
        std::snprintf(text, sizeof text, format, m_number);
    m_light.reset();
    m_dark.reset();
    m_dark = std::make_unique<Text3D>(nullptr, "ImageNumber", text, 0, kBlack, TEXT_JUSTIFY_LEFT, true);
    m_dark->SetPosition2D(m_position2D.x + 0.05f - GetWidth() / 2.0f, m_position2D.y);
    m_light = std::make_unique<Text3D>(nullptr, "ImageNumber", text, 0, kWhite, TEXT_JUSTIFY_LEFT, true);
    const vector2<float> d = m_dark->GetPosition2D();
    m_light->SetPosition2D(d.x + 0.01f, d.y - 0.01f);
}

void ImageWithNumb::Build() {
    CreateQuad();
    SetScaleKeepAspect(1.4f, 1.4f);
    MakeTexts(" %5d");
    UpdateBoundingBox();
}

void ImageWithNumb::SetNumber(std::int32_t number) {
    m_light.reset();
    m_dark.reset();
    m_number = number;
    MakeTexts(" %d   ");
}

void ImageWithNumb::UpdatePosition3D() {
    if (m_image) Imagen3D::UpdatePosition3D();
    if (!m_dark || !m_light) return;
    // With an image 1.4 wide and a text measuring 0.6, the offset is 0.2 - 0.7 = -0.5 when centred
    // and -0.7 + 0.12 = -0.58 otherwise.
    const float offset = m_centred ? m_dark->GetBoxWidth() * 0.33333334f - GetBoxWidth() / 2.0f
                                   : -GetBoxWidth() / 2.0f + m_dark->GetWidth() * 0.2f;
    m_dark->SetPosition2D(m_position2D.x + offset, m_position2D.y);
    m_dark->UpdatePosition3D();
    const vector2<float> d = m_dark->GetPosition2D();
    m_light->SetPosition2D(d.x + 0.02f, d.y - 0.02f);
    m_light->UpdatePosition3D();
}

void ImageWithNumb::SetPosition2D(float x, float y) {
    m_position2D = {x, y};
    if (m_image) Imagen3D::UpdatePosition3D();
    // Both texts go to the image's own point here; their offsets come back with the next
    // UpdatePosition3D.
    for (Text3D* text : {m_dark.get(), m_light.get()})
        if (text) text->SetPosition3D(m_position3D.x, m_position3D.y, m_position3D.z);
}

void ImageWithNumb::Update() {
    // SetDepth keeps the plane half a unit nearer than asked: ask for the image's plane.
    for (Text3D* text : {m_dark.get(), m_light.get()})
        if (text) text->SetDepth(m_depth + 0.5f);
    Imagen3D::Update();
    if (m_dark) m_dark->Update();
    if (m_light) m_light->Update();
    // With a quad in place, Imagen3D::Update has already placed the texts through the virtual
    // call, but before it refreshed the bounds, so they are placed again by the new width.
    UpdatePosition3D();
}

void ImageWithNumb::Render() {
    Imagen3D::Render();
    if (m_light) m_light->Render();
    if (m_dark) m_dark->Render();
}

}  // namespace uInterface
