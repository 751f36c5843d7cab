/*
 * Wraps a text into lines inside a nine-piece frame and adds a scroll bar when the lines no longer
 * fit. The capped source text is the master copy; each wrap width has its own pass, which stores
 * the lines and the point where an append can carry on. A new text or font invalidates the passes,
 * while an append resumes them. Show makes one pass the visible one and sets the unscrolled line
 * positions, and ScrollLines then shifts them by the bar's position. Mouse handling goes to the
 * bar and must be followed by ScrollLines, or the text stays where it was.
 */
#include "Menus/Framework/MenuTextBox.h"

#include <algorithm>

#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MouseRouting.h"
#include "Platform/Win32/CodePage.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

// 16 x 16 pixels on 1024 x 768, the same size as the scroll bar's parts.
constexpr float kCornerWidth = 1.0f / 64.0f;
constexpr float kCornerHeight = 1.0f / 48.0f;
// Lines fill the box up to this share of its height before the bar is needed.
constexpr float kFillShare = 0.95f;
// Two ordinary characters, a bar and an n, not an escape sequence.
const std::u16string kBreak = u"|n";

// A short list gives null textures; such a frame piece keeps its geometry but is skipped by Draw.
TRefPtr<CTexture> At(const CMenuTextBox::Textures& list, std::size_t i) {
    return i < list.size() ? list[i] : TRefPtr<CTexture>();
}

// Keeps the beginning of a text that is too long, whereas AppendText gives up the oldest part.
std::u16string Capped(std::u16string text) {
    if (text.size() > CMenuTextBox::kMaxCharacters) text.resize(CMenuTextBox::kMaxCharacters);
    return text;
}

std::u16string ToWide(const std::string& text) {
    // Only what can be kept is converted.
    const std::size_t n = std::min(text.size(), CMenuTextBox::kMaxCharacters);
    // Windows-1252 has one byte per character, so the byte limit is also the character limit.
    return Platform::Windows1252ToUtf16(std::string_view(text.data(), n));
}

// The next token from pos: up to and with a blank, up to the end, or up to a line feed. A lone
// line feed is the break "|n"; one that ends a longer token also starts the next token.
std::u16string NextToken(const std::u16string& text, std::size_t& pos) {
    std::u16string token;
    // The empty token marks the end of the text; RunPass leaves its loop on it.
    if (pos >= text.size()) return token;
    const std::size_t start = pos;
    while (pos < text.size()) {
        const char16_t c = text[pos++];
        if (c == u' ') break;
        if (c == u'\n') {
            if (pos - start == 1) return kBreak;
            // The line feed stays in this token and is then read again as a break: "ab\ncd" gives
            // "ab\n", "|n", "cd" and then the empty token.
            token.assign(text, start, pos - start);
            --pos;
            return token;
        }
    }
    token.assign(text, start, pos - start);
    return token;
}

// A piece with its texture at a whole-pixel size.
void InitPiece(C_Sprite2D& sprite, const TRefPtr<CTexture>& texture, float width, float height) {
    InitMenuSprite(sprite, texture, width, height, 0.0f, 0.0f);
    sprite.SetPixelWidth(int(width * float(ViewportW())));
    sprite.SetPixelHeight(int(height * float(ViewportH())));
}

// Where an append that overflows the limit may cut the old text: after at least `need`
// characters, preferably at a line break, else at a word end.
std::size_t CutPoint(const std::u16string& text, std::size_t need) {
    need = std::min(need, text.size());
    // Starts at 1 at the lowest, because the tests look at the character before p. The result is
    // never below `need`, which the caller relies on to get under the limit.
    for (std::size_t p = std::max<std::size_t>(need, 1); p <= text.size(); ++p) {
        if (text[p - 1] == u'\n') return p;
        // The cut falls after the marker and the blanks behind it: "one|ntwo three" with a need of
        // 3 is cut at 5 and leaves "two three".
        if (p >= 2 && text[p - 2] == u'|' && text[p - 1] == u'n') {
            while (p < text.size() && text[p] == u' ') ++p;
            return p;
        }
    }
    // Reached when no line break follows, so a break far away wins over a near blank. With no
    // blank either, the cut falls in the middle of a word.
    for (std::size_t p = std::max<std::size_t>(need, 1); p <= text.size(); ++p)
        if (text[p - 1] == u' ') return p;
    return need;
}

}  // namespace

