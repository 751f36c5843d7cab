// The map modes' colours and labels, and the device canvas they draw on.
#include "Manager/Scene/InformationFilterRenderers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Comun/DataFile.h"
#include "Comun/Functors.h"
#include "Engine/Render/GlyphFont.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Scene/InformationFilter.h"
#include "Manager/Tables/TerritoryData.h"

namespace {

// ARGB with full alpha. Borders and labels use these values as they stand, while Colour() swaps
// the alpha byte for the fill.
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kYellow = 0xFFFFFF00u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
// An index into the globe's colour list, not an ARGB value, so it goes through
// SetBorderColorIndex. The same holds for 141 and 142 below, which DrawStatus uses.
constexpr int kNeutralBorderColour = 13;
// Added to the owner's number to reach that owner's label colour in the list: owner 3 reads entry
// 50.
constexpr int kOwnerSelectedColourBase = 47;
constexpr int kIsolatedColour = 141;
constexpr int kNormalColour = 142;
constexpr int kAirfieldKind = 11;
constexpr int kPortKind = 9;
constexpr float kLabelHeight = 0.02f;
constexpr int kPictureSlot = 36;
constexpr float kZoomAlphaScale = 130.0f;
// Indexed by owner, 0 to 6, despite being used for the zone labels; DrawZones checks the range
// before it reads here.
constexpr std::uint32_t kZoneColours[7] = {kRed, kGreen, kBlue, 0xFF808000u, 0xFF800080u, 0xFF008080u, 0xFF808080u};

// Dereferences the singleton unchecked, so the textures manager must exist before any mode runs.
CMANGlobeTexturesManager& Textures() { return *CMANGlobeTexturesManager::GetInstancePtr(); }

// The format must hold exactly one floating-point conversion, since snprintf cannot check the
// argument against it. Text beyond 63 characters is cut, never written past the buffer.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Same contract as Format(), but for a single int conversion such as %i or %d.
std::string FormatInt(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The position in the table is the environment number, so the order matters: 0 gives HUMID, 10
// gives BERLIN, and 16 is the last entry.
constexpr const char* kEnvironmentNames[] = {
    "HUMID",         "DESERT", "JUNGLE", "SNOWY",      "HUMID_USA", "HUMID_ASIA", "DESERT_USA", "PLAINS",
    "JUNGLE_ASIA",   "HUMID_GENERIC", "BERLIN", "TOKIO", "ROMA",      "WASHIGNTON", "LONDRES",    "MOSCU",
    "PARIS",
};

}  // namespace

// ---- The device canvas

void IInformationFilterCanvas::DrawGlyphText(float x, float y, float height, std::uint32_t colour, int align,
                                             bool box, const std::string& text) {
    CResourceManager* resources = GetResourceManager();
    C_GlyphFont* font = resources != nullptr ? resources->GetGlyphFont() : nullptr;
    if (font != nullptr) font->DrawText(x, y, text.c_str(), height, colour, align, 0, 255, box);
}

TRefPtr<CTexture> IInformationFilterCanvas::LoadTexture(const std::string& name) {
    CDataFile& pack = CTexture::GetDataFile();
    // The result is kept so that the pack is closed only when this selection succeeded. The close
    // comes right after the texture request, ahead of the check below, so a failed load closes it
    // too.
    const bool opened = pack.SelectPack(kPictureSlot);
    TRefPtr<CTexture> texture = CTexture::GetTexture(name.c_str(), TEXLOAD_FULLSIZE);
    if (opened) pack.Close();
    // A texture object can come back without a device texture behind it; callers get an empty
    // pointer in that case as well and need only one test.
    if (texture && texture->GetD3DTexture() == nullptr) return {};
    return texture;
}

TRefPtr<S3D::TextFont> IInformationFilterCanvas::LoadFont(int size) {
    // PeekInstance may give null, and the device may be absent too; either way the caller receives
    // an empty pointer and has to cope without that font.
    C_Video* video = C_Video::PeekInstance();
    if (video == nullptr || video->GetDevice() == nullptr) return {};
    return S3D::TextFontManager::GetInstance()->GetFont(video->GetDevice(), "Verdana", size, S3D::TEXTFONT_BOLD);
}

void IInformationFilterCanvas::DrawSprite(CTexture* texture, const infoatlas::Region& region, float x, float y,
                                          float width, float height) {
    if (texture == nullptr) return;
    C_Sprite2D sprite;
    // One missing dimension is enough to choose texel size: a width of 0.1 with a height of 0
    // ignores the 0.1 and draws one texel per pixel.
    const bool texels = width <= 0.0f || height <= 0.0f;
    sprite.Init("", width, height, region.left, region.top, region.right, region.bottom,
                texels ? SPRITE2D_SIZE_TEXELS : SPRITE2D_SIZE_AS_GIVEN, TRefPtr<CTexture>(texture), 1, false);
    sprite.SetPosition(x, y);
    sprite.Render();
    sprite.Release();
}

// The size is unused here because the font already carries it; it stays in the signature for
// canvases that override this method.
void IInformationFilterCanvas::DrawFontText(S3D::TextFont* font, int /*size*/, float x, float y, std::uint32_t colour,
                                            const std::string& text) {
    C_Video* video = C_Video::PeekInstance();
    if (video == nullptr || video->GetDevice() == nullptr || font == nullptr) return;
    S3D::TextFontManager::GetInstance()->DrawText(video->GetDevice(), text.c_str(), x, y, colour, font, 0, false);
}

// ---- Rules

std::uint8_t CMANInformationFilterRenderers::ZoomAlpha(float distance, float maxDistance) {
    // Written as a negated comparison so that NaN is refused along with zero and negative maxima,
    // before the division.
    if (!(maxDistance > 0.0f)) return 0;
    // The fill grows more opaque as the camera moves away: at half the maximum distance 130 * 0.5
    // gives 65, at the maximum 130. The clamp to 255 matters only beyond about 1.96 times the
    // maximum, and keeps the cast to a byte in range.
    const float alpha = kZoomAlphaScale * distance / maxDistance;
    if (!(alpha > 0.0f)) return 0;
    if (alpha >= 255.0f) return 255;
    return static_cast<std::uint8_t>(alpha);
}

std::uint32_t CMANInformationFilterRenderers::AffinityColour(int affinity) {
    if (affinity < -100) return kRed;
    if (affinity < 0) return kYellow;
    if (affinity < 100) return kGreen;
    return kBlue;
}

int CMANInformationFilterRenderers::PotentialValue(float potential) {
    // Works in whole hundreds: 99 gives 0, 950 gives 9, and 10000 or more is held at 99 so that
    // the label never passes two digits. Negative values and NaN end as 0 through the test below.
    const float value = std::trunc(0.01f * potential);
    if (!(value > 0.0f)) return 0;
    return value >= 100.0f ? 99 : static_cast<int>(value);
}

float CMANInformationFilterRenderers::ShownIncome(const C_MANTerritory& territory) {
    return territory.IsInsurrection() || territory.IsIsolated() ? 0.0f : territory.GetIncome();
}

std::string CMANInformationFilterRenderers::ShortName(const std::string& name) {
    // Length is counted in bytes of the string. A name of 19 passes whole; one of 20 keeps its
    // first 18 and gains the dots.
    return name.size() > 19 ? name.substr(0, 18) + "..." : name;
}

const char* CMANInformationFilterRenderers::EnvironmentName(int environment) {
    // Taken from the table itself, so a new name needs no second edit. Numbers outside it give an
    // empty string rather than null, which lets DrawNames append the result directly.
    constexpr int count = static_cast<int>(sizeof kEnvironmentNames / sizeof kEnvironmentNames[0]);
    return environment >= 0 && environment < count ? kEnvironmentNames[environment] : "";
}

// ---- The object

CMANInformationFilterRenderers::CMANInformationFilterRenderers(IInformationFilterWorld* world)
    : m_world(world), m_deviceCanvas(std::make_unique<IInformationFilterCanvas>()) {
    // Set in the body because m_canvas is declared before m_deviceCanvas: in the initialiser list
    // it would be initialised first and read a pointer not yet constructed.
    m_canvas = m_deviceCanvas.get();
    using R = CMANInformationFilterRenderers;
    // The position here is the mode number RenderMode() receives, so reordering the table changes
    // what each mode draws: 0 is DrawAllInfo, 3 DrawAirports, 12 DrawValues.
    constexpr void (R::*kFunctions[14])() = {
        &R::DrawAllInfo,     &R::DrawAffinity, &R::DrawPotential, &R::DrawAirports, &R::DrawHarbours,
        &R::DrawStartingSituation, &R::DrawWealthRate, &R::DrawTaxes, &R::DrawBuildings, &R::DrawNames,
        &R::DrawTypes,       &R::DrawStatus,   &R::DrawValues,    &R::DrawZones,
    };
    for (std::size_t i = 0; i < m_functions.size(); ++i)
        m_functions[i] = std::make_unique<ModeFunction>(this, kFunctions[i]);
}

CMANInformationFilterRenderers::~CMANInformationFilterRenderers() {
    // Only a process exit gets here with resources still held (a released campaign drops them):
    // the texture registry and the font cache may be gone by then, so the references are left to
    // the system rather than released into them.
    if (m_infoTexture || m_fontsLoaded) {
        // Allocated and deliberately never deleted, so the references it takes over are not
        // dropped when the members are destroyed.
        struct Held {
            TRefPtr<CTexture> texture;
            std::array<TRefPtr<S3D::TextFont>, kInfoFontCount> fonts;
        };
        new Held{std::move(m_infoTexture), std::move(m_infoFonts)};
    }
}

void CMANInformationFilterRenderers::SetCanvas(IInformationFilterCanvas* canvas) {
    // The given canvas is not owned and must outlive its use here. The device canvas stays alive
    // meanwhile, so m_canvas is never null and the drawing code does not test it.
    m_canvas = canvas != nullptr ? canvas : m_deviceCanvas.get();
}

void CMANInformationFilterRenderers::RenderMode(int mode) {
    if (mode < 0 || mode >= static_cast<int>(m_functions.size())) return;
    (*m_functions[static_cast<std::size_t>(mode)])();
}

void CMANInformationFilterRenderers::ReleaseResources() {
    m_infoTexture = nullptr;
    for (auto& font : m_infoFonts) font = nullptr;
    // Cleared together with the fonts. With the picture gone as well, the destructor then finds
    // nothing held and skips its hand-over.
    m_fontsLoaded = false;
    // The entries keep raw territory pointers, so they must not survive the campaign whose
    // territories they name.
    m_entries.clear();
    m_hovered = -1;
}

int CMANInformationFilterRenderers::CountInfoFonts() const {
    // Counts the slots that really hold a font, which can be fewer than kInfoFontCount because
    // LoadFont() may return empty.
    return static_cast<int>(std::count_if(m_infoFonts.begin(), m_infoFonts.end(), [](const auto& f) { return bool(f); }));
}

std::uint32_t CMANInformationFilterRenderers::ListColour(int index) const {
    return Textures().GetColorsLoader().GetColor(index);
}

void CMANInformationFilterRenderers::Colour(int id, std::uint32_t colour, std::uint8_t alpha) {
    Textures().SetBorderColor(id, colour);
    // The border keeps the colour's own alpha and only the fill takes the zoom alpha: red
    // 0xFFFF0000 with alpha 65 fills as 0x41FF0000.
    Textures().SetFillColor(id, (colour & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha) << 24));
}

