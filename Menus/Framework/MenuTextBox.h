// A multi-line text in a nine-piece frame: the text is kept as wide characters, wrapped at word
// ends to the box width and drawn a fixed 20 pixels per line; when the lines do not fit, the box
// makes a vertical scroll bar at its right edge. The chat history appends to it, so wrapping
// resumes from the end of the previous text instead of starting over.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class CMenuScroll;

class CMenuTextBox : public Element {
public:
    using Textures = std::vector<TRefPtr<CTexture>>;
    struct Point {
        float x = 0.0f, y = 0.0f;
    };
    enum Piece { kTopLeft, kLeft, kBottomLeft, kTopRight, kRight, kBottomRight, kTop, kBottom, kCentre, kPieces };

    static constexpr int kLineStep = 20;
    // The most characters a text keeps.
    static constexpr std::size_t kMaxCharacters = 19999;
    static constexpr std::uint32_t kDefaultColour = 0xFFFFF1C5u;

    // The nine frame textures (in Piece order), then the scroll bar's eight; the insets place the
    // bar inside the frame (fractions of the screen).
    CMenuTextBox(const Textures& seventeen, const std::string& text, float x, float y, float width, float height,
                 float topInset, float bottomInset, float rightInset);
    ~CMenuTextBox() override;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    // Presses on the bar (the left button went down this frame).
    bool OnClick(float x, float y) override;
    // A text box stays where it was built.
    void ScrollBy(float) override {}

    virtual int GetFontSize();
    virtual MenuFont CreateFont();

    // Text in the game's single-byte code page.
    void SetText(const std::string& text);
    void SetWideText(const std::u16string& text);
    void AppendText(const std::string& text);
    // The lines joined, nothing between them.
    std::u16string GetWideText() const;
    void SetFontSize(int height);
    void SetTextColour(std::uint32_t argb) { m_colour = argb; }
    void SetScrollBarWidth(float width);
    // Wraps the text so that it already leaves room for a bar (only while there is none).
    void ReserveScrollBarSpace();
    void ScrollToEnd();
    bool IsScrollBarDragging() const;
    void DragScrollBar(float x, float y);

    const std::vector<std::u16string>& GetLines() const;
    const std::vector<Point>& GetLinePositions() const { return m_positions; }
    const std::vector<Point>& GetBasePositions() const { return m_basePositions; }
    // The text the lines were wrapped from (the "|n" breaks included).
    const std::u16string& GetSourceText() const { return m_source; }
    bool HasScrollBar() const { return m_hasScrollBar; }
    CMenuScroll* GetScrollBar() const { return m_scroll.get(); }
    int GetVisibleLines() const;
    const VideoRect& GetClipRect() const { return m_clip; }
    std::uint32_t GetTextColour() const { return m_colour; }
    const C_Sprite2D& GetPiece(Piece piece) const { return m_pieces[piece]; }
    S3D::TextFont* GetFont() const { return m_font.Get(); }

private:
    // One wrap of the source at one width. It remembers where the last token that reached the end
    // of the text began, so that an append can carry on from there with the same result as a
    // wrap from the start.
    struct Pass {
        float maximum = 0.0f;
        bool withBar = false;
        std::vector<std::u16string> lines;
        int visible = 0;
        int height = 0;
        bool overflowed = false;       // without the bar: stopped at the height test
        std::size_t overflowEnd = 0;   // the end of the token that overflowed
        bool valid = false;            // ran over the current source
        std::size_t sourceSize = 0;
        bool resumable = false;
        std::size_t resumeAt = 0, resumeLines = 0;
        std::u16string resumeLine;
        int resumeVisible = 0, resumeHeight = 0;
    };

    void Rewrap(bool resume);
    void RunPass(Pass& pass, float maximum, bool withBar, bool resume);
    // Runs a pass at a given width as the wrap does: an overflow without the bar makes the bar.
    void WrapAt(Pass& pass, float maximum, bool resume);
    void CreateScrollBar(bool resume);
    void ApplyScrollBarWidth(bool resume);
    void Show(const Pass& pass);
    void ScrollLines();
    void Invalidate();
    int Measure(const std::u16string& text);
    float RightEdge() const;
    float PixelWidth() const { return float(ViewportW()); }

    Textures m_frameTextures;
    Textures m_scrollTextures;
    const Pass* m_shown = nullptr;
    std::vector<Point> m_basePositions;
    std::vector<Point> m_positions;
    C_Sprite2D m_pieces[kPieces];
    std::unique_ptr<CMenuScroll> m_scroll;
    MenuFont m_font;
    float m_width = 0.0f, m_height = 0.0f;
    float m_scrollBarWidth = -1.0f;
    float m_topInset = 0.0f, m_bottomInset = 0.0f, m_rightInset = 0.0f;
    bool m_hasScrollBar = false;
    VideoRect m_clip;
    std::uint32_t m_colour = kDefaultColour;
    bool m_hovered = false;

    std::u16string m_source;
    Pass m_narrow;    // the box width without a bar
    Pass m_barPass;   // the width left beside a new bar
    Pass m_widthPass; // the width left beside a bar of a set width
    Pass m_reserved;  // the width of ReserveScrollBarSpace
    std::string m_measureScratch;
};

}  // namespace GameMenu