CMenuTextBox::CMenuTextBox(const Textures& seventeen, const std::string& text, float x, float y, float width,
                           float height, float topInset, float bottomInset, float rightInset)
    : m_width(width), m_height(height), m_topInset(topInset), m_bottomInset(bottomInset), m_rightInset(rightInset) {
    // The list holds the frame pieces first and the scroll bar's eight textures after them.
    for (std::size_t i = 0; i < kPieces; ++i) m_frameTextures.push_back(At(seventeen, i));
    for (std::size_t i = 0; i < 8; ++i) m_scrollTextures.push_back(At(seventeen, kPieces + i));

    const float w = float(ViewportW()), h = float(ViewportH());
    m_clip.x = int(w * x);
    // The clip window is about 8 pixels shorter than the box at the top and at the bottom on a
    // 768-pixel-high screen, half a corner each.
    m_clip.y = int((y + 0.0104f) * h);
    m_clip.width = int(w * width);
    m_clip.height = int((height - 0.0208f) * h);

    const float edgeWidth = width - 2.0f * kCornerWidth;
    const float edgeHeight = height - 2.0f * kCornerHeight;
    C_Sprite2D* p = m_pieces;
    for (Piece corner : {kTopLeft, kTopRight, kBottomLeft, kBottomRight})
        InitPiece(p[corner], m_frameTextures[corner], kCornerWidth, kCornerHeight);
    InitPiece(p[kTop], m_frameTextures[kTop], edgeWidth, kCornerHeight);
    InitPiece(p[kBottom], m_frameTextures[kBottom], edgeWidth, kCornerHeight);
    InitPiece(p[kLeft], m_frameTextures[kLeft], kCornerWidth, edgeHeight);
    InitPiece(p[kRight], m_frameTextures[kRight], kCornerWidth, edgeHeight);
    // Takes its size from the top and left edges, so those must be set up first.
    InitPiece(p[kCentre], m_frameTextures[kCentre], p[kTop].GetFractionWidth(), p[kLeft].GetFractionHeight());
    // Each piece starts where its neighbour ends, in whole pixels, so that they touch.
    auto right = [](const C_Sprite2D& s) { return s.GetPixelX() + s.GetPixelWidth(); };
    auto below = [](const C_Sprite2D& s) { return s.GetPixelY() + s.GetPixelHeight(); };
    // Only this corner is placed by screen fractions. The rest follow in an order where each
    // neighbour already has its place: a corner at pixel 100 that is 16 wide puts the top edge at
    // 116. Placing each by its own fraction could leave gaps from rounding.
    p[kTopLeft].SetPosition(x, y);
    p[kTop].SetPixelPosition(right(p[kTopLeft]), p[kTopLeft].GetPixelY());
    p[kTopRight].SetPixelPosition(right(p[kTop]), p[kTopLeft].GetPixelY());
    p[kLeft].SetPixelPosition(p[kTopLeft].GetPixelX(), below(p[kTopLeft]));
    p[kRight].SetPixelPosition(p[kTopRight].GetPixelX(), below(p[kTopRight]));
    p[kBottomLeft].SetPixelPosition(p[kLeft].GetPixelX(), below(p[kLeft]));
    p[kBottom].SetPixelPosition(right(p[kBottomLeft]), p[kBottomLeft].GetPixelY());
    p[kBottomRight].SetPixelPosition(right(p[kBottom]), p[kBottom].GetPixelY());
    p[kCentre].SetPixelPosition(p[kTop].GetPixelX(), p[kLeft].GetPixelY());

    // The font must exist before SetText, which measures with it, and the pieces must be in place,
    // because a scroll bar is positioned from them.
    m_font = CreateFont();
    SetText(text);
    m_colour = kDefaultColour;
    m_active = false;
}

