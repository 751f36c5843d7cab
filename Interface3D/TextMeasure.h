// How the text widgets learn the size of a text: the raster a label would take (its pixel size
// and the power-of-two texture that holds it) and the rectangle the screen font draws it in. The
// default asks the font rasteriser and the font cache; tools and tests install a metric of their
// own so that layout does not depend on the faces a machine has.
#pragma once

#include <cstdint>
#include <string>

namespace S3D {
class TextFont;
}

namespace uInterface {

struct TextRaster {
    std::int32_t pixelWidth = 0;
    std::int32_t pixelHeight = 0;  // the glyph height the widgets lay out with
    std::int32_t textureWidth = 0;
    std::int32_t textureHeight = 0;
};

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // pixelSize: the font size in pixels; colour: a Windows colour value (red in the low byte).
    virtual TextRaster Rasterise(const std::string& text, int pixelSize, std::uint32_t colour, const char* face,
                                 bool bold) = 0;
    // The width and height in pixels of the text drawn in font (which may be null when no device
    // font could be made; pixelSize is the size it was asked for).
    virtual void Extent(const std::string& text, S3D::TextFont* font, int pixelSize, std::int32_t* width,
                        std::int32_t* height) = 0;
};

// The metric in use: the installed one, else the rasteriser and font cache.
TextMeasure& GetTextMeasure();
// Not owned; null puts the default back.
void SetTextMeasure(TextMeasure* measure);

}  // namespace uInterface