// Resets a territory the current mode does not rate. One hidden from the player loses its border
// as well, so the outline does not give it away; the fill is cleared in both cases.
void CMANInformationFilterRenderers::Neutral(int id, const C_MANTerritory& territory) {
    if (m_world->IsHiddenFromPlayer(&territory))
        Textures().SetBorderColor(id, 0);
    else
        Textures().SetBorderColorIndex(id, kNeutralBorderColour);
    Textures().SetFillColor(id, 0);
}

bool CMANInformationFilterRenderers::NearScreenPosition(C_MANTerritory& territory, float& x, float& y,
                                                        float* distance) const {
    const vector3<float> eye = m_world->GetCameraEye();
    const vector3<float>& centre = *territory.GetCenter();
    const float dx = centre.x - eye.x, dy = centre.y - eye.y, dz = centre.z - eye.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The distance is tested first, which spares far territories the projection. The negated form
    // also rejects a NaN distance, and exactly kLabelDistance counts as too far.
    if (!(d < kLabelDistance)) return false;
    const int width = m_world->GetScreenWidth(), height = m_world->GetScreenHeight();
    // Guards the divisions below. On every failing path x, y and distance are left untouched, so
    // callers must look at the result before using them.
    if (width <= 0 || height <= 0) return false;
    float px = 0.0f, py = 0.0f;
    if (!m_world->ProjectToPixels(centre, px, py)) return false;
    // Pixels become fractions of the screen, the unit DrawGlyphText() expects: pixel 960 on a
    // screen 1920 wide gives 0.5.
    x = px / static_cast<float>(width);
    y = py / static_cast<float>(height);
    if (distance != nullptr) *distance = d;
    return true;
}