CMenuTextBox::~CMenuTextBox() {
    for (C_Sprite2D& piece : m_pieces) piece.Release();
}

// Multiplies before dividing to keep the integer precision: a height of 768 gives 13 and one of
// 1024 gives 18.
int CMenuTextBox::GetFontSize() { return BackBufferH() * 18 / 1024; }

MenuFont CMenuTextBox::CreateFont() { return Canvas().GetFont("Verdana", GetFontSize(), S3D::TEXTFONT_BOLD); }

const std::vector<std::u16string>& CMenuTextBox::GetLines() const {
    static const std::vector<std::u16string> kNone;
    return m_shown ? m_shown->lines : kNone;
}

int CMenuTextBox::GetVisibleLines() const { return m_shown ? m_shown->visible : 0; }

// Joins the wrapped lines, not the source. Break tokens are not kept in lines, so "ab\n\ncd" comes
// back as "ab\ncd"; rewrapping from this result would lose the empty line.
std::u16string CMenuTextBox::GetWideText() const {
    std::u16string joined;
    for (const std::u16string& line : GetLines()) joined += line;
    return joined;
}

void CMenuTextBox::SetText(const std::string& text) { SetWideText(ToWide(text)); }

void CMenuTextBox::SetWideText(const std::u16string& text) {
    // Capped works on its own copy, so the argument may be m_source itself, as in SetFontSize.
    m_source = Capped(text);
    Invalidate();
    Rewrap(false);
}

void CMenuTextBox::AppendText(const std::string& text) {
    std::u16string added = ToWide(text);
    if (m_source.size() + added.size() > kMaxCharacters) {
        // The history keeps its newest part; a quarter of the limit goes at once so that the
        // appends that follow carry on from the end again.
        const std::size_t over = m_source.size() + added.size() - kMaxCharacters;
        // The larger of the two amounts goes. If the limit were 1000, an old text of 990 with 30
        // added would be 20 over, yet at least 250 would be cut. When the old text is shorter than
        // that, it goes completely.
        const std::size_t cut = CutPoint(m_source, std::max(over, kMaxCharacters / 4));
        SetWideText(m_source.substr(cut) + added);
        return;
    }
    // The passes stay valid because the old text is still an unchanged prefix. Any other edit of
    // m_source must go through SetWideText.
    m_source += added;
    Rewrap(true);
}

void CMenuTextBox::SetFontSize(int height) {
    m_font = Canvas().GetFont("Verdana", height, S3D::TEXTFONT_BOLD);
    // Wrapped again from the source, so that "|n" breaks stay breaks.
    SetWideText(m_source);
}

void CMenuTextBox::Invalidate() {
    for (Pass* pass : {&m_narrow, &m_barPass, &m_widthPass, &m_reserved}) pass->valid = false;
}

int CMenuTextBox::Measure(const std::u16string& text) {
    // The canvas measures narrow text, so the line is converted first, into a member that is used
    // again for the next call. An empty text measures -3.
    m_measureScratch = Platform::Utf16ToWindows1252(text);
    return Canvas().GetTextWidth(m_measureScratch.c_str(), m_font.Get());
}

float CMenuTextBox::RightEdge() const {
    const C_Sprite2D& corner = m_pieces[kTopRight];
    return corner.GetX() + corner.GetFractionWidth();
}

