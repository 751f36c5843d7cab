// The territory colours of the display modes, written every frame into the globe texture
// manager's frontier and fill tables.
#include "Manager/TerritoryDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Comun/Functors.h"
#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Config/Config.h"

namespace {

// Elapsed milliseconds times this rate give the pulse its change in value, so a full sweep from 0
// to 1 lasts 1000 ms and the way back as long again.
constexpr float kPulseRate = 0.001f;  // per millisecond
constexpr float kCameraValueScale = 130.0f / 35.0f;
constexpr float kDebugTextX = 0.6f;
constexpr float kDebugTextHeight = 0.025f;
constexpr float kDebugLineStep = 0.03f;
constexpr std::uint32_t kYellow = 0xFFFFFF00u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr float kBoxHalf = 0.055f;
constexpr float kBoxHeight = 0.1f;

// Dereferences the singleton directly, so the texture manager has to exist before a display mode
// that writes colours runs.
CMANGlobeTexturesManager& Textures() { return *CMANGlobeTexturesManager::GetInstancePtr(); }

// The format must hold exactly one %d. A line longer than 159 characters is cut off by snprintf
// and does not overrun the buffer.
std::string Format(const char* format, int value) {
    char line[160];
    std::snprintf(line, sizeof line, format, value);
    return line;
}

}  // namespace

// The value advances when the previous call had run set, so the first running frame shows 0 and
// just records the clock. Started at 5000 ms, the pulse reads 0.25 at 5250, reaches 1 at 6000 and
// turns, and reads 0.7 at 6300. A single call with run false is enough to make the next one start
// again from 0.
bool TMANColourPulse::Step(bool run, std::uint64_t nowMs) {
    if (running) {
        // The clock is unsigned, so a reading earlier than the last one would wrap to a huge
        // difference; it counts as no time passed instead.
        const float elapsed = nowMs >= lastMs ? static_cast<float>(nowMs - lastMs) : 0.0f;
        value += elapsed * static_cast<float>(direction) * kPulseRate;
        // Overshoot past either end is dropped, not reflected: a long frame stops at the end and
        // the next one moves back from there.
        if (value >= 1.0f) {
            value = 1.0f;
            direction = -1;
        } else if (value <= 0.0f) {
            value = 0.0f;
            direction = 1;
        }
    } else {
        value = 0.0f;
        direction = 1;
    }
    lastMs = nowMs;
    running = run;
    return running;
}

namespace territorydisplay {

// The function-local static keeps the pulse's state between frames, and callers get a reference to
// that one object. The move and battle pulses are separate because they are stepped with different
// clocks, whose readings must not mix in one lastMs.
TMANColourPulse& MovePulse() {
    static TMANColourPulse pulse;
    return pulse;
}

TMANColourPulse& BattlePulse() {
    static TMANColourPulse pulse;
    return pulse;
}

// A camera value of 10 gives 37.14, truncated to 37; a value of 70 gives 260, held at 255.
std::uint8_t OwnerFillAlpha(float cameraValue) {
    const float alpha = cameraValue * kCameraValueScale;
    // Written as a negated comparison so that a NaN also ends here; casting a NaN or an
    // out-of-range float to an integer is undefined.
    if (!(alpha > 0.0f)) return 0;
    if (alpha >= 255.0f) return 255;
    return static_cast<std::uint8_t>(alpha);
}

// The top byte of rgb is discarded before the new alpha goes in: 0xFF102030 with alpha 0x80
// becomes 0x80102030.
std::uint32_t WithAlpha(std::uint32_t rgb, std::uint8_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha) << 24);
}

}  // namespace territorydisplay

using namespace territorydisplay;

void CMANGlobeTerritories::DisplayOwnerColours() { ShowOwnerColors(); }
// Writes nothing, so colours that an earlier mode put in the tables are left in place.
void CMANGlobeTerritories::DisplayNothing() {}
void CMANGlobeTerritories::DisplayInfluenceMap() { ShowInfluenceMap(); }
void CMANGlobeTerritories::DisplayDebugOverlay() { ShowDebugInfo(); }

// The mode is the index into the callback table, so it is range-checked first; a mode without a
// callback draws nothing.
void CMANGlobeTerritories::Render() {
    if (m_displayMode < 0 || m_displayMode >= kDisplayModes) return;
    if (TSpecificFunctor<CMANGlobeTerritories>* callback = m_displayModeCallbacks[m_displayMode]) callback->Run();
}

// The mode changes only while the PRUEBAS setting is on, and the modulo takes the last mode back
// to 0.
void CMANGlobeTerritories::NextDisplayMode() {
    if (!C_Config::GetInstancePtr()->PRUEBAS) return;
    m_displayMode = (m_displayMode + 1) % kDisplayModes;
}

