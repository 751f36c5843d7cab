// The map modes that draw pictures: the building icons and the territory information boxes with
// the card of the box under the mouse, and the cached text fonts they write with.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Scene/InformationFilter.h"
#include "Manager/Scene/InformationFilterRenderers.h"
#include "Manager/Tables/TerritoryData.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kIncomeColour = 0xFFFCED96u;
// Icon sizes are fractions of the screen, used for both width and height; the territory under the
// cursor gets icons about two and a half times as large.
constexpr float kHoveredIconSize = 0.051f;
constexpr float kIconSize = 0.02f;
// The hover areas in pixels around a box's position, and the boxes' sizes.
constexpr float kHoverWidth = 71.19f;
constexpr float kHoverHeight = 51.45f;
// Pixel sizes, about 124.6 x 25.7 here and twice that for the card. DrawAllInfo divides them by
// the screen size, so the layout keeps its pixel measure at each resolution.
constexpr float kSmallWidth = 0.1225f * 1017.0f;
constexpr float kSmallHeight = 0.035f * 735.0f;
constexpr float kCardWidth = 0.245f * 1017.0f;
constexpr float kCardHeight = 0.07f * 735.0f;
// Already fractions of the screen, unlike the box sizes above, and handed to DrawSprite undivided.
constexpr float kQueuePictureWidth = 0.0294f;
constexpr float kQueuePictureHeight = 0.042f;
constexpr float kAutomaticSignWidth = 0.0196f;
constexpr float kAutomaticSignHeight = 0.0245f;
constexpr const char* kWindowPictures = "MAN\\Textures\\Interface\\Screen Interface\\Window\\";
constexpr int kAirfieldKind = 11;
// Building kinds are indexes into the territory's building list, which HasKind reads.
constexpr int kPortKind = 9;
constexpr int kResearchKind = 15;

// A kind counts as built only when the list reaches that far and its entry is not null. With a
// list of 12 entries, kind 15 is simply absent.
bool HasKind(const C_MANTerritory& territory, int kind) {
    const auto& buildings = territory.GetBuildings();
    return kind >= 0 && kind < static_cast<int>(buildings.size()) && buildings[static_cast<std::size_t>(kind)] != nullptr;
}

// Owners 0 to 6 have their own banner; -1, 7 and anything else share index 7.
int BannerIndex(int owner) { return owner >= 0 && owner < infoatlas::kBannerCount - 1 ? owner : infoatlas::kBannerCount - 1; }

// The upper bounds are inclusive: 50 still gives icon 1 and 51 gives icon 2. The result indexes
// infoatlas::kAffinity.
int AffinityIcon(int affinity) {
    if (affinity < 0) return 0;
    if (affinity <= 50) return 1;
    if (affinity <= 100) return 2;
    return 3;
}

// Only an exact 0 gives the first icon. 9 gives icon 1, 10 gives icon 2 and 30 gives icon 3, and
// the same index serves the small box and the card.
int PotentialIcon(int potential) {
    if (potential == 0) return 0;
    if (potential <= 9) return 1;
    if (potential <= 29) return 2;
    return 3;
}

bool Inside(float mx, float my, float left, float right, float top, float bottom) {
    return mx > left && mx < right && my > top && my < bottom;
}

}  // namespace

// x and y are fractions of the screen and become pixels here. The size is an index into the cached
// fonts and also sets how far the shadow is moved.
void CMANInformationFilterRenderers::DrawInfoText(const std::string& text, float x, float y, std::uint32_t colour,
                                                  int size, bool shadow) {
    if (size < 0 || size >= kInfoFontCount) return;
    // All fonts are loaded together on the first text drawn. The flag records the attempt, not its
    // success, so a font that came back empty is not asked for on every text.
    if (!m_fontsLoaded) {
        for (int i = 0; i < kInfoFontCount; ++i) m_infoFonts[static_cast<std::size_t>(i)] = m_canvas->LoadFont(i);
        m_fontsLoaded = true;
    }
    S3D::TextFont* font = m_infoFonts[static_cast<std::size_t>(size)].Get();
    const float px = x * static_cast<float>(m_world->GetScreenWidth());
    const float py = y * static_cast<float>(m_world->GetScreenHeight());
    if (shadow) {
        // The shadow grows with the font, 1.2 pixels for size 12, and is drawn first so that the
        // coloured text covers it.
        const float offset = static_cast<float>(size) * 0.1f;
        m_canvas->DrawFontText(font, size, px + offset, py + offset, kBlack, text);
    }
    m_canvas->DrawFontText(font, size, px, py, colour, text);
}

