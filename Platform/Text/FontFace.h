// The font machinery under the GDI- and D3DX-shaped text calls: the process's font files and
// faces through fontconfig, glyphs through FreeType. Text is the game's single-byte code page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// Font files of the process, the stand-in for AddFontResourceA / RemoveFontResourceA: a file
// added n times stays until it is removed n times. Answers the faces the file adds (0 when it is
// not a font file).
int AddFontFile(const char* path);
bool RemoveFontFile(const char* path);
// Whether a family of exactly this name (ignoring case) is available, without substitution.
bool HasFontFamily(const char* family);
// The substitution table: each face the game names and the free families that stand in for it,
// best first (fontconfig takes the first one installed).
struct FaceSubstitute {
    std::string face;
    std::vector<std::string> families;
};
const std::vector<FaceSubstitute>& FaceSubstitutes();
// Where font messages go (the substitute chosen for a missing face); stderr until one is set.
using FontMessageSink = void (*)(const char* text);
void SetFontMessageSink(FontMessageSink sink);

struct FontMetrics {
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 400;
    bool italic = false;
};

struct GlyphBitmap {
    int advance = 0;  // whole pixels
    int left = 0;     // from the pen to the bitmap's first column
    int top = 0;      // from the baseline up to the bitmap's first row
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;  // rows x width, 0..255
};

// One face at one size, weight and slant. Bold and italic are synthesised when the chosen file
// has neither.
class ScaledFont {
public:
    // height as the Windows font calls take it: negative is the character (em) height in pixels,
    // positive the cell height (ascent + descent), 0 a 12-pixel cell. Null when no face can be had.
    // Equal requests share one font while the set of installed fonts stays the same.
    static std::shared_ptr<ScaledFont> Create(const char* face, int height, int weight, bool italic);
    ~ScaledFont();
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;

    const FontMetrics& Metrics() const { return m_metrics; }
    const std::string& Face() const { return m_face; }
    const std::string& Family() const { return m_family; }  // the family actually used
    const std::string& File() const { return m_file; }

    // The glyph of a byte of the code page; control bytes and the undefined ones are empty.
    const GlyphBitmap& Glyph(unsigned char byte);
    int Advance(unsigned char byte) { return Glyph(byte).advance; }
    int MeasureWidth(const char* text, std::size_t count);

    // Draws a line with its top-left at (x, y) into 32-bit top-down pixels (pitch in pixels),
    // blending colour (0x00RRGGBB) over what is there by coverage; alpha bytes are left alone.
    void DrawLine(std::uint32_t* pixels, int width, int height, int pitch, int x, int y, const char* text,
                  std::size_t count, std::uint32_t colour);

private:
    ScaledFont() = default;
    static std::shared_ptr<ScaledFont> Make(const char* face, int height, int weight, bool italic);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    FontMetrics m_metrics;
    std::string m_face, m_family, m_file;
    std::array<std::unique_ptr<GlyphBitmap>, 256> m_glyphs;
};

// The Unicode code point of a code-page byte (0 for the undefined ones).
std::uint32_t CodePointOfByte(unsigned char byte);

}  // namespace Platform