// Maps a territory to the colour index that borders, fills and the selected and move palettes
// build on. A defeated main nation's territories all share one substitute index, while owners
// outside 0..kMainNations-1 keep their own number even if defeated.
int CMANGlobeTerritories::GetColourNation(int number) const {
    const C_MANTerritory* territory = GetTerritPtr(number);
    if (!territory) return kNoOwner;
    const int owner = territory->GetOwner();
    if (owner >= 0 && owner < CMANFaction::kMainNations && CMANFactionManager::IsCreated()) {
        const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(owner);
        if (faction && faction->IsDefeated()) return kDefeatedColourNation;
    }
    return owner;
}

// Rewrites the base colours of all existing territories first, then lays the move and battle
// pulses over them. That order matters: the loop resets borders and fills, so a blend made before
// it would be lost.
void CMANGlobeTerritories::ShowOwnerColors() {
    CMANGlobeTexturesManager& textures = Textures();
    const CTerritColorsLoader& colours = textures.GetColorsLoader();
    const CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
    const std::uint8_t alpha = OwnerFillAlpha(CampaignServices::GlobeInput().GetRenderCameraValue());
    // Territories count from 1, so entry 0 belongs to none of them and is kept fully transparent.
    textures.SetFillColor(0, 0);
    bool highlighted = false;
    for (int n = 1; n <= kTerritoryCount; ++n) {
        const C_MANTerritory* territory = GetTerritPtr(n);
        if (!territory) continue;
        const int c = GetColourNation(n);
        bool hidden = false;
        textures.SetBorderColor(n, 0);
        if (territory->IsSelected()) {
            textures.SetBorderColorIndex(n, kSelectedColourBase + c);
            highlighted = true;
        } else if (factions.IsTerritoryHiddenFromPlayer(territory)) {
            textures.SetBorderColor(n, 0);
            textures.SetFillColor(n, 0);
            hidden = true;
        } else {
            textures.SetBorderColorIndex(n, c);
            textures.SetFillColor(n, 0);
        }
        // Hidden territories still get their owner's RGB here, but with alpha 0, so the fill gives
        // nothing away on the globe.
        if (c != kNoOwner) textures.SetFillColor(n, WithAlpha(colours.GetColor(c), hidden ? 0 : alpha));
    }

    const CMANArmyManager* armies = CMANArmyManager::IsCreated() ? CMANArmyManager::GetInstancePtr() : nullptr;
    const std::shared_ptr<CMANArmy> selected = armies ? armies->GetSelectedArmy() : nullptr;
    // The pulse needs a dragged army, a selected army and at least one selected territory found by
    // the loop above.
    const bool moving = armies && armies->IsDraggingArmy() && selected && highlighted;
    // Step is called in frames without a move too, since that call is what resets the pulse. It
    // returns the flag it was given, so inside the branch the selected army is known to be
    // non-null.
    if (MovePulse().Step(moving, CampaignServices::GlobeInput().GetRealTimeMs())) {
        std::vector<std::int32_t> reachable = selected->GetLandNeighbours();
        std::sort(reachable.begin(), reachable.end());
        for (int number : reachable) BlendMoveColor(number, MovePulse().value);
    }
    const int battle = CampaignServices::GlobeInput().GetCurrentBattleTerritory();
    const bool fighting = battle >= 1 && battle <= kTerritoryCount;
    // Drawn after the move colours, so a battle territory that is also reachable ends up with the
    // battle pulse's blend.
    if (BattlePulse().Step(fighting, CampaignServices::Presentation().GetClockMs())) BlendMoveColor(battle, BattlePulse().value);
}

// Numbers outside the territory range are ignored, so callers may pass neighbour lists unfiltered.
// The pulse value v affects the border alone; the fill takes the move colour at a fixed alpha.
void CMANGlobeTerritories::BlendMoveColor(int number, float v) {
    if (number < 1 || number > kTerritoryCount) return;
    CMANGlobeTexturesManager& textures = Textures();
    const int c = GetColourNation(number);
    textures.BlendBorderColor(number, kMoveColourBase + c, v, c);
    textures.SetFillColor(number, WithAlpha(textures.GetColorsLoader().GetColor(kMoveColourBase + c), kMoveFillAlpha));
}

