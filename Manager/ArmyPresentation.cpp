// An army on the globe: whether the player may see it under the fog of war, and its fade in and
// out. Only the leader's model is ever shown.
#include <algorithm>
#include <cmath>

#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Config/Config.h"

namespace {

constexpr float kFadeRate = 0.0001f;  // alpha per millisecond since the fade began, x the speed factor
constexpr float kFastFadeFactor = 4.0f;
constexpr int kSubmarineType = 36;
constexpr float kDefaultPickRadius = 0.06f;

bool FogOfWar() { return C_Config::GetInstancePtr()->FOG_OF_WAR != 0; }

C_MANTerritory* TerritoryOf(int id) {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

// The player's nation and the nations allied with it (state 0), by id.
std::vector<int> FriendlyNations(const CMANFactionManager& factions, int player) {
    std::vector<int> nations{player};
    for (int n = 0; n < CMANFactionManager::kNationCount; ++n)
        if (n != player && factions.HasFactionStatus0(player, n)) nations.push_back(n);
    return nations;
}

bool HasSpyOfNations(const C_MANTerritory& territory, const std::vector<int>& nations) {
    for (const auto& handle : territory.GetUnits()) {
        const auto army = handle.lock();
        if (army && army->IsSpy() && std::find(nations.begin(), nations.end(), army->GetNation()) != nations.end())
            return true;
    }
    return false;
}

bool OnlySubmarines(const CMANArmy& army) {
    // all_of is true for an empty range, so without this test an army with no units would pass for
    // a submarine fleet.
    if (army.GetUnits().empty()) return false;
    return std::all_of(army.GetUnits().begin(), army.GetUnits().end(),
                       [](const auto& unit) { return unit->GetUnitType() == kSubmarineType; });
}

}  // namespace

float CMANArmy::GetFadeSpeedFactor() {
    if (!CMANArmyManager::IsCreated()) return 1.0f;
    const int mode = CMANArmyManager::GetInstancePtr()->GetMovementSpeedMode();
    return mode == 1 || mode == 2 ? kFastFadeFactor : 1.0f;
}

std::uint32_t CMANArmy::GetCampaignClock() {
    return static_cast<std::uint32_t>(CampaignServices::Presentation().GetClockMs());
}

// m_alpha keeps the raw value, which may overshoot 1, and only the model gets the clamped one.
// With the fog off the value is still recorded but the model is left alone.
void CMANArmy::SetAlpha(float alpha) {
    m_alpha = alpha;
    if (!FogOfWar() || !m_leaderUnit) return;
    m_leaderUnit->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
}

// Pushes the stored alpha to the model whatever the fog setting. A transported army is hidden and
// its model's alpha stays as it was.
void CMANArmy::ApplyAlpha() {
    if (!m_leaderUnit) return;
    if (m_alpha == 0.0f || m_transported) SetShown(false);
    if (m_transported) return;
    m_leaderUnit->SetAlpha(std::clamp(m_alpha, 0.0f, 1.0f));
}

void CMANArmy::ShowOpaque() {
    if (!m_leaderUnit) return;
    SetShown(true);
    m_alpha = 1.0f;
    m_leaderUnit->SetAlpha(1.0f);
}

// Nothing is hidden with the fog off. Otherwise the fade goes on from the present m_alpha, so
// reversing halfway gives no jump, but each call restarts the clock.
void CMANArmy::StartFadeOut() {
    if (!FogOfWar()) return;
    m_fadeStartTime = GetCampaignClock();
    m_fadingOut = true;
    m_fadingIn = false;
}

void CMANArmy::StartFadeIn() {
    if (!FogOfWar()) {
        SetShown(true);
        return;
    }
    m_fadeStartTime = GetCampaignClock();
    m_fadingIn = true;
    m_fadingOut = false;
}

void CMANArmy::SetShown(bool shown) {
    m_shown = shown;
    if (m_leaderUnit) m_leaderUnit->ShowModel(shown);
}

// Only picks the direction of the fade; UpdateFade moves the alpha. The tests run in order and the
// first that settles the matter returns, so their order is part of the rule.
void CMANArmy::UpdateVisibility() {
    if (m_transported) {
        StartFadeOut();
        return;
    }
    const CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
    const int player = factions.GetPlayerFactionIndex();
    const CMANFaction* playerFaction = factions.GetPlayerFaction();
    // A spectator has no side to hide anything from.
    if (!playerFaction || player < 0) {
        StartFadeIn();
        return;
    }
    if (m_nation == player || factions.HasFactionStatus0(player, m_nation)) {
        StartFadeIn();
        return;
    }
    // Settled before the territory tests, so radar cover does not reveal a pure submarine fleet.
    // One unit of another type sends the army on to the tests below.
    if (IsNavalArmy() && OnlySubmarines(*this)) {
        StartFadeOut();
        return;
    }
    const std::vector<int> friends = FriendlyNations(factions, player);
    const C_MANTerritory* here = TerritoryOf(m_territId);
    // A foreign spy needs a spy of the player's side in its own territory. Finding one is not
    // enough: the army must still pass the tests below.
    if (IsSpy() && (!here || !HasSpyOfNations(*here, friends))) {
        StartFadeOut();
        return;
    }

    bool visible = false;
    const auto& radar = playerFaction->GetVisibleTerritoriesA();
    visible = std::any_of(radar.begin(), radar.end(),
                          [this](const C_MANTerritory* t) { return t && t->GetId() == m_territId; });
    if (!visible) {
        const bool ownLand = here && !here->IsSeaTerritory() && here->GetOwner() == player;
        for (const auto& handle : playerFaction->GetArmies()) {
            const auto other = handle.lock();
            if (!other) continue;
            // A missing destination (-1) never matches another missing one.
            const int destination = other->GetDestination();
            // Seen when an army of the player shares its goal, is heading for its territory or
            // stands there. If this army is in 12 and bound for 15, a player's army bound for 12
            // or 15, or standing in 12, reveals it.
            if ((destination >= 1 && destination == m_destinationTerritId) || destination == m_territId ||
                other->GetTerritId() == m_territId || ownLand) {
                visible = true;
                break;
            }
        }
    }
    if (!visible) {
        const C_MANTerritory* target = TerritoryOf(m_destinationTerritId);
        for (int nation : friends) {
            const CMANFaction* faction = factions.GetFaction(nation);
            if (faction && here && faction->IsVisibleB(here)) visible = true;
        }
        for (int nation : friends) {
            const CMANFaction* faction = factions.GetFaction(nation);
            if (faction && target && faction->IsVisibleB(target)) visible = true;
        }
    }
    if (visible)
        StartFadeIn();
    else
        StartFadeOut();
}

void CMANArmy::UpdateFade() {
    const float factor = GetFadeSpeedFactor();
    UpdateLeaderHook();
    if (!FogOfWar()) return;
    const std::uint32_t now = GetCampaignClock();
    // The clock is unsigned: a start time later than now would wrap to a huge difference and
    // finish the fade in one step, so it counts as 0.
    const float elapsed = now >= m_fadeStartTime ? static_cast<float>(now - m_fadeStartTime) : 0.0f;
    if (m_fadingOut) {
        float alpha = m_alpha;
        // Elapsed runs from the start of the fade, not from the last update, so the steps grow: at
        // factor 1, updates at 20, 40 and 60 ms take off 0.002, 0.004 and 0.006.
        if (alpha > 0.0f) alpha -= factor * elapsed * kFadeRate;
        if (alpha <= 0.0f) {
            // Exactly 0, because ApplyAlpha and PlayLeaderIdleAnimation compare m_alpha with 0.0f.
            alpha = 0.0f;
            m_fadingOut = false;
            SetShown(false);
        }
        SetAlpha(alpha);
    } else if (m_fadingIn) {
        SetShown(true);
        float alpha = m_alpha;
        if (alpha < 1.0f) {
            // The sum may pass 1, say 0.98 + 0.04 = 1.02. SetAlpha clamps it for the model, and
            // the next update stores 1 and ends the fade.
            alpha += factor * elapsed * kFadeRate;
        } else {
            alpha = 1.0f;
            m_fadingIn = false;
        }
        SetAlpha(alpha);
    }
}

// Tests the ray against a sphere around m_modelPosition, not against the mesh. hit may be null and
// is written only on success.
bool CMANArmy::LeaderRayTest(const T_Ray& ray, vector3<float>* hit) const {
    if (!m_leaderUnit || !m_leaderUnit->HasModel()) return false;
    const vector3<float> centre = m_modelPosition;
    float radius = kDefaultPickRadius;
    const T_BBox8 box = GetMANModelHost()->GetModelWorldBox(m_leaderUnit->GetModelInstance());
    vector3<float> lo = box.corner[0], hi = box.corner[0];
    for (const auto& c : box.corner) {
        lo = vector3<float>{std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
        hi = vector3<float>{std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
    }
    // Half the box diagonal: a box of 0.2 x 0.1 x 0.2 has a diagonal of 0.3 and gives 0.15. A box
    // without extent keeps the default radius.
    const float half = 0.5f * (hi - lo).Length();
    if (half > 0.0f) radius = half;
    // Nearest root of |origin + t d - centre| = radius with t >= 0 (d normalised).
    const vector3<float> oc = ray.origin - centre;
    const float b = Dot(oc, ray.direction);
    const float c = Dot(oc, oc) - radius * radius;
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float root = std::sqrt(disc);
    // The nearer crossing comes first: from 3 away, aimed at the centre of a sphere of radius 1, b
    // = -3, c = 8, disc = 1 and t = 2. If it lies behind the origin, the farther one is tried,
    // which serves a ray starting inside.
    float t = -b - root;
    if (t < 0.0f) t = -b + root;
    if (t < 0.0f) return false;
    if (hit) *hit = ray.origin + ray.direction * t;
    return true;
}

void CMANArmy::PlayLeaderIdleAnimation() {
    if (!m_leaderUnit) return;
    // An invisible army does not animate.
    if ((m_alpha != 0.0f && m_shown) || (!FogOfWar() && m_shown)) m_leaderUnit->PlayIdleAnimation();
}

// Unlike the idle animation, this needs only a leader, not a visible army.
void CMANArmy::PlayLeaderMoveAnimation() {
    if (m_leaderUnit) m_leaderUnit->PlayMoveAnimation();
}