void CMANInformationFilterRenderers::Label(C_MANTerritory& territory, const std::string& text, std::uint32_t colour) {
    float x = 0.0f, y = 0.0f;
    if (!NearScreenPosition(territory, x, y)) return;
    m_canvas->DrawGlyphText(x, y, kLabelHeight, colour, GLYPHFONT_ALIGN_CENTER, true, text);
}

// ---- Recolouring modes

void CMANInformationFilterRenderers::DrawAffinity() {
    const int player = m_world->GetPlayerNation();
    // Depends on the camera alone, so it is worked out once and shared by the whole pass.
    const std::uint8_t alpha = ZoomAlpha(m_world->GetCameraDistance(), m_world->GetMaxCameraDistance());
    // Territory ids start at 1 and kTerritoryCount is itself a valid id, hence the inclusive
    // bound. Ids without a territory are skipped.
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr) continue;
        if (t->GetOwner() != player) {
            Neutral(id, *t);
            continue;
        }
        const int affinity = t->GetOwnerAffinity();
        const std::uint32_t colour = AffinityColour(affinity);
        Colour(id, colour, alpha);
        Label(*t, FormatInt("%i", affinity), colour);
    }
}

void CMANInformationFilterRenderers::DrawPotential() {
    const int player = m_world->GetPlayerNation();
    const std::uint8_t alpha = ZoomAlpha(m_world->GetCameraDistance(), m_world->GetMaxCameraDistance());
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr) continue;
        const int value = PotentialValue(t->GetUserArmiesPotencial());
        std::uint32_t colour = kBlue;
        // Zero means two things: another nation's territory goes neutral, the player's own turns
        // red. From 1 up ownership no longer matters, so a foreign territory with potential 950
        // shows a yellow 9, and 3050 a blue 30.
        if (value == 0) {
            if (t->GetOwner() != player) {
                Neutral(id, *t);
                continue;
            }
            colour = kRed;
        } else if (value <= 9) {
            colour = kYellow;
        } else if (value <= 29) {
            colour = kGreen;
        }
        Colour(id, colour, alpha);
        Label(*t, FormatInt("%d", value), colour);
    }
}