void CMenuTextBox::RunPass(Pass& pass, float maximum, bool withBar, bool resume) {
    const std::u16string& text = m_source;
    // Carrying on needs a pass made for the same width and bar state, with a saved resume point
    // and a source that has not shrunk. Otherwise the wrap starts from the beginning.
    resume = resume && pass.valid && pass.resumable && pass.maximum == maximum && pass.withBar == withBar &&
             pass.sourceSize <= text.size();
    pass.maximum = maximum;
    pass.withBar = withBar;
    pass.overflowed = false;
    std::size_t pos = 0;
    std::u16string line;
    if (resume) {
        pos = pass.resumeAt;
        pass.lines.resize(pass.resumeLines);
        line = pass.resumeLine;
        pass.visible = pass.resumeVisible;
        pass.height = pass.resumeHeight;
    } else {
        pass.lines.clear();
        pass.visible = 0;
        pass.height = 0;
    }
    pass.resumable = false;
    pass.valid = true;
    pass.sourceSize = text.size();
    const float screenH = float(ViewportH());
    const float threshold = screenH * m_height * kFillShare;
    const float insets = (m_topInset + m_bottomInset) * screenH;
    for (;;) {
        const std::size_t start = pos;
        std::u16string token = NextToken(text, pos);
        // Saves the state from before this token. After "ab cd", an appended "ef" resumes at 3 and
        // reads "cdef" as one word, instead of leaving "cd" and "ef" as separate tokens.
        if (!pass.resumable && pos >= text.size()) {
            // The first token that reaches the end: an append may extend it.
            pass.resumable = true;
            pass.resumeAt = start;
            pass.resumeLines = pass.lines.size();
            pass.resumeLine = line;
            pass.resumeVisible = pass.visible;
            pass.resumeHeight = pass.height;
        }
        const bool isBreak = token.find(kBreak) != std::u16string::npos;
        // A token that does not fit moves whole to the next line. One wider than the maximum is
        // not split.
        if (!isBreak && float(Measure(token) + Measure(line)) <= maximum) {
            line += token;
        } else {
            // visible stays 0 while the lines still fit. With a bar, the first line too many fixes
            // it at the number of lines stored so far, and the height is no longer counted.
            if (pass.visible == 0) {
                pass.height += kLineStep;
                if (insets + float(pass.height) > threshold) {
                    if (!withBar) {
                        pass.overflowed = true;
                        pass.overflowEnd = pos;
                        // Stopped short of the end: nothing to carry on from.
                        if (pos < text.size()) pass.resumable = false;
                        return;
                    }
                    pass.visible = int(pass.lines.size());
                }
            }
            pass.lines.push_back(std::move(line));
            line = isBreak ? std::u16string() : token;
        }
        if (token.empty()) break;
    }
    // The line still being built is stored here, so an empty text gives one empty line.
    pass.lines.push_back(std::move(line));
}

void CMenuTextBox::WrapAt(Pass& pass, float maximum, bool resume) {
    // With a bar the pass never reports an overflow, so the branch below is taken only while there
    // is none.
    RunPass(pass, maximum, m_hasScrollBar, resume);
    if (pass.overflowed) {
        CreateScrollBar(resume);
        return;
    }
    Show(pass);
}

void CMenuTextBox::Rewrap(bool resume) {
    const bool hadBar = m_hasScrollBar;
    // Each rewrap first tries the full width without a bar. The old bar object may live on after
    // this, which is why other methods test both this flag and m_scroll.
    m_hasScrollBar = false;
    // One corner width less than the box, as Show starts the lines half a corner in.
    const float narrow = (m_width - kCornerWidth) * PixelWidth();
    // A text that needed the bar still needs it when its overflow lay before the old end.
    const bool stillOverflows = resume && hadBar && m_narrow.valid && m_narrow.overflowed &&
                                m_narrow.maximum == narrow && m_narrow.overflowEnd < m_narrow.sourceSize;
    if (stillOverflows) {
        m_narrow.sourceSize = m_source.size();
        CreateScrollBar(resume);
        return;
    }
    WrapAt(m_narrow, narrow, resume);
}

