// The map modes' tests: a stand-in campaign world (player, fog, relations, camera, screen, keys)
// over a small table of territories, and a canvas that records what the modes draw.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Scene/InformationFilter.h"
#include "Manager/Scene/InformationFilterRenderers.h"
#include "Manager/TerritoryQueriesSupport.h"

namespace infofilter {

// Place p of the colour list: red p, green 100, blue 200.
inline std::uint32_t ListColour(int place) {
    // Place 13 gives 0xFF0D64C8. Each place has its own red value, so a wrong list index shows up
    // as a wrong colour. A place above 255 would spill into the alpha byte.
    return 0xFF000000u | (static_cast<std::uint32_t>(place) << 16) | 0x64C8u;
}

// Returns void because ASSERT_TRUE needs that. A failed parse ends only this helper, and the
// calling SetUp goes on.
inline void LoadColourList() {
    std::string xml = "<Colors>";
    // The element names come from the loader itself, so the list covers all its places even when
    // names are added or renamed.
    for (int p = 0; p < CTerritColorsLoader::kColorNameCount; ++p)
        xml += "<" + CTerritColorsLoader::ColorElementName(p) + " RED=\"" + std::to_string(p) +
               "\" GREEN=\"100\" BLUE=\"200\" ALPHA=\"255\"/>";
    xml += "</Colors>";
    ASSERT_TRUE(CMANGlobeTexturesManager::GetInstancePtr()->GetColorsLoader().ParseBuffer(xml.data(), xml.size(),
                                                                                           "Colors.xml", 0));
}

// Screen 1000 x 800; a point projects to (500 + 100 x, 400 - 100 y) pixels.
class World : public IInformationFilterWorld {
public:
    int player = 3;
    std::set<int> hidden;
    // Lookups are by ordered pair: a relation entered as (3, 5) is not found when asked for as (5,
    // 3). Enter the pair in the order in which the filter asks; the treaties below work the same
    // way.
    std::set<std::pair<int, int>> status0;  // (a, b)
    std::set<std::pair<int, int>> treaties;
    std::set<int> spied;
    bool playerTurn = true;
    bool busy = false;
    bool testing = false;
    std::set<int> pressed;
    vector3<float> eye{0.0f, 0.0f, 30.0f};
    float distance = 17.5f;
    float maxDistance = 35.0f;
    int width = 1000;
    int height = 800;
    bool mouse = false;
    float mouseX = 0.0f, mouseY = 0.0f;
    int underCursor = -1;
    int colouring = 0;
    // The filter writes 0 for off and mode + 1 for a shown mode, so -1 means that nothing has been
    // written since SetUp.
    int button = -1;
    int toolTipCloses = 0;
    std::map<int, std::string> texts;

    int GetPlayerNation() const override { return player; }
    // Goes to the real territory table, so a test must fill that table, through QueryWorld for
    // instance, before a mode can find anything.
    C_MANTerritory* GetTerritory(int id) const override {
        return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
    }
    bool IsHiddenFromPlayer(const C_MANTerritory* t) const override { return hidden.count(t->GetId()) != 0; }
    bool HasRelationState0(int a, int b) const override { return status0.count({a, b}) != 0; }
    bool HasTreatyWith(int a, int b) const override { return treaties.count({a, b}) != 0; }
    bool IsSpiedByPlayer(const C_MANTerritory* t) const override { return spied.count(t->GetId()) != 0; }
    float GetNationCredits(int) const override { return 1000.0f; }
    std::string GetText(int textId) const override {
        const auto found = texts.find(textId);
        return found != texts.end() ? found->second : "Name" + std::to_string(textId);
    }
    bool IsPlayerTurn() const override { return playerTurn; }
    bool IsInterfaceBusy() const override { return busy; }
    bool IsTesting() const override { return testing; }
    bool IsActionPressed(int action) const override { return pressed.count(action) != 0; }
    vector3<float> GetCameraEye() const override { return eye; }
    float GetCameraDistance() const override { return distance; }
    float GetMaxCameraDistance() const override { return maxDistance; }
    // Depth is ignored and the answer is always true, so even a point on the far side lands on the
    // screen. In these tests it is the distance to the eye that keeps far labels away, not the
    // projection.
    bool ProjectToPixels(const vector3<float>& p, float& x, float& y) const override {
        x = 500.0f + 100.0f * p.x;
        y = 400.0f - 100.0f * p.y;
        return true;
    }
    int GetScreenWidth() const override { return width; }
    int GetScreenHeight() const override { return height; }
    // The position is written even when the result is false, so a caller has to go by the result.
    bool GetMousePixels(float& x, float& y) const override {
        x = mouseX;
        y = mouseY;
        return mouse;
    }
    int GetTerritoryUnderCursor() const override { return underCursor; }
    int GetColouringMode() const override { return colouring; }
    void SetColouringMode(int mode) override { colouring = mode; }
    void SetFilterButtonPicture(int picture) override { button = picture; }
    void CloseToolTip() override { ++toolTipCloses; }
};

// One record serves all three kinds of drawing. Fields that a kind does not use keep their
// defaults, and the texture pointer keeps nothing alive, so compare it but do not follow it after
// a release.
struct Drawn {
    enum Kind { Glyph, Sprite, Font } kind = Glyph;
    float x = 0, y = 0, width = 0, height = 0;
    std::uint32_t colour = 0;
    std::string text;
    infoatlas::Region region{};
    int size = 0;
    int align = 0;
    bool box = false;
    CTexture* texture = nullptr;
};

// Records calls in the order they come and draws nothing, which lets the tests run without a
// device. Loads are noted too, so a test can tell a first load from a reuse.
class Canvas : public IInformationFilterCanvas {
public:
    std::vector<Drawn> drawn;
    std::vector<std::string> textureLoads;
    std::set<std::string> missing;  // names that do not load
    int fontLoads = 0;