// Blue means the building is there, red that it is not. Kind must not be negative, as only the
// upper bound is checked before indexing.
void CMANInformationFilterRenderers::DrawAlliedBuildings(int kind) {
    const int player = m_world->GetPlayerNation();
    const std::uint8_t alpha = ZoomAlpha(m_world->GetCameraDistance(), m_world->GetMaxCameraDistance());
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr) continue;
        const int owner = t->GetOwner();
        // Whose territories are shown: the player's own, those of nations in relation state 0 with
        // the player, and those of nations with a treaty. Note that the two calls take their
        // nations in opposite order.
        const bool considered =
            owner == player || m_world->HasRelationState0(player, owner) || m_world->HasTreatyWith(owner, player);
        if (!considered) {
            Neutral(id, *t);
            continue;
        }
        const auto& buildings = t->GetBuildings();
        // Airfields are asked of the territory itself; other kinds count as present when their
        // slot is filled. A list too short to reach the slot means absent, not an error.
        const bool has = kind == kAirfieldKind ? t->HasAirfield()
                                               : kind < static_cast<int>(buildings.size()) &&
                                                     buildings[static_cast<std::size_t>(kind)] != nullptr;
        Colour(id, has ? kBlue : kRed, alpha);
    }
}

void CMANInformationFilterRenderers::DrawAirports() { DrawAlliedBuildings(kAirfieldKind); }

void CMANInformationFilterRenderers::DrawHarbours() { DrawAlliedBuildings(kPortKind); }

void CMANInformationFilterRenderers::DrawStartingSituation() {
    const std::uint8_t alpha = ZoomAlpha(m_world->GetCameraDistance(), m_world->GetMaxCameraDistance());
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr) continue;
        if (m_world->IsHiddenFromPlayer(t)) {
            Textures().SetBorderColor(id, 0);
            Textures().SetFillColor(id, 0);
            continue;
        }
        // Coloured by the original nation rather than the present owner, so conquests do not alter
        // this map.
        Colour(id, ListColour(t->GetOriginalNation()), alpha);
    }
}