// Colours each territory from black (lowest) to yellow (highest). The values come from the AI's
// shown map if it has one, otherwise from the globe input's influence map, whose scale is measured
// here.
void CMANGlobeTerritories::ShowInfluenceMap() {
    CMANGlobeTexturesManager& textures = Textures();
    textures.SetFillColor(0, 0);
    std::vector<float> values;
    float low = 0.0f, high = 0.0f;
    const AI::CMANWorldState& world = AI::CMANWorldState::Get();
    if (world.HasShownMap()) {
        // The campaign AI's debug display: the map it shows, on the scale it keeps.
        values.assign(static_cast<std::size_t>(kSlotCount), 0.0f);
        for (int n = 1; n <= kTerritoryCount; ++n) values[static_cast<std::size_t>(n)] = world.GetShownMapValue(n);
        low = world.GetShownMapMin();
        high = world.GetShownMapMax();
    } else {
        // Without a map of at least kSlotCount values the mode stops here, because the loops below
        // index by territory number.
        if (!CampaignServices::GlobeInput().GetInfluenceMap(values) || values.size() < static_cast<std::size_t>(kSlotCount))
            return;
        // Seeded from territory 1 and not from 0, so that an all-positive or all-negative map
        // still uses its full scale and slot 0 plays no part.
        low = high = values[1];
        for (int n = 1; n <= kTerritoryCount; ++n) {
            low = std::min(low, values[static_cast<std::size_t>(n)]);
            high = std::max(high, values[static_cast<std::size_t>(n)]);
        }
    }
    // An infinite or NaN difference is treated like a flat map, which keeps it out of the division
    // below.
    const float range = std::isfinite(high - low) ? high - low : 0.0f;
    for (int n = 1; n <= kTerritoryCount; ++n) {
        const C_MANTerritory* territory = GetTerritPtr(n);
        if (!territory) continue;
        textures.SetBorderColorIndex(n, territory->GetOwner());
        // A flat map (range 0) shows every territory at the bottom of the scale.
        int e = range > 0.0f ? static_cast<int>((values[static_cast<std::size_t>(n)] - low) / range * 255.0f) : 0;
        // The AI map's scale is supplied apart from its values, so a value may lie outside it; the
        // clamp keeps such a result within one colour byte.
        e = std::clamp(e, 0, 255);
        const std::uint32_t channel = static_cast<std::uint32_t>(e);
        // Red and green get the same level. With low -2, high 6 and value 2, e is 127 and the fill
        // is 0xFF7F7F00.
        textures.SetFillColor(n, 0xFF000000u | (channel << 16) | (channel << 8));
    }
}

void CMANGlobeTerritories::ShowDebugInfo() {
    ShowOwnerColors();
    IMANGlobeInput& screen = CampaignServices::GlobeInput();
    const auto text = [&screen](float y, std::uint32_t colour, const std::string& line) {
        screen.DrawGlyphText(kDebugTextX, y, kDebugTextHeight, colour, line);
    };
    text(0.10f, kYellow, "INFORMACION DEL TERRITORIO SELECCIONADO");
    text(0.13f, kYellow, Format("Id del territorio: %d", m_debugTerritory));
    if (const C_MANTerritory* debug = GetTerritPtr(m_debugTerritory)) {
        text(0.16f, kYellow, Format("Ejercitos en la lista temporal de ejercitos: %d", static_cast<int>(debug->GetTempUnits().size())));
        text(0.19f, kYellow, Format("Ejercitos en la lista de ejercitos: %d", static_cast<int>(debug->GetUnits().size())));
    } else {
        text(0.16f, kYellow, "");
        text(0.19f, kYellow, "");
    }
    text(0.22f, kYellow, "Ejercitos en la lista de ataques aereos: Ya no existe");

    text(0.42f, kRed, "INFORMACION DEL EJERCITO BAJO CURSOR");
    // Holding a shared_ptr copy keeps the army alive while its lines are drawn. If the cursor
    // gives no army, the army manager's hovered one is used.
    std::shared_ptr<CMANArmy> army = m_armyUnderCursor ? *m_armyUnderCursor : nullptr;
    if (!army && CMANArmyManager::IsCreated()) army = CMANArmyManager::GetInstancePtr()->GetHoveredArmy();
    if (army) {
        text(0.45f, kRed, Format("Id de la unidad: %d", army->GetIdArmy()));
        text(0.48f, kRed, Format("Territorio al que pertence el ejército: %d", army->GetTerritId()));
        // The destination line is optional and the rest move up without it: path and moves stand
        // at 0.54 and 0.57 with an order, at 0.51 and 0.54 without one.
        float y = 0.51f;
        if (army->GetOrderedDestination() >= 1) {
            text(y, kRed, Format("Territorio al que tiene orden de ir la unidad: %d", army->GetOrderedDestination()));
            y = 0.54f;
        }
        text(y, kRed, army->HavePath() ? Format("Siguiente Territorio el en path: %d", army->GetNextPathStep())
                                       : std::string("Siguiente Territorio el en path: no tiene path"));
        text(y + kDebugLineStep, kRed, Format("Paso que le queda a la unidad en el turno: %d", army->GetMovesLeft()));
    }

    if (const C_MANTerritory* selected = GetTerritPtr(m_selectedTerritory)) {
        const int count = GetSquareCount(m_selectedTerritory);
        for (int i = 0; i < count; ++i) {
            const square place = selected->GetSquare(i);
            // The box is centred on the square in x and z and rises from its position: 0.11 wide
            // each way and 0.1 high, red when occupied and blue when free.
            const vector3<float> low = place.m_position + vector3<float>{-kBoxHalf, 0.0f, -kBoxHalf};
            const vector3<float> high = place.m_position + vector3<float>{kBoxHalf, kBoxHeight, kBoxHalf};
            screen.DrawBox3D(low, high, place.m_occupied ? kRed : kBlue);
        }
    }
}
