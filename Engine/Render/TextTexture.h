// Labels turned once into textures: CTextTexture draws a one-line label in a face, point size,
// weight and colour into a shared off-screen bitmap and copies its lit pixels into a texture whose
// sides are the label's rounded up to powers of two; CFontRasterizer runs the same choice of size
// and measurement without making a texture. A face missing from the system may come from a font
// file of the data, which is then added for the process.
#pragma once

#include <cstdint>
#include <string>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"

class CFontRasterizer {
public:
    // colour: a Windows colour value (red in the low byte). fontFile: a game path or null.
    CFontRasterizer(const char* text, std::int8_t pointSize, std::uint32_t colour, const char* face,
                    const char* fontFile, bool bold, bool fit);
    virtual ~CFontRasterizer() = default;
    virtual void Release();

    const char* GetFace() const { return m_face; }
    float GetRelativeWidth() const { return m_relativeWidth; }
    float GetRelativeHeight() const { return m_relativeHeight; }
    std::int32_t GetPixelWidth() const { return m_pixelWidth; }
    std::int32_t GetPixelHeight() const { return m_pixelHeight; }
    std::int32_t GetTextureWidth() const { return m_textureWidth; }
    std::int32_t GetTextureHeight() const { return m_textureHeight; }
    // The point size the fit loop settled on.
    std::int8_t GetFinalPointSize() const { return m_finalPointSize; }
    const std::string& GetText() const { return m_text; }
    std::uint32_t GetColour() const { return m_colour; }

    // The smallest power of two of at least 2 that holds pixels, at most 1024.
    static std::int32_t TextureSide(std::int32_t pixels);

protected:
    struct Measure;
    CFontRasterizer() = default;
    void Copy(const char* text, std::int8_t pointSize, std::uint32_t colour, const char* face, const char* fontFile,
              bool bold);
    // The fit loop; false when a font could not be made (logged).
    bool ChooseSize(void* dc, bool fit, std::int32_t widthLimit);
    void SetSizes(std::int32_t width, std::int32_t height);

    char m_face[32] = {};
    std::string m_fontFile;
    float m_relativeWidth = 0.0f;
    float m_relativeHeight = 0.0f;
    std::int32_t m_pixelWidth = 0;
    std::int32_t m_pixelHeight = 0;
    std::string m_text;
    std::uint32_t m_colour = 0;
    std::int8_t m_pointSize = 0;
    std::int8_t m_finalPointSize = 0;
    bool m_bold = false;
    std::int32_t m_textureWidth = 0;
    std::int32_t m_textureHeight = 0;
    std::uint16_t m_flags = 1;
};

class CTextTexture : public CFontRasterizer {
public:
    static constexpr std::int32_t kMaxSide = 1024;

    CTextTexture(const char* text, std::int8_t pointSize, std::uint32_t colour, const char* face,
                 const char* fontFile, bool bold, bool fit);
    ~CTextTexture() override;
    void Release() override;

    CTexture* GetTexture() const { return m_texture.Get(); }
    // Users of the shared bitmap (tests).
    static int GetSharedUsers();

private:
    TRefPtr<CTexture> m_texture;
    bool m_holdsShare = false;
};
