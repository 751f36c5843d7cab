#include "Interface3D/Text3D.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "Comun/Geometry.h"
#include "Comun/Texto.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/Composed.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/UIObjectManager.h"

namespace uInterface {

namespace {

// Engine corner order (maximum corner first): (min x, max y, min z) is the quad's top-left.
constexpr int kTopLeftCorner = 2;
// Texts are measured as if seen at this depth, whatever their own.
constexpr float kMeasureDepth = 25.0f;
// Points to pixels at the reference surface height of 768 rows.
constexpr float kPointsToPixels = 1.4557563f;
constexpr float kReferenceHeight = 0.0013020834f;  // 1 / 768

// Device colour (opaque 0xAARRGGBB) of a Windows colour value 0x00BBGGRR.
std::uint32_t DeviceColour(std::uint32_t c) {
    return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

void ReplaceLineMarks(std::string& text) {
    std::size_t at = 0;
    while ((at = text.find("|n", at)) != std::string::npos) {
        text.replace(at, 2, 1, '\n');
        ++at;
    }
}

// The pixel of a world point in the viewport, through the screen fraction of its projection.
bool ViewportPixel(const vector3<float>& p, const VideoRect& viewport, float* x, float* y) {
    C_Camera* camera = CurrentCamera();
    if (!camera) return false;
    int w = 0, h = 0, px = 0, py = 0;
    ScreenSize(w, h);
    WorldToPixels(*camera, p, &px, &py);
    const float fx = static_cast<float>(px) / static_cast<float>(std::max(w, 1));
    const float fy = static_cast<float>(py) / static_cast<float>(std::max(h, 1));
    *x = static_cast<float>(viewport.width) * fx + static_cast<float>(viewport.x);
    *y = static_cast<float>(viewport.height) * fy + static_cast<float>(viewport.y);
    return true;
}

VideoRect CurrentViewport() {
    C_Video* video = C_Video::GetInstancePtr();
    VideoRect viewport = video ? video->GetViewport() : VideoRect{};
    if (viewport.width <= 0 || viewport.height <= 0) {
        int w = 0, h = 0;
        ScreenSize(w, h);
        viewport = {0, 0, w, h};
    }
    return viewport;
}

int CountWords(const std::string& line) {
    int words = 0;
    bool inWord = false;
    for (char c : line) {
        const bool blank = c == ' ';
        if (!blank && !inWord) ++words;
        inWord = !blank;
    }
    return words;
}

}  // namespace

Text3D::Text3D(Composed* parent, const char* name, const char* text, std::int32_t textId, std::int32_t sizeClass,
               std::uint32_t colour, std::int32_t justification, bool bold, const char* face, NoBuild)
    : Imagen3D(parent, name, 1.0f, 1.0f, DeferQuad{}) {
    m_acceptsMouse = false;
    StoreFace(face);
    m_fontSize = 10;
    m_width = m_height = 0.0f;
    m_textId = textId;
    m_sizeClass = sizeClass;
    m_colour = colour;
    m_justification = justification;
    m_bold = bold;
    m_type = UI_TYPE_TEXT3D;
    StoreText(text);
}

Text3D::Text3D(Composed* parent, const char* name, const char* text, std::int32_t sizeClass, std::uint32_t colour,
               std::int32_t justification, bool bold, const char* face)
    : Text3D(parent, name, text, -1, sizeClass, colour, justification, bold, face, NoBuild{}) {
    Initialise(m_text.c_str());
}

Text3D::Text3D(Composed* parent, const char* name, std::int32_t textId, std::int32_t sizeClass, std::uint32_t colour,
               std::int32_t justification, bool bold, const char* face)
    : Text3D(parent, name, "", textId, sizeClass, colour, justification, bold, face, NoBuild{}) {
    RebuildQuad();
}

Text3D::~Text3D() = default;

void Text3D::StoreText(const char* text) {
    if (!text) text = "";
    // A copy first: the text may be our own.
    std::string copy(text, strnlen(text, kMaxTextLength));
    m_text.swap(copy);
}

void Text3D::StoreFace(const char* face) {
    if (!face || !*face) face = "Arial";
    m_face.assign(face, strnlen(face, kMaxFaceLength));
}

void Text3D::SetWidth(float w) {
    if (m_textScale.x == 0.0f) return;
    const float factor = w / m_textScale.x;
    if (m_scale.x == factor) return;
    m_scale.x = factor;
    ApplyTextScale();
    UpdateBoundingBox();
}

void Text3D::SetPosition3D(float x, float y, float z) {
    if (!CurrentCamera()) return;
    Component::SetPosition3D(x, y, z);
}

void Text3D::SetPosition2D(float x, float y) {
    if (!CurrentCamera()) return;
    Component::SetPosition2D(x, y);
}

void Text3D::UpdatePosition3D() { Imagen3D::UpdatePosition3D(); }

void Text3D::UpdatePosition2D() {
    if (!CurrentCamera()) return;
    Component::UpdatePosition2D();
}

const T_BBox8& Text3D::GetBoundingBox() {
    UpdateBoundingBox();
    return m_bounds;
}

void Text3D::ScaleX(float f) {
    m_textScale.x *= f;
    ApplyTextScale();
    UpdateBoundingBox();
}

void Text3D::ApplyTextScale() {
    if (m_image) m_image->SetScale({m_textScale.x * m_scale.x, m_textScale.y * m_scale.y, 1.0f});
}

void Text3D::SaveBounds() { m_savedBounds = m_bounds; }

void Text3D::DropFont() { m_font = nullptr; }

void Text3D::StoreFormat(std::int32_t sizeClass, std::uint32_t colour, std::int32_t justification, bool bold,
                         const char* face) {
    if (bold != m_bold) DropFont();
    const std::string before = m_face;
    m_sizeClass = sizeClass;
    m_colour = colour & 0x00FFFFFFu;
    m_justification = justification;
    m_bold = bold;
    StoreFace(face);
    if (m_face != before) DropFont();
}

void Text3D::SetFormat(int /*ignored*/, std::int32_t sizeClass, std::uint32_t colour, std::int32_t justification,
                       bool bold, const char* face) {
    StoreFormat(sizeClass, colour, justification, bold, face);
    SetPosition3D(m_position3D.x, m_position3D.y, m_position3D.z);
    // The new format must show even when the text stays the same.
    if (m_textId == -1)
        SetText(m_text.c_str(), true);
    else
        RebuildQuad();
}

void Text3D::SetTextId(std::int32_t id) {
    if (id == m_textId) return;
    m_textId = id;
    m_hasRaster = false;
    m_raster = TextRaster{};
    RebuildQuad();
}

float Text3D::SizeClassHeight(std::int32_t sizeClass) {
    switch (sizeClass) {
        case 1: return 0.37f;
        case 2: return 0.41f;
        case 3: return 0.27f;
        default: return 0.33f;
    }
}

float Text3D::GetRowHeight() const {
    return m_fontSize != -1 ? static_cast<float>(m_fontSize) * kLineHeightPerPoint : SizeClassHeight(m_sizeClass);
}

float Text3D::GetPixelFontSize() const {
    int w = 0, h = 0;
    ScreenSize(w, h);
    // Without a font size the size class's row height gives the points.
    const float points = m_fontSize != -1 ? static_cast<float>(m_fontSize) : GetRowHeight() / kLineHeightPerPoint;
    return points * kPointsToPixels * static_cast<float>(h) * kReferenceHeight;
}

int Text3D::GetPixelHeight(float worldHeight) {
    C_Camera* camera = CurrentCamera();
    if (!m_image || !camera) return 5;
    // The position the text would have at the measuring depth; the text itself does not move.
    const vector3<float> local{m_position2D.x, m_position2D.y, camera->GetNearPlane() + kMeasureDepth - 0.5f};
    const vector3<float> top = CameraToWorld(*camera, local);
    const vector3<float> bottom = top + CameraDown(*camera) * worldHeight;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    WorldToPixels(*camera, top, &x0, &y0);
    WorldToPixels(*camera, bottom, &x1, &y1);
    // A camera not set up yet projects to nonsense: the text is then measured as at most a screen high.
    int w = 0, h = 0;
    ScreenSize(w, h);
    const long long rows = std::llabs(static_cast<long long>(y1) - static_cast<long long>(y0));
    return static_cast<int>(std::clamp<long long>(rows, 5, std::max(5, h)));
}

void Text3D::SetColour(std::uint32_t colour) {
    colour &= 0x00FFFFFFu;
    if (colour == m_colour) return;
    m_colour = colour;
    SetPosition3D(m_position3D.x, m_position3D.y, m_position3D.z);
    if (m_textId == -1)
        SetText(m_text.c_str(), true);
    else
        RebuildQuad();
}

void Text3D::SetFontSize(std::int32_t size) {
    if (size == m_fontSize) return;
    DropFont();
    m_fontSize = size;
    SetPosition3D(m_position3D.x, m_position3D.y, m_position3D.z);
    if (m_textId == -1)
        SetText(m_text.c_str(), true);
    else
        RebuildQuad();
}

void Text3D::SetFontFace(const char* face) {
    if (!face || !*face) face = "Arial";
    if (m_face.compare(0, std::string::npos, face, strnlen(face, kMaxFaceLength)) == 0) return;
    StoreFace(face);
    DropFont();  // the cached font is of the former face
    RebuildQuad();
}

void Text3D::Initialise(const char* text) {
    m_image = CUIObjectManager::GetInstance().CloneQuad();
    if (m_parent) {
        const vector2<float> p = m_parent->GetPosition2D();
        SetPosition2D(p.x, p.y);
    } else {
        SetPosition2D(0.0f, 0.0f);
    }
    UpdateBoundingBox();
    UpdateBoundingBox();
    SaveBounds();
    RebuildText(text);
}

void Text3D::RebuildQuad() {
    if (!m_image) m_image = CUIObjectManager::GetInstance().CloneQuad();
    UpdateBoundingBox();
    UpdateBoundingBox();
    SaveBounds();
    RebuildText(nullptr);
}

void Text3D::SetText(const char* text, bool always) {
    if (!text) text = "";
    if (!always && m_text.compare(0, std::string::npos, text, strnlen(text, kMaxTextLength)) == 0) return;
    RebuildText(text);
}

void Text3D::EnsureFont() {
    if (m_font) return;
    C_Video* video = C_Video::GetInstancePtr();
    IDirect3DDevice9* device = video ? video->GetDevice() : nullptr;
    if (!device) return;
    const auto pixels = static_cast<std::int32_t>(GetPixelFontSize());
    m_font = S3D::TextFontManager::GetInstance()->GetFont(device, m_face.c_str(), pixels,
                                                          m_bold ? S3D::TEXTFONT_BOLD : 0u);
}

void Text3D::RebuildText(const char* text) {
    m_hasRaster = false;
    m_raster = TextRaster{};
    if (text && *text) {
        StoreText(text);
    } else if (m_textId >= 0) {
        const CTexto* texts = CTexto::GetInstancePtr();
        StoreText(texts ? texts->GetText(m_textId) : "");
    } else if (text) {
        // An empty text clears the old one (a cell emptied on a refill).
        StoreText("");
    }
    ReplaceLineMarks(m_text);
    EnsureFont();
    LayoutText();
    Rasterise();
}

void Text3D::Rasterise() {
    const float h = GetRowHeight();
    const float p = static_cast<float>(GetPixelHeight(h));
    m_raster = GetTextMeasure().Rasterise(m_text, static_cast<int>(GetPixelFontSize()), m_colour, m_face.c_str(),
                                          m_bold);
    m_hasRaster = true;
    m_texture = nullptr;
    m_scale = {1.0f, 1.0f, 1.0f};
    m_textScale = {static_cast<float>(m_raster.textureWidth) * h / p,
                   static_cast<float>(m_raster.textureHeight) * h / p, 1.0f};
    ApplyTextScale();
    UpdateBoundingBox();
    SaveBounds();
}

std::int32_t Text3D::MeasureTextWidth(const std::string& text) {
    EnsureFont();
    std::int32_t w = 0, h = 0;
    GetTextMeasure().Extent(text, m_font.Get(), static_cast<int>(GetPixelFontSize()), &w, &h);
    return w;
}

std::int32_t Text3D::GetTextPixelWidth() { return MeasureTextWidth(m_text); }

float Text3D::GetTextWidth() {
    if (m_raster.textureWidth <= 0) return 0.0f;
    return m_textScale.x * static_cast<float>(MeasureTextWidth(m_text)) / static_cast<float>(m_raster.textureWidth);
}

float Text3D::GetTextHeight() {
    if (m_raster.textureHeight <= 0) return 0.0f;
    EnsureFont();
    std::int32_t w = 0, h = 0;
    GetTextMeasure().Extent(m_text, m_font.Get(), static_cast<int>(GetPixelFontSize()), &w, &h);
    return m_textScale.y * static_cast<float>(h) / static_cast<float>(m_raster.textureHeight);
}

bool Text3D::ProjectedCorner(float* x, float* y) {
    if (!m_image) return false;
    const T_BBox8& box = m_image->GetWorldBBox();
    return ViewportPixel(box.corner[kTopLeftCorner], CurrentViewport(), x, y);
}

void Text3D::DrawScreenText(float x, float y) {
    if (!m_font) return;
    const float w = static_cast<float>(GetTextPixelWidth());
    if (m_justification == TEXT_JUSTIFY_RIGHT)
        x -= w;
    else if (m_justification == TEXT_JUSTIFY_CENTRE)
        x -= w / 2.0f;
    C_Video* video = C_Video::GetInstancePtr();
    S3D::TextFontManager::GetInstance()->DrawText(video ? video->GetDevice() : nullptr, m_text.c_str(), x, y,
                                                  DeviceColour(m_colour), m_font.Get());
}

void Text3D::Render() {
    if (!m_image || !m_visible) return;
    C_Video* video = C_Video::GetInstancePtr();
    IDirect3DDevice9* device = video ? video->GetDevice() : nullptr;
    if (!device) return;
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // The corner is placed in the viewport the caller had (a window draws its content through a
    // viewport of its own); the text is then drawn over the whole surface.
    float x = 0.0f, y = 0.0f;
    if (!ProjectedCorner(&x, &y)) return;
    const VideoRect saved = video->GetViewport();
    video->ResetViewport();
    DrawScreenText(x, y);
    video->SetViewportRect(saved.x, saved.y, saved.width, saved.height);
}

// ---- TextBox3D

TextBox3D::TextBox3D(Composed* parent, const char* name, std::int32_t textId, float width, float height,
                     std::int32_t fontSize, std::uint32_t colour, bool bold, const char* face)
    : Text3D(parent, name, "", textId, 0, colour, TEXT_JUSTIFY_LEFT, bold, face, NoBuild{}) {
    m_fontSize = fontSize;
    m_width = width;
    m_height = height;
    FinishBox(parent);
}

TextBox3D::TextBox3D(Composed* parent, const char* name, const char* text, float width, float height,
                     std::int32_t fontSize, std::uint32_t colour, bool bold, const char* face)
    : Text3D(parent, name, text, -1, 0, colour, TEXT_JUSTIFY_LEFT, bold, face, NoBuild{}) {
    m_fontSize = fontSize;
    m_width = width;
    m_height = height;
    FinishBox(parent);
}

void TextBox3D::FinishBox(Composed* parent) {
    m_acceptsMouse = true;
    m_type = UI_TYPE_TEXTBOX3D;
    // Placed before the first wrap: the box's width in pixels depends on where it lies.
    if (parent) {
        m_position2D = parent->GetPosition2D();
        m_depth = parent->GetDepth() - 0.5f;
    } else {
        m_depth = 25.0f;
    }
    UpdatePosition3D();
    RebuildQuad();
    if (m_image) m_image->SetPosition(m_position3D);
    UpdateBoundingBox();
}

void TextBox3D::RebuildQuad() {
    if (m_textId >= 0) {
        m_text.clear();
        m_source.clear();
        m_wrapped.clear();
    }
    Text3D::RebuildQuad();
}

void TextBox3D::LayoutText() {
    // A rebuild of the text already shown wraps its source again (a new size or face may change
    // the breaks); a new text becomes the source.
    if (m_text != m_wrapped) m_source = m_text;
    m_wrapWidth = GetAvailablePixelWidth();
    m_text = WrapWords(m_source, m_wrapWidth);
    m_wrapped = m_text;
    m_lineCount = static_cast<std::int32_t>(std::count(m_text.begin(), m_text.end(), '\n'));
}

std::int32_t TextBox3D::GetAvailablePixelWidth() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return 0;
    const VideoRect viewport = CurrentViewport();
    // Measured where an open window stands (depth 25), as the text heights are: a box built in a
    // window still at the default depth would otherwise wrap to a quarter of its width.
    const vector3<float> at =
        CameraToWorld(*camera, {m_position2D.x, m_position2D.y, camera->GetNearPlane() + kMeasureDepth});
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    ViewportPixel(at, viewport, &x0, &y0);
    ViewportPixel(at + CameraRight(*camera) * m_width, viewport, &x1, &y1);
    return static_cast<std::int32_t>(std::fabs(x1 - x0));
}

std::string TextBox3D::WrapWords(const std::string& text, std::int32_t widthPixels) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        // Each line of the source is wrapped by itself.
        const std::size_t end = text.find('\n', start);
        const std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            std::size_t k = i;
            while (k < paragraph.size() && paragraph[k] != ' ') ++k;
            std::size_t m = k;
            while (m < paragraph.size() && paragraph[m] == ' ') ++m;
            const std::string word = paragraph.substr(i, k - i);
            const std::string blanks = paragraph.substr(k, m - k);
            // A line that already holds a word breaks before the word that makes it too wide; the
            // blank stays at the end of the line it follows. A lone word is never broken.
            if (CountWords(line) > 0 && !word.empty() && MeasureTextWidth(line + word) > widthPixels) {
                out += line;
                out += '\n';
                line = word + blanks;
            } else {
                line += word;
                line += blanks;
            }
            i = m;
        }
        out += line;
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

