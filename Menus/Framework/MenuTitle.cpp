/*
 * Lays out, draws and scrolls a bar made of three sprites and a line of text. The left sprite is
 * the anchor: the constructor and SetPosition place it first, then JoinPieces sets the other two
 * from its pixel position. The text has its own pixel rectangle, computed from the requested
 * position and size. Scrolling moves the sprites themselves but leaves that rectangle alone,
 * adding up an offset that Draw applies to the text. Hover tests use the sprites, not the text
 * rectangle.
 */
#include "Menus/Framework/MenuTitle.h"

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuToolTip.h"

namespace GameMenu {

namespace {

// Sets a piece up with an exact pixel size: a fraction times the surface may round a pixel away.
void InitPiece(C_Sprite2D& piece, const TRefPtr<CTexture>& texture, int pixelWidth, int pixelHeight) {
    const float w = float(ViewportW()), h = float(ViewportH());
    InitMenuSprite(piece, texture, float(pixelWidth) / w, float(pixelHeight) / h, 0.0f, 0.0f);
    piece.SetPixelWidth(pixelWidth);
    piece.SetPixelHeight(pixelHeight);
}

// Sprites do not copy themselves: the picture (one more reference), texels, colours and the exact
// pixel rectangle are carried over.
void CopySprite(C_Sprite2D& to, const C_Sprite2D& from) {
    to.SetTexture(TRefPtr<CTexture>(from.GetTexture()));
    to.SetTextureCoords(from.GetULeft(), from.GetVTop(), from.GetURight(), from.GetVBottom());
    to.SetBlendMode(from.GetBlendMode());
    to.SetDiffuse(from.GetDiffuse());
    to.SetSpecular(from.GetSpecular());
    // The fractions go first and the pixel values after them, since a size or position given as a
    // fraction may land a pixel away from the source. The comparisons below correct just the
    // values that came out different.
    to.SetSize(from.GetFractionWidth(), from.GetFractionHeight(), SPRITE2D_SIZE_AS_GIVEN);
    to.SetPosition(from.GetX(), from.GetY());
    // Pieces placed by pixel keep their pixels; the others keep their fractions too.
    if (to.GetPixelX() != from.GetPixelX() || to.GetPixelY() != from.GetPixelY())
        to.SetPixelPosition(from.GetPixelX(), from.GetPixelY());
    if (to.GetPixelWidth() != from.GetPixelWidth()) to.SetPixelWidth(from.GetPixelWidth());
    if (to.GetPixelHeight() != from.GetPixelHeight()) to.SetPixelHeight(from.GetPixelHeight());
}

}  // namespace

// The sprites start out default-constructed here and are filled by the assignment, because they
// cannot be copied in an initialiser list.
CMenuTitle::CMenuTitle(const CMenuTitle& other) : Element(other) { *this = other; }

CMenuTitle& CMenuTitle::operator=(const CMenuTitle& other) {
    if (this == &other) return *this;
    Element::operator=(other);
    m_text = other.m_text;
    CopySprite(m_left, other.m_left);
    CopySprite(m_centre, other.m_centre);
    CopySprite(m_right, other.m_right);
    m_textRect = other.m_textRect;
    m_font = other.m_font;
    m_scrollOffset = other.m_scrollOffset;
    m_height = other.m_height;
    m_width = other.m_width;
    m_dimmed = other.m_dimmed;
    m_toolTipId = other.m_toolTipId;
    return *this;
}

CMenuTitle::CMenuTitle(TRefPtr<CTexture> left, TRefPtr<CTexture> centre, TRefPtr<CTexture> right,
                       const std::string& text, float x, float y, float width, float height, int toolTipId)
    : m_text(text), m_height(height), m_width(width), m_toolTipId(toolTipId) {
    // Reads m_width and m_height, so it relies on the initialiser list having set them.
    PlaceTextRect(x, y);
    const float w = float(ViewportW()), h = float(ViewportH());

    float position[2] = {x, y};
    float capWidth = kCapWidth, capHeight = height;
    SnapRectToPixels(position, &capWidth, &capHeight);
    InitMenuSprite(m_left, left, capWidth, capHeight, position[0], position[1]);

    // The height comes from the snapped cap, so all three pieces are equally tall. On a 1024 pixel
    // wide screen a width of 0.5 gives a centre of 1024 * (0.5 - 0.0625) = 448 pixels and a right
    // cap of 32. The width has to exceed two caps, 0.0625, for the centre to have any pixels.
    const int pixelHeight = int(h * capHeight);
    InitPiece(m_centre, centre, int(w * (width - 2.0f * kCapWidth)), pixelHeight);
    InitPiece(m_right, right, int(w * kCapWidth), pixelHeight);
    JoinPieces();

    m_font = GetMenuFont();
}

CMenuTitle::~CMenuTitle() = default;

// Turns screen fractions into whole pixels, dropping the remainder. With a 768 pixel high screen,
// y = 0 and a height of 0.0625, the bottom is 48 - 6 = 42.
void CMenuTitle::PlaceTextRect(float x, float y) {
    const float w = float(ViewportW()), h = float(ViewportH());
    m_textRect.left = LONG(w * x);
    m_textRect.top = LONG(h * y);
    m_textRect.right = LONG(float(m_textRect.left) + w * m_width);
    // The text sits 1/128 of the screen above the bar's bottom.
    m_textRect.bottom = LONG(float(m_textRect.top) + h * m_height - h / 128.0f);
}

// The centre has to be placed before the right piece, whose x is read from the centre's new
// position and width.
void CMenuTitle::JoinPieces() {
    m_centre.SetPixelPosition(m_left.GetPixelX() + m_left.GetPixelWidth(), m_left.GetPixelY());
    m_right.SetPixelPosition(m_centre.GetPixelX() + m_centre.GetPixelWidth(), m_left.GetPixelY());
}

bool CMenuTitle::IsOver(int x, int y) const {
    return m_left.IsInside(x, y) || m_centre.IsInside(x, y) || m_right.IsInside(x, y);
}

void CMenuTitle::Draw() {
    IMenuCanvas& canvas = Canvas();
    for (C_Sprite2D* piece : {&m_left, &m_centre, &m_right})
        if (piece->GetTexture()) canvas.DrawSprite(*piece, nullptr);

    // The offset is a fraction of the screen height, so it is scaled to pixels here; the stored
    // rectangle stays unshifted and the shift is never applied twice.
    const float shift = float(ViewportH()) * m_scrollOffset;
    RECT r = m_textRect;
    r.top = LONG(float(r.top) + shift);
    r.bottom = LONG(float(r.bottom) + shift);
    canvas.DrawTextInRect(r.left, r.top, r.right, r.bottom, m_text.c_str(), kTextShadow, m_font.Get(), true);
    // Drawn after the shadow and one pixel up and to the left, so the coloured text covers all but
    // the shadow's lower right edge.
    canvas.DrawTextInRect(r.left - 1, r.top - 1, r.right - 1, r.bottom - 1, m_text.c_str(),
                          m_dimmed ? kDimmedColour : kTitleColour, m_font.Get(), true);
}

bool CMenuTitle::OnMouseMove(float x, float y) {
    const bool inside = IsOver(int(x), int(y));
    if (m_toolTipId != 0) {
        // The instance can be null when its allocation failed. Show is called on each move inside,
        // since the tip measures its delay across repeated calls.
        if (CMenuToolTip* tip = CMenuToolTip::GetInstance()) {
            if (inside) {
                tip->Show(m_toolTipId, this);
            } else {
                tip->Hide(this);
            }
        }
    }
    return inside;
}

// Only the left piece moves by the fraction; the others keep their x and take over its resulting
// pixel row. Adding dy to each piece separately could round them to different rows.
void CMenuTitle::ScrollBy(float dy) {
    m_left.SetPosition(m_left.GetX(), m_left.GetY() + dy);
    m_centre.SetPixelPosition(m_centre.GetPixelX(), m_left.GetPixelY());
    m_right.SetPixelPosition(m_right.GetPixelX(), m_left.GetPixelY());
    m_scrollOffset += dy;
}

void CMenuTitle::SetPosition(float x, float y) {
    PlaceTextRect(x, y);
    m_left.SetPosition(x, y);
    JoinPieces();
}

// Adds up the sizes the pieces really have after rounding, which can differ slightly from the
// width passed to the constructor.
float CMenuTitle::GetWidth() const {
    return m_left.GetFractionWidth() + m_centre.GetFractionWidth() + m_right.GetFractionWidth();
}

float CMenuTitle::GetRightEdge() const { return m_right.GetX() + m_right.GetFractionWidth(); }

}  // namespace GameMenu