void CMenuTextBox::CreateScrollBar(bool resume) {
    const float barX = m_pieces[kTopRight].GetX() - m_rightInset;
    const float barY = m_pieces[kTop].GetY() + m_topInset;
    const float length = m_height - m_topInset - m_bottomInset;
    // Must be set before the width is applied below: WrapAt reads it, and with false an overflow
    // there would call this method again without end.
    m_hasScrollBar = true;
    RunPass(m_barPass, (m_width - 2.0f * kCornerWidth - m_rightInset) * PixelWidth(), true, resume);
    Show(m_barPass);
    // Two positions per hidden line, since ScrollLines moves half a line per position: 30 lines
    // with 10 visible give 40.
    const int maximum = 2 * (int(m_barPass.lines.size()) - m_barPass.visible);
    // The old bar is destroyed along with its position and any drag in progress, so the wheel has
    // to be enabled again.
    m_scroll = std::make_unique<CMenuScroll>(m_scrollTextures, maximum, barX, barY, length);
    m_scroll->EnableWheel();
    // -1 means that no width was set; a width given before the bar exists is remembered and takes
    // effect here.
    if (m_scrollBarWidth != -1.0f) ApplyScrollBarWidth(resume);
}

void CMenuTextBox::SetScrollBarWidth(float width) {
    m_scrollBarWidth = width;
    ApplyScrollBarWidth(false);
}

void CMenuTextBox::ApplyScrollBarWidth(bool resume) {
    if (!m_scroll) return;
    const float w = m_scrollBarWidth;
    m_scroll->SetSize(w, m_height - m_topInset - m_bottomInset);
    m_scroll->SetPosition(RightEdge() - m_rightInset - w, m_pieces[kTop].GetY() + m_topInset);
    const float maximum = (RightEdge() - m_rightInset - 2.0f * w - m_pieces[kTopLeft].GetX()) * PixelWidth();
    WrapAt(m_widthPass, maximum, resume);
    // The lines follow the bar where it stands.
    if (m_hasScrollBar) ScrollLines();
}

void CMenuTextBox::ReserveScrollBarSpace() {
    if (m_scroll) return;
    const float w = m_scrollBarWidth == -1.0f ? kCornerWidth : m_scrollBarWidth;
    const float maximum = (RightEdge() - m_rightInset - 2.0f * w - m_pieces[kTopLeft].GetX()) * PixelWidth();
    // Has its own pass, so m_narrow keeps its state. The reserved space lasts until the text
    // changes, because Rewrap goes back to the full width.
    WrapAt(m_reserved, maximum, false);
}

void CMenuTextBox::Show(const Pass& pass) {
    // Points into the box's own pass rather than copying it. After a pass is run again, Show must
    // follow so that the positions match its lines.
    m_shown = &pass;
    const C_Sprite2D& corner = m_pieces[kTopLeft];
    const float x = float(corner.GetPixelX() + corner.GetPixelWidth() / 2);
    const std::size_t n = pass.lines.size();
    m_basePositions.resize(n);
    for (std::size_t i = 0; i < n; ++i) m_basePositions[i] = Point{x, float(m_clip.y + kLineStep * int(i))};
    // Puts the lines back at the top; a scrolled box needs ScrollLines afterwards.
    m_positions = m_basePositions;
}

void CMenuTextBox::ScrollLines() {
    if (!m_scroll || m_positions.size() < 2) return;
    const int half = int((m_basePositions[1].y - m_basePositions[0].y) * 0.5f);
    const float shift = float(half * m_scroll->GetPosition());
    for (std::size_t i = 0; i < m_positions.size(); ++i) m_positions[i].y = m_basePositions[i].y - shift;
}

void CMenuTextBox::ScrollToEnd() {
    if (!m_hasScrollBar || !m_scroll) return;
    m_scroll->SetPosition(m_scroll->GetCount() - 1);
    ScrollLines();
}