void CMANInformationFilterRenderers::DrawBuildings() {
    const int underCursor = m_world->GetTerritoryUnderCursor();
    char name[160];
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr) continue;
        float x = 0.0f, y = 0.0f;
        if (!NearScreenPosition(*t, x, y)) continue;
        const float s = id == underCursor ? kHoveredIconSize : kIconSize;
        const std::size_t kinds = t->GetBuildings().size();
        // The grid has three columns, so moving left by one and a half cells centres it on the
        // territory: 0.03 at the normal icon size. The count is the length of the list, null
        // entries included.
        if (kinds >= 3) x -= 1.5f * s;
        if (kinds % 3 != 0) y -= 1.5f * s;
        // Counts the cells used so far, left to right and then down: the fourth building has n = 3
        // and lands in column 0 of row 1.
        int n = 0;
        for (int kind = 0; kind < kIconKinds; ++kind) {
            if (!HasKind(*t, kind)) continue;
            // The kind is padded to three digits, so kind 7 reads Building007.dds.
            std::snprintf(name, sizeof name, "%sBuilding%03d.dds", kWindowPictures, kind);
            TRefPtr<CTexture> texture = m_canvas->LoadTexture(name);
            if (texture)
                m_canvas->DrawSprite(texture.Get(), infoatlas::kWhole, x + static_cast<float>(n % 3) * s,
                                     y + static_cast<float>(n / 3) * s, s, s);
            ++n;  // a missing icon keeps its cell
        }
    }
}

// Loaded once and then kept. If the load gives nothing the member stays empty, and the next frame
// tries again.
void CMANInformationFilterRenderers::EnsureInfoTexture() {
    if (!m_infoTexture) m_infoTexture = m_canvas->LoadTexture(infoatlas::kPictureName);
}

void CMANInformationFilterRenderers::DrawRegion(const infoatlas::Region& region, float x, float y, float width,
                                                float height) {
    m_canvas->DrawSprite(m_infoTexture.Get(), region, x, y, width, height);
}

void CMANInformationFilterRenderers::DrawAllInfo() {
    EnsureInfoTexture();
    // The list is rebuilt each frame, because the camera, the owners and the spies may have
    // changed since the last one.
    m_entries.clear();
    const int player = m_world->GetPlayerNation();
    for (int id = 1; id <= CMANGlobeTerritories::kTerritoryCount; ++id) {
        C_MANTerritory* t = m_world->GetTerritory(id);
        if (t == nullptr || t->IsSeaTerritory()) continue;
        BoxEntry entry;
        if (!NearScreenPosition(*t, entry.x, entry.y, &entry.distance)) continue;
        const int owner = t->GetOwner();
        // A box appears for the player's own territories, for owners in relation state 0 with the
        // player, and for territories where the player has a spy.
        if (owner != player && !m_world->HasRelationState0(player, owner) && !m_world->IsSpiedByPlayer(t)) continue;
        entry.territory = t;
        m_entries.push_back(entry);
    }
    // Farthest first, so that nearer boxes cover farther ones.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const BoxEntry& a, const BoxEntry& b) { return a.distance > b.distance; });

    const float sw = static_cast<float>(m_world->GetScreenWidth());
    const float sh = static_cast<float>(m_world->GetScreenHeight());
    // Must come before the divisions below. Written as a negated comparison, it also stops on a
    // size that is not a number.
    if (!(sw > 0.0f) || !(sh > 0.0f)) return;
    // Without a mouse position the point stays at -1, -1, outside the screen.
    float mx = -1.0f, my = -1.0f;
    if (m_world->GetMousePixels(mx, my)) {
        mx /= sw;
        my /= sh;
    }
    // The hover unit as a fraction of the screen; on a screen 1017 pixels wide and 735 high both
    // come to 0.07.
    const float e = kHoverWidth / sw, g = kHoverHeight / sh;
    const int count = static_cast<int>(m_entries.size());
    bool keep = false;
    // The hovered index comes from the previous frame and this frame's list may be shorter, so its
    // range is tested before use.
    if (m_hovered >= 0 && m_hovered < count) {
        const BoxEntry& h = m_entries[static_cast<std::size_t>(m_hovered)];
        // While a card is open its larger area counts, about 253 x 63 pixels against 125 x 36 for
        // opening one. Without the difference the card would close as soon as the mouse left the
        // small box beneath it.
        keep = Inside(mx, my, h.x - 1.75f * e, h.x + 1.8f * e, h.y - 0.5f * g, h.y + 0.72f * g);
    }
    if (!keep) {
        m_hovered = -1;
        // There is no break, so the last match wins. The list runs from far to near, which makes
        // that the nearest box, the one drawn over the others.
        for (int i = 0; i < count; ++i) {
            const BoxEntry& b = m_entries[static_cast<std::size_t>(i)];
            if (Inside(mx, my, b.x - 0.87f * e, b.x + 0.88f * e, b.y - 0.25f * g, b.y + 0.45f * g)) m_hovered = i;
        }
    }
    // The hovered entry is left out here and drawn after the loop, so its card lies over all the
    // small boxes.
    for (int i = 0; i < count; ++i)
        if (i != m_hovered) DrawSmallBox(m_entries[static_cast<std::size_t>(i)], kSmallWidth / sw, kSmallHeight / sh);
    if (m_hovered >= 0) {
        DrawCard(m_entries[static_cast<std::size_t>(m_hovered)], kCardWidth / sw, kCardHeight / sh);
        // Repeated on each frame with a card, so that a tooltip does not stay open over it.
        m_world->CloseToolTip();
    }
}

