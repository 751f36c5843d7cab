// Text in the interface: a text given directly or taken from the text table by id, in a face,
// size, colour, weight and justification. The text is measured once into a raster size that
// gives the widget its quad (so it is laid out, measured and picked like an image) and is drawn
// every frame as screen text at the projected corner of that quad. TextBox3D is a text of fixed
// width that wraps its words into lines.
#pragma once

#include <cstdint>
#include <string>

#include "Comun/RefPtr.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/TextMeasure.h"

namespace S3D {
class TextFont;
}

namespace uInterface {

// Justification codes; any other value is left-aligned too.
enum : std::int32_t { TEXT_JUSTIFY_CENTRE = 0, TEXT_JUSTIFY_RIGHT = 1, TEXT_JUSTIFY_LEFT = 2 };

class Text3D : public Imagen3D {
public:
    // Longest face name kept (the face buffer holds 100 bytes with its terminator).
    static constexpr std::size_t kMaxFaceLength = 99;
    // Longest text kept; longer texts are cut.
    static constexpr std::size_t kMaxTextLength = 4095;
    // The world height of a text row per point of font size.
    static constexpr float kLineHeightPerPoint = 0.023575f;

    // colour: a Windows colour value 0x00BBGGRR. A null face is "Arial".
    Text3D(Composed* parent, const char* name, const char* text, std::int32_t sizeClass, std::uint32_t colour,
           std::int32_t justification, bool bold, const char* face = nullptr);
    // The text of the table's id.
    Text3D(Composed* parent, const char* name, std::int32_t textId, std::int32_t sizeClass, std::uint32_t colour,
           std::int32_t justification, bool bold, const char* face = nullptr);
    ~Text3D() override;

    // ---- Component operations
    void SetWidth(float w) override;
    void SetPosition3D(float x, float y, float z) override;
    void SetPosition2D(float x, float y) override;
    void UpdatePosition3D() override;
    void UpdatePosition2D() override;
    void Render() override;
    const T_BBox8& GetBoundingBox() override;
    void ScaleX(float f) override;

    // ---- Text operations
    virtual float GetTextScaleX() const { return m_textScale.x; }
    virtual std::int32_t GetTextId() const { return m_textId; }
    virtual std::int32_t GetSizeClass() const { return m_sizeClass; }
    virtual std::uint32_t GetColour() const { return m_colour; }
    virtual bool IsBold() const { return m_bold; }
    virtual void ReservedD() {}
    virtual void ReservedE() {}
    virtual const char* GetFontFace() const { return m_face.c_str(); }
    virtual std::int32_t GetJustification() const { return m_justification; }
    virtual void SetJustification(std::int32_t justification) { m_justification = justification; }
    // Stores the five values, moves to the own 3D position and rebuilds.
    virtual void SetFormat(int ignored, std::int32_t sizeClass, std::uint32_t colour, std::int32_t justification,
                           bool bold, const char* face);
    virtual void StoreFormat(std::int32_t sizeClass, std::uint32_t colour, std::int32_t justification, bool bold,
                             const char* face);
    virtual void SetTextId(std::int32_t id);
    // The whole pixel rows that a world height spans at depth 25; at least 5.
    virtual int GetPixelHeight(float worldHeight);
    // Rebuilds only when the colour changes (the alpha byte is not part of it).
    virtual void SetColour(std::uint32_t colour);
    virtual std::uint32_t GetTextColour() const { return m_colour; }
    virtual void SetSizeClass(std::int32_t sizeClass) { m_sizeClass = sizeClass; }
    // Points; -1 chooses the size class's row height.
    virtual void SetFontSize(std::int32_t size);
    virtual void SetFontFace(const char* face);
    virtual std::int32_t GetFontSize() const { return m_fontSize; }
    virtual void Initialise(const char* text);
    virtual void RebuildQuad();
    // Nothing for the current text unless always is set.
    virtual void SetText(const char* text, bool always);
    virtual void RebuildText() { RebuildText(nullptr); }
    virtual std::int32_t MeasureTextWidth(const std::string& text);
    virtual std::int32_t GetTextPixelWidth();
    virtual void SetTextMaterial(CTexture* texture) { SetMaterial(texture, nullptr); }