bool CMenuTextBox::IsScrollBarDragging() const { return m_hasScrollBar && m_scroll && m_scroll->IsDragging(); }

void CMenuTextBox::DragScrollBar(float x, float y) {
    if (!m_hasScrollBar || !m_scroll) return;
    m_scroll->Update(x, y);
    ScrollLines();
}

void CMenuTextBox::Draw() {
    IMenuCanvas& canvas = Canvas();
    for (C_Sprite2D& piece : m_pieces) {
        if (piece.GetTexture()) canvas.DrawSprite(piece, nullptr);
    }
    const std::vector<std::u16string>& lines = GetLines();
    if (m_hasScrollBar) {
        canvas.SetScissor(m_clip.x, m_clip.y, m_clip.width, m_clip.height);
        // Lines wholly outside the window would be cut away by the scissor anyway.
        const float reach = float(std::max(kLineStep, m_font ? m_font->GetHeight() : 0) * 2);
        const float top = float(m_clip.y) - reach, bottom = float(m_clip.y + m_clip.height);
        for (std::size_t i = 0; i < lines.size() && i < m_positions.size(); ++i) {
            const Point& at = m_positions[i];
            // A position is the top of its line, so a line starting above the window can still
            // reach into it, while one starting below the bottom cannot.
            if (at.y < top || at.y > bottom) continue;
            canvas.DrawWideText(lines[i].c_str(), at.x, at.y, m_colour, m_font.Get());
        }
        // Switched off before the bar is drawn, or the bar would be clipped to the text window
        // too.
        canvas.DisableScissor();
        if (m_scroll) m_scroll->Draw();
        return;
    }
    for (std::size_t i = 0; i < lines.size() && i < m_positions.size(); ++i)
        canvas.DrawWideText(lines[i].c_str(), m_positions[i].x, m_positions[i].y, m_colour, m_font.Get());
}

bool CMenuTextBox::OnMouseMove(float x, float y) {
    bool inside = false;
    for (const C_Sprite2D& piece : m_pieces) inside = inside || piece.IsInside(int(x), int(y));
    if (!m_hasScrollBar || !m_scroll) return inside;
    MenuMouse& mouse = GetMenuMouse();
    if (inside && !m_hovered) {
        // A wheel turned before the pointer came in does not scroll this box.
        m_hovered = true;
        mouse.wheel = 0;
    }
    if (inside) {
        if (m_scroll->OnWheel(mouse.wheel)) {
            ScrollLines();
            UpdateGameTimer();
            return true;
        }
    } else {
        // Leaving the box arms the wheel reset again for the next entry.
        m_hovered = false;
    }
    // The bar's hover pictures follow the pointer even inside the frame.
    const bool overBar = m_scroll->OnMouseMove(x, y);
    return inside || overBar;
}

bool CMenuTextBox::OnClick(float x, float y) {
    // Acts on the frame in which the button goes down, not on its release, so that a drag can
    // start.
    if (!m_hasScrollBar || !m_scroll || !GetMenuMouse().leftDown) return false;
    if (!m_scroll->OnPress(x, y)) return false;
    // The press may already have moved the bar, so the lines follow at once.
    ScrollLines();
    UpdateGameTimer();
    return true;
}

bool MouseToDraggableElement(CMenuTextBox* textBox) {
    if (!textBox) return false;
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    // A running drag comes first and does not test the pointer against the box, so it carries on
    // when the pointer slips off. This has to be called every frame, since DragScrollBar also lets
    // the bar end its press.
    if (textBox->IsScrollBarDragging()) {
        textBox->DragScrollBar(x, y);
        UpdateGameTimer();
        return true;
    }
    // The box's press advances the clock itself.
    return GetMenuMouse().leftDown && textBox->OnClick(x, y);
}

}  // namespace GameMenu