// W and H are the box's size in fractions of the screen and entry.x, entry.y its centre, so the
// offsets below are shares of the box: -0.5 is the left or top edge.
void CMANInformationFilterRenderers::DrawSmallBox(const BoxEntry& entry, float W, float H) {
    C_MANTerritory& t = *entry.territory;
    const float x = entry.x, y = entry.y;
    const int owner = t.GetOwner();
    DrawRegion(infoatlas::kSmallFrame, x - 0.5f * W, y - 0.5f * H);
    DrawRegion(infoatlas::kSmallBanner[BannerIndex(owner)], x - 0.5f * W, y - 0.5f * H);
    // A territory without table data gets an empty name instead of a text lookup.
    const std::string name = t.GetData() != nullptr ? m_world->GetText(t.GetData()->idTxtName) : std::string();
    DrawInfoText(ShortName(name), x - 0.46f * W, y - 0.45f * H, owner == 1 ? kRed : kWhite, 12, true);
    const int potential = PotentialValue(t.GetArmiesPotencial(true));
    DrawRegion(infoatlas::kSmallPotential[PotentialIcon(potential)], x - 0.468f * W, y + 0.14f * H);
    // A single digit starts 0.02 of the width further right than a longer number, which keeps it
    // centred on the icon.
    DrawInfoText(std::to_string(potential), x + (potential <= 9 ? -0.42f : -0.44f) * W, y + 0.21f * H, kWhite, 11,
                 true);
    // The cast drops the fraction towards zero, so 12.9 shows as 12.
    DrawInfoText(std::to_string(static_cast<int>(ShownIncome(t))), x - 0.3f * W, y + 0.22f * H, kIncomeColour, 13,
                 true);
    DrawRegion(infoatlas::kAffinity[AffinityIcon(t.GetOwnerAffinity())], x - 0.08f * W, y + 0.02f * H);
    if (!t.GetUnitQueue().empty()) DrawRegion(infoatlas::kSmallUnits, x + 0.07f * W, y + 0.12f * H);
    if (!t.GetBuildingQueue().empty()) DrawRegion(infoatlas::kSmallBuildings, x + 0.289f * W, y + 0.12f * H);
}

// The queue must not be empty, because front() on an empty one is undefined; DrawCard tests that
// before calling.
std::string CMANInformationFilterRenderers::QueuePicture(const C_MANTerritory& territory, bool unit) const {
    const ConstructElem& element = unit ? territory.GetUnitQueue().front() : territory.GetBuildingQueue().front();
    const float credits = m_world->GetNationCredits(territory.GetOwner());
    bool greyed = false;
    if (unit) {
        // An element already paid for is not measured against the owner's credits, but it still
        // greys when it cannot be built. An unpaid one costing 500 greys at 300 credits and takes
        // the "_d.dds" picture.
        greyed = (element.m_kind != territory.GetPaidUnitType() && credits < element.m_cost) ||
                 !territory.CanBuildUnitType(element.m_kind);
    } else {
        greyed = (element.m_kind != territory.GetPaidBuildingKind() && credits < element.m_cost) ||
                 !territory.CanBuildBuilding(element.m_kind, false);
    }
    return std::string(kWindowPictures) + element.m_name + (greyed ? "_d.dds" : ".dds");
}