void CMANInformationFilterRenderers::DrawWealthRate() {
    const std::uint8_t alpha = ZoomAlpha(m_world->GetCameraDistance(), m_world->GetMaxCameraDistance());
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr || t->GetData() == nullptr) continue;
        if (t->IsSeaTerritory()) {
            if (m_world->IsHiddenFromPlayer(t)) {
                Textures().SetBorderColor(id, 0);
                Textures().SetFillColor(id, 0);
            } else {
                // Only the border is set here, unlike in Neutral(); the fill keeps whatever it
                // had.
                Textures().SetBorderColorIndex(id, kNeutralBorderColour);
            }
            continue;
        }
        const float wealth = t->GetData()->Wealth;
        // Each limit belongs to the band above it, so 0.6 is already yellow. The choice uses the
        // unrounded value while the label has one decimal: 0.58 is printed as 0.6 but stays red.
        const std::uint32_t colour = wealth < 0.6f ? kRed : wealth < 1.2f ? kYellow : wealth < 1.8f ? kGreen : kBlue;
        Colour(id, colour, alpha);
        Label(*t, Format("%.1f", wealth), colour);
    }
}

void CMANInformationFilterRenderers::DrawTaxes() {
    const int player = m_world->GetPlayerNation();
    const std::uint8_t alpha = ZoomAlpha(m_world->GetCameraDistance(), m_world->GetMaxCameraDistance());
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr) continue;
        if (t->GetOwner() != player) {
            if (m_world->IsHiddenFromPlayer(t)) {
                Textures().SetBorderColor(id, 0);
                Textures().SetFillColor(id, 0);
            } else {
                Textures().SetBorderColorIndex(id, kNeutralBorderColour);
            }
            continue;
        }
        const float rate = t->GetTaxRate();
        // Same scheme as the wealth map with narrower bands: a rate of 0.45 is yellow, 0.9 and
        // above blue.
        const std::uint32_t colour = rate < 0.3f ? kRed : rate < 0.6f ? kYellow : rate < 0.9f ? kGreen : kBlue;
        Colour(id, colour, alpha);
        Label(*t, Format("%.2f", rate), colour);
    }
}

void CMANInformationFilterRenderers::DrawStatus() {
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr) continue;
        const bool isolated = t->IsIsolated();
        const int index = isolated ? kIsolatedColour : kNormalColour;
        Textures().SetBorderColorIndex(id, index);
        // Border and text take the same list entry, one by index and one as the colour read from
        // it, so they match. Sea territories get the border alone, and this mode leaves the fills
        // as they are.
        if (!t->IsSeaTerritory()) Label(*t, isolated ? "ISOLATED" : "NORMAL", ListColour(index));
    }
}

// ---- Label-only modes

void CMANInformationFilterRenderers::DrawNames() {
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr || t->IsSeaTerritory()) continue;
        const TF_MANTerritory* data = t->GetData();
        // Without table data the label still shows the id, with an empty name and nothing after
        // the colon.
        std::string text = data != nullptr ? m_world->GetText(data->idTxtName) : std::string();
        text += " id: " + std::to_string(id) + " - Ambientation:";
        if (data != nullptr) text += EnvironmentName(data->Environment);
        Label(*t, text, ListColour(t->GetOwner() + kOwnerSelectedColourBase));
    }
}

void CMANInformationFilterRenderers::DrawTypes() {
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr) continue;
        const TF_MANTerritory* data = t->GetData();
        // The order decides: sea is tested before the neighbours, so a sea territory never reads
        // as coast. A land territory without table data cannot be tested for sea neighbours and
        // falls to LAND.
        if (t->IsSeaTerritory())
            Label(*t, "SEA", kBlue);
        else if (data != nullptr && !data->seaNeighbours.empty())
            Label(*t, "COAST", kYellow);
        else
            Label(*t, "LAND", kGreen);
    }
}

void CMANInformationFilterRenderers::DrawValues() {
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr || t->IsSeaTerritory()) continue;
        const float income = ShownIncome(*t);
        // Fades the label from white at no income to pure yellow at 1000 and above by lowering
        // blue alone: 250 gives a shade of 0.25, blue 191 and the colour 0xFFFFFFBF. The clamp
        // keeps blue within one byte, so the OR below cannot spill into green.
        const float shade = std::clamp(income * 0.001f, 0.0f, 1.0f);
        const auto blue = static_cast<std::uint32_t>(255.0f * (1.0f - shade));
        Label(*t, Format("%.2f", income), 0xFFFFFF00u | blue);
    }
}

void CMANInformationFilterRenderers::DrawZones() {
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr || t->IsSeaTerritory()) continue;
        const int owner = t->GetOwner();
        // The colour tells the owner while the number tells the zone. Owners outside 0 to 6 are
        // labelled in opaque black.
        const std::uint32_t colour = owner >= 0 && owner < 7 ? kZoneColours[owner] : 0xFF000000u;
        Label(*t, FormatInt("%d", t->GetZoneIndex()), colour);
    }
}