    // ---- Plain operations
    // The given text when not empty, else the text of the id when there is one, else the current
    // text; "|n" becomes a line break; then the raster, the quad's scale and the bounds.
    void RebuildText(const char* text);
    // The measured size of the shown text on the text's plane.
    float GetTextWidth();
    float GetTextHeight();
    // The row step of lists.
    float GetLineHeight() { return GetTextHeight() + 1.0f; }
    // The world height of a text row: the font size's, or the size class's when it is -1.
    float GetRowHeight() const;
    static float SizeClassHeight(std::int32_t sizeClass);
    // The font size in pixels for the rendering surface's height.
    float GetPixelFontSize() const;
    const std::string& GetText() const { return m_text; }
    const TextRaster& GetRaster() const { return m_raster; }
    bool HasRaster() const { return m_hasRaster; }
    const vector3<float>& GetTextScale() const { return m_textScale; }
    S3D::TextFont* GetFont() const { return m_font.Get(); }
    const T_BBox8& GetSavedBounds() const { return m_savedBounds; }
    // The screen-fraction position of a text box's drawing box.
    vector2<float> GetBoxPosition() const { return m_boxPosition; }

    // ---- The names the campaign interface uses
    void SetText(const char* text) { SetText(text, true); }
    void UpdateText() { RebuildText(nullptr); }
    void SetColor(std::uint32_t colour) { SetColour(colour); }
    std::uint32_t GetColor() const { return GetColour(); }
    void SetTextStyle(std::int32_t sizeClass, std::uint32_t colour, std::int32_t justification, bool bold,
                      const char* face) {
        SetFormat(0, sizeClass, colour, justification, bold, face);
    }
    void SetFont(const char* face) { SetFontFace(face); }

protected:
    // Everything but the first rebuild, for the subclasses that finish their own fields first.
    struct NoBuild {};
    Text3D(Composed* parent, const char* name, const char* text, std::int32_t textId, std::int32_t sizeClass,
           std::uint32_t colour, std::int32_t justification, bool bold, const char* face, NoBuild);
    // Makes the raster of the current text and gives the quad its scale.
    void Rasterise();
    void ApplyTextScale();
    void SaveBounds();
    void DropFont();
    // The font of the current size, face and weight (made on first use; may stay null).
    void EnsureFont();
    // The top-left corner of the quad as a pixel of the viewport; false without a quad or camera.
    bool ProjectedCorner(float* x, float* y);
    // Draws the text at the projected corner, after the justification.
    // At a pixel of the whole surface.
    void DrawScreenText(float x, float y);
    void StoreText(const char* text);
    void StoreFace(const char* face);
    // Between taking the source text and measuring it: a text box wraps its words here.
    virtual void LayoutText() {}

    std::int32_t m_textId = -1;
    std::string m_text;
    std::int32_t m_sizeClass = 0;
    std::int32_t m_fontSize = 10;
    std::uint32_t m_colour = 0;
    bool m_bold = false;
    std::int32_t m_justification = TEXT_JUSTIFY_LEFT;
    std::string m_face = "Arial";
    TextRaster m_raster;
    bool m_hasRaster = false;
    T_BBox8 m_savedBounds{};
    vector3<float> m_textScale{1.0f, 1.0f, 1.0f};
    TRefPtr<S3D::TextFont> m_font;
    vector2<float> m_boxPosition{-1.0f, -1.0f};
};

class TextBox3D : public Text3D {
public:
    TextBox3D(Composed* parent, const char* name, std::int32_t textId, float width, float height,
              std::int32_t fontSize, std::uint32_t colour, bool bold, const char* face = nullptr);
    TextBox3D(Composed* parent, const char* name, const char* text, float width, float height,
              std::int32_t fontSize, std::uint32_t colour, bool bold, const char* face = nullptr);

    void Render() override;
    void RebuildQuad() override;
    std::int32_t GetTextPixelWidth() override;

    // The number of line breaks in the wrapped text.
    std::int32_t GetLineCount() const { return m_lineCount; }
    // The box's width in pixels on the screen.
    std::int32_t GetAvailablePixelWidth();
    // Breaks text into lines no wider than widthPixels at its blanks; a single word wider than
    // that stays whole on its own line.
    std::string WrapWords(const std::string& text, std::int32_t widthPixels);

private:
    void LayoutText() override;
    void FinishBox(Composed* parent);
    // The box's drawing rectangle in pixels, from where its corners project.
    void PlaceTextBox();

    std::int32_t m_lineCount = 0;
    std::int32_t m_wrapWidth = -1;  // the pixel width of the last wrap
    std::string m_source;   // the text before wrapping
    std::string m_wrapped;  // what the last wrap made of it
};

}  // namespace uInterface