void CMANInformationFilterRenderers::DrawCard(const BoxEntry& entry, float W, float H) {
    C_MANTerritory& t = *entry.territory;
    const float x = entry.x, y = entry.y;
    const int owner = t.GetOwner();
    DrawRegion(infoatlas::kCardFrame, x - 0.5f * W, y - 0.5f * H);
    DrawRegion(infoatlas::kCardBanner[BannerIndex(owner)], x - 0.5f * W, y - 0.5f * H);
    const std::string name = t.GetData() != nullptr ? m_world->GetText(t.GetData()->idTxtName) : std::string();
    DrawInfoText(name, x - 0.47f * W, y - 0.48f * H, owner == 1 ? kRed : kWhite, 13, true);
    std::ostringstream population;
    population.precision(2);
    // Thousands, cut and not rounded to one decimal: 1234 becomes 12, then 1.2. The precision
    // counts significant digits, so 12345 shows as 12.
    population << std::trunc(static_cast<float>(t.GetPopulation()) * 0.01f) * 0.1f;
    DrawInfoText(population.str(), x + 0.43f * W, y - 0.48f * H, kWhite, 13, true);
    const int potential = PotentialValue(t.GetArmiesPotencial(true));
    DrawRegion(infoatlas::kCardPotential[PotentialIcon(potential)], x - 0.488f * W, y - 0.13f * H);
    DrawInfoText(std::to_string(potential), x - 0.45f * W, y + 0.09f * H, kWhite, 14, true);
    DrawRegion(infoatlas::kCardIncome, x - 0.35f * W, y - 0.18f * H);
    DrawInfoText(std::to_string(static_cast<int>(ShownIncome(t))), x - 0.28f * W, y - 0.05f * H, kIncomeColour, 14,
                 true);
    const float rate = t.GetTaxRate();
    // The bounds belong to the higher step: a rate of exactly 0.35 takes the second sign and 0.75
    // the third.
    DrawRegion(infoatlas::kCardTax[rate < 0.35f ? 0 : rate < 0.75f ? 1 : 2], x - 0.34f * W, y + 0.37f * H);
    // The automatic tax sign appears only on the player's own territories, so another nation's
    // setting is not shown.
    if (owner == m_world->GetPlayerNation() && t.IsAutomaticTaxesControl())
        DrawRegion(infoatlas::kCardAutomatic, x - 0.24f * W, y + 0.27f * H);
    DrawRegion(infoatlas::kCardIsolation[t.IsIsolated() ? 0 : 1], x - 0.132f * W, y - 0.15f * H);
    DrawRegion(infoatlas::kAffinity[AffinityIcon(t.GetOwnerAffinity())], x - 0.119f * W, y + 0.22f * H);
    if (t.HasAirfield()) DrawRegion(infoatlas::kCardAirfield, x - 0.032f * W, y - 0.15f * H);
    if (HasKind(t, kPortKind)) DrawRegion(infoatlas::kCardPort, x + 0.052f * W, y - 0.15f * H);
    if (HasKind(t, kResearchKind)) DrawRegion(infoatlas::kCardResearch, x - 0.032f * W, y + 0.26f * H);
    int factories = 0;
    // Counts kinds present, not buildings. Kind 9 is left out because it is the port, which has
    // its own sign above.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10})
        if (HasKind(t, kind)) ++factories;
    if (factories > 0) {
        DrawRegion(infoatlas::kCardFactories, x + 0.052f * W, y + 0.2f * H);
        DrawInfoText(std::to_string(factories), x + 0.1f * W, y + 0.42f * H, kWhite, 14, true);
    }
    // One row per queue, with horizontal offsets as shares of W, so that units and buildings go
    // through the same drawing steps.
    struct Queue {
        bool unit;
        float pictureX, turnsX, signX;
        bool automatic;
    } const queues[] = {
        {true, 0.191f, 0.298f, 0.266f, t.IsAutomaticUnitConstruction()},
        {false, 0.36f, 0.473f, 0.431f, t.IsAutomaticBuildingConstruction()},
    };
    for (const Queue& q : queues) {
        const auto& elements = q.unit ? t.GetUnitQueue() : t.GetBuildingQueue();
        // An empty queue draws nothing, and this test also protects QueuePicture and the front()
        // below.
        if (elements.empty()) continue;
        TRefPtr<CTexture> picture = m_canvas->LoadTexture(QueuePicture(t, q.unit));
        if (picture)
            m_canvas->DrawSprite(picture.Get(), infoatlas::kWhole, x + q.pictureX * W, y - 0.13f * H,
                                 kQueuePictureWidth, kQueuePictureHeight);
        // Drawn even when the picture could not be loaded, so the remaining turns still show.
        DrawInfoText(std::to_string(elements.front().m_turns), x + q.turnsX * W, y - 0.13f * H, kWhite, 14, true);
        if (q.automatic)
            DrawRegion(infoatlas::kCardAutomatic, x + q.signX * W, y + 0.29f * H, kAutomaticSignWidth,
                       kAutomaticSignHeight);
    }
}