void TextBox3D::PlaceTextBox() {
    C_Camera* camera = CurrentCamera();
    if (!camera) return;
    int w = 0, h = 0;
    ScreenSize(w, h);
    int left = 0, top = 0, right = 0, bottom = 0;
    WorldToPixels(*camera, m_position3D, &left, &top);
    WorldToPixels(*camera, m_position3D + CameraRight(*camera) * m_width + CameraDown(*camera) * m_height, &right,
                  &bottom);
    m_boxPosition = {static_cast<float>(left) / static_cast<float>(std::max(w, 1)),
                     static_cast<float>(top) / static_cast<float>(std::max(h, 1))};
    S3D::TextFontManager::GetInstance()->SetTextBox(left, top, right, bottom);
}

void TextBox3D::Render() {
    if (!m_image || !m_visible) return;
    // A box filled before its window's view was set up wrapped to another camera's width: it is
    // wrapped again to the width it is drawn at, so no line runs past the box.
    if (GetAvailablePixelWidth() != m_wrapWidth) RebuildText(nullptr);
    PlaceTextBox();
    Text3D::Render();
}

std::int32_t TextBox3D::GetTextPixelWidth() {
    T_Ray a, b;
    if (!PickRay(0, 0, &a) || !PickRay(0, m_raster.pixelHeight, &b)) return 0;
    vector3<float> pa, pb;
    if (!IntersectRayPlane(a, m_plane, &pa) || !IntersectRayPlane(b, m_plane, &pb)) return 0;
    return static_cast<std::int32_t>(Distance(pa, pb));
}

}  // namespace uInterface