    void DrawGlyphText(float x, float y, float height, std::uint32_t colour, int align, bool box,
                       const std::string& text) override {
        Drawn d;
        d.kind = Drawn::Glyph;
        d.x = x, d.y = y, d.height = height, d.colour = colour, d.align = align, d.box = box, d.text = text;
        drawn.push_back(d);
    }
    TRefPtr<CTexture> LoadTexture(const std::string& name) override {
        // Noted before the check for missing names, so failed attempts are in the list as well.
        textureLoads.push_back(name);
        if (missing.count(name)) return {};
        return TRefPtr<CTexture>(new CTexture());
    }
    TRefPtr<S3D::TextFont> LoadFont(int size) override {
        ++fontLoads;
        return TRefPtr<S3D::TextFont>(new S3D::TextFont("Verdana", size, S3D::TEXTFONT_BOLD));
    }
    void DrawSprite(CTexture* texture, const infoatlas::Region& region, float x, float y, float width,
                    float height) override {
        Drawn d;
        d.kind = Drawn::Sprite;
        d.texture = texture, d.region = region, d.x = x, d.y = y, d.width = width, d.height = height;
        drawn.push_back(d);
    }
    void DrawFontText(S3D::TextFont* font, int size, float x, float y, std::uint32_t colour,
                      const std::string& text) override {
        Drawn d;
        d.kind = Drawn::Font;
        // Takes the height from the font that was passed, not the size argument, so the record
        // shows which font was really used; -1 marks a null font.
        d.size = font != nullptr ? font->GetHeight() : -1;
        (void)size;
        d.x = x, d.y = y, d.colour = colour, d.text = text;
        drawn.push_back(d);
    }

    // Keeps the drawing order within the kind, and the caption test relies on that when it reads
    // glyphs 0 and 1.
    std::vector<Drawn> Of(Drawn::Kind kind) const {
        std::vector<Drawn> out;
        for (const Drawn& d : drawn)
            if (d.kind == kind) out.push_back(d);
        return out;
    }
};

// Puts the process-wide filter on the stand-ins and back to the live campaign afterwards.
class FilterTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        filter().SetWorld(&world);
        filter().GetRenderers().SetCanvas(&canvas);
        filter().ReleaseResources();
        world.button = -1;
        canvas.drawn.clear();
    }
    void TearDown() override {
        filter().ReleaseResources();
        filter().GetRenderers().SetCanvas(nullptr);
        filter().SetWorld(nullptr);
        CMANGlobeTexturesManager::ReleaseInstance();
    }
    static CMANInformationFilter& filter() { return *CMANInformationFilter::GetInstancePtr(); }
    static CMANGlobeTexturesManager& textures() { return *CMANGlobeTexturesManager::GetInstancePtr(); }

    World world;
    Canvas canvas;
};

}  // namespace infofilter
