/*
 * Supplies the default metric for the text widgets and the switch that replaces it. GetTextMeasure
 * looks at the installed pointer on each call, so a change made by SetTextMeasure counts from the
 * next call and leaves sizes already measured as they are. Rasterise builds a temporary raster
 * just to read its sizes, while Extent asks the font cache.
 */
#include "Interface3D/TextMeasure.h"

#include <algorithm>

#include "Engine/Render/TextFont.h"
#include "Engine/Render/TextTexture.h"
#include "Engine/Render/Video.h"

namespace uInterface {

namespace {

class FontTextMeasure final : public TextMeasure {
public:
    TextRaster Rasterise(const std::string& text, int pixelSize, std::uint32_t colour, const char* face,
                         bool bold) override {
        // The rasteriser takes a signed byte of size.
        const auto size = static_cast<std::int8_t>(std::clamp(pixelSize, 1, 127));
        CFontRasterizer raster(text.c_str(), size, colour, face, nullptr, bold, false);
        TextRaster out;
        out.pixelWidth = raster.GetPixelWidth();
        out.pixelHeight = raster.GetPixelHeight();
        out.textureWidth = raster.GetTextureWidth();
        out.textureHeight = raster.GetTextureHeight();
        raster.Release();
        return out;
    }
    // The size argument is unused because the font already stands for one size. A null font
    // reports 0 by 0.
    void Extent(const std::string& text, S3D::TextFont* font, int, std::int32_t* width,
                std::int32_t* height) override {
        *width = *height = 0;
        if (!font) return;
        C_Video* video = C_Video::GetInstancePtr();
        const RECT r = S3D::TextFontManager::GetInstance()->GetTextExtent(video ? video->GetDevice() : nullptr,
                                                                          text.c_str(), font);
        *width = r.right - r.left;
        *height = r.bottom - r.top;
    }
};

FontTextMeasure g_fontMeasure;
TextMeasure* g_measure = nullptr;

}  // namespace

TextMeasure& GetTextMeasure() { return g_measure ? *g_measure : g_fontMeasure; }

// The installed object must outlive its use here, or be replaced by null first.
void SetTextMeasure(TextMeasure* measure) { g_measure = measure; }

}  // namespace uInterface
