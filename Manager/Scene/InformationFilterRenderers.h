// The drawing of the map modes: one function per mode that writes the globe's territory colours,
// labels the territories near the camera, lays out the building icons or the territory
// information boxes. What reaches the screen goes through IInformationFilterCanvas, so tests read
// back what was drawn where.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Texture.h"
#include "Manager/Scene/InformationFilterAtlas.h"

class C_MANTerritory;
class IInformationFilterWorld;
template <class C>
class TSpecificFunctor;

// The screen the map modes draw on. The base class draws with the device; tests record.
class IInformationFilterCanvas {
public:
    virtual ~IInformationFilterCanvas() = default;
    // The glyph font at screen fractions: a height fraction, GLYPHFONT_ALIGN_* and the font's box.
    virtual void DrawGlyphText(float x, float y, float height, std::uint32_t colour, int align, bool box,
                               const std::string& text);
    // A picture of the interface folders, full size, with pack slot 36 selected; empty when it
    // does not load.
    virtual TRefPtr<CTexture> LoadTexture(const std::string& name);
    // The bold "Verdana" of that point size from the font cache; empty when it cannot be made.
    virtual TRefPtr<S3D::TextFont> LoadFont(int size);
    // A 2D sprite of a texture region at a screen fraction position: one texel per pixel when
    // width or height is 0, else that size in fractions. Created, drawn and released at once.
    virtual void DrawSprite(CTexture* texture, const infoatlas::Region& region, float x, float y, float width,
                            float height);
    // Text at pixels with a cached font.
    virtual void DrawFontText(S3D::TextFont* font, int size, float x, float y, std::uint32_t colour,
                              const std::string& text);
};

class CMANInformationFilterRenderers {
public:
    static constexpr float kLabelDistance = 8.0f;
    static constexpr int kInfoFontCount = 20;
    static constexpr int kIconKinds = 23;  // building kinds with an icon; 23..29 are monuments

    // One entry of the information boxes: the territory, its screen position as fractions and
    // its distance from the camera eye.
    struct BoxEntry {
        C_MANTerritory* territory = nullptr;
        float x = 0.0f;
        float y = 0.0f;
        float distance = 0.0f;
    };

    explicit CMANInformationFilterRenderers(IInformationFilterWorld* world);
    ~CMANInformationFilterRenderers();
    CMANInformationFilterRenderers(const CMANInformationFilterRenderers&) = delete;
    CMANInformationFilterRenderers& operator=(const CMANInformationFilterRenderers&) = delete;

    void SetWorld(IInformationFilterWorld* world) { m_world = world; }
    // Null puts the device back.
    void SetCanvas(IInformationFilterCanvas* canvas);
    IInformationFilterCanvas& GetCanvas() const { return *m_canvas; }

    // The mode's function; modes outside 0..13 draw nothing.
    void RenderMode(int mode);

    void DrawAllInfo();
    void DrawAffinity();
    void DrawPotential();
    void DrawAirports();
    void DrawHarbours();
    void DrawStartingSituation();
    void DrawWealthRate();
    void DrawTaxes();
    void DrawBuildings();
    void DrawNames();
    void DrawTypes();
    void DrawStatus();
    void DrawValues();
    void DrawZones();

    // Text at (x, y) screen fractions with the cached font of that size (0..19, else nothing);
    // with shadow a black copy size * 0.1 pixels right and down goes first.
    void DrawInfoText(const std::string& text, float x, float y, std::uint32_t colour, int size, bool shadow);

    // Drops the information picture and the fonts; they load again on next use.
    void ReleaseResources();
    bool HoldsInfoTexture() const { return static_cast<bool>(m_infoTexture); }
    int CountInfoFonts() const;
    int GetHoveredBox() const { return m_hovered; }
    void SetHoveredBox(int index) { m_hovered = index; }
    // The entries of the last DrawAllInfo, in drawing order.
    const std::vector<BoxEntry>& GetBoxEntries() const { return m_entries; }

    // Rules shared with the tests. Zoom alpha: trunc(130 * d / MAX), 0..255.
    static std::uint8_t ZoomAlpha(float distance, float maxDistance);
    // Affinity towards the owner: below -100 red, -100..-1 yellow, 0..99 green, else blue.
    static std::uint32_t AffinityColour(int affinity);
    // trunc(0.01 * potential), 99 from 100 up.
    static int PotentialValue(float potential);
    // The tax income the boxes and mode 12 show: 0 during unrest or isolation.
    static float ShownIncome(const C_MANTerritory& territory);
    // The small box's name: beyond 19 characters the first 18 and "...".
    static std::string ShortName(const std::string& name);
    static const char* EnvironmentName(int environment);

private:
    using ModeFunction = TSpecificFunctor<CMANInformationFilterRenderers>;

    // Distance from the camera eye and the screen position as fractions; false when the territory
    // is not within the label distance or cannot be projected.
    bool NearScreenPosition(C_MANTerritory& territory, float& x, float& y, float* distance = nullptr) const;
    void Label(C_MANTerritory& territory, const std::string& text, std::uint32_t colour);
    std::uint32_t ListColour(int index) const;
    void Colour(int id, std::uint32_t colour, std::uint8_t alpha);
    void Neutral(int id, const C_MANTerritory& territory);
    void DrawAlliedBuildings(int kind);  // modes 3 and 4
    void EnsureInfoTexture();
    void DrawRegion(const infoatlas::Region& region, float x, float y, float width = 0.0f, float height = 0.0f);
    void DrawSmallBox(const BoxEntry& entry, float W, float H);
    void DrawCard(const BoxEntry& entry, float W, float H);
    std::string QueuePicture(const C_MANTerritory& territory, bool unit) const;

    IInformationFilterWorld* m_world;
    IInformationFilterCanvas* m_canvas;
    std::unique_ptr<IInformationFilterCanvas> m_deviceCanvas;
    std::array<std::unique_ptr<ModeFunction>, 14> m_functions;
    TRefPtr<CTexture> m_infoTexture;
    std::array<TRefPtr<S3D::TextFont>, kInfoFontCount> m_infoFonts;
    bool m_fontsLoaded = false;
    int m_hovered = -1;
    std::vector<BoxEntry> m_entries;
};
