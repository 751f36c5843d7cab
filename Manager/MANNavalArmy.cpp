// Naval armies: where carried armies land, the sea move along its curve, the battle presentation
// and the other players' unloading orders.
#include <algorithm>
#include <cmath>

#include "Manager/ArmyMovementSupport.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

// CanMoveInto uses this bound: a nation numbered 8 or higher may only sail into territories whose
// original nation is its own, while lower numbers skip that test.
constexpr int kFirstMinorNation = 8;
constexpr int kMoveDone = 7;
constexpr int kRouteSamples = 64;
constexpr float kRayLift = 12.8f;
// Times of the battle presentation are in milliseconds since StartPresentation. The whole show
// lasts 10000, a surviving ship may fire again after 4500, and the two cannons of a volley are 500
// apart.
constexpr std::uint32_t kPresentationLength = 10000;
constexpr std::uint32_t kRefireTime = 4500;
constexpr std::uint32_t kSecondShotDelay = 500;
constexpr int kEffectMuzzle = 5;
constexpr int kEffectHit = 15;
constexpr int kEffectFire = 18;
constexpr int kSoundCannon = 36;
constexpr float kDegrees = 0.017453292f;

// Returns null for an id outside 1..600 and while the territory table does not exist, so callers
// can pass a raw neighbour or path entry and test the pointer alone.
C_MANTerritory* Territory(int id) {
    if (id < 1 || id > CMANGlobeTerritories::kTerritoryCount || !CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

vector3<float> Normalised(vector3<float> v) {
    v.SafeNormalize();
    return v;
}

// The motion along the surface: the hull floats above the point it was dropped onto, so the raw
// difference also points down into the globe.
vector3<float> Heading(const vector3<float>& motion, const vector3<float>& up) {
    // Subtracting the part of the motion that lies along up leaves the tangent to the globe. A
    // motion with next to no tangent gives the zero vector, which callers take as "keep the old
    // direction".
    const vector3<float> along = motion - up * Dot(motion, up);
    return along.Length() > 1e-6f ? Normalised(along) : vector3<float>{};
}

// Unsigned milliseconds: the difference of two readings stays right even when the counter wraps
// between them.
std::uint32_t ClockMs() { return static_cast<std::uint32_t>(CampaignServices::Presentation().GetClockMs()); }

bool TestMode() { return C_Config::GetInstancePtr()->PRUEBAS; }

// A lone general or a hero army lands only where its nation may pass.
bool NeedsPassage(const CMANArmy& army) {
    // The general counts as alone only when he is the army's single unit. With one more unit
    // beside him the army lands without the passage test.
    return army.IsVorodan() || (army.GetNumUnits() == 1 && army.CountUnitsOfType(MAN_TYPE_INFANTRY_GENERAL) == 1);
}

}  // namespace

// --- Route ------------------------------------------------------------------------------------------

void CMANSeaRoute::Clear() { m_lengths.clear(); }

// Prepares the curve from start to end and measures it, so that GetPoint can be asked by distance
// sailed rather than by curve parameter. The tangents are expected as unit or zero vectors, since
// their length scales how far the inner points are pushed out.
void CMANSeaRoute::Build(const vector3<float>& start, const vector3<float>& startTangent, const vector3<float>& end,
                         const vector3<float>& endTangent) {
    // The handle is two thirds of the straight distance, and a third of it is used per inner
    // point. With ends 9 units apart and unit tangents, the inner points lie 2 units from their
    // ends.
    const float handle = (end - start).Length() * (2.0f / 3.0f);
    // The Hermite nodes as a cubic Bezier: the inner points a third of each tangent in.
    m_control[0] = start;
    m_control[1] = start + startTangent * (handle / 3.0f);
    m_control[2] = end - endTangent * (handle / 3.0f);
    m_control[3] = end;
    // Entry i holds the length of the curve from its start to sample i, so there is one entry more
    // than there are pieces and entry 0 stays 0. A filled table is also what marks the route as
    // built.
    m_lengths.assign(kRouteSamples + 1, 0.0f);
    vector3<float> previous = start;
    for (int i = 1; i <= kRouteSamples; ++i) {
        const vector3<float> point = Evaluate(static_cast<float>(i) / kRouteSamples);
        m_lengths[static_cast<std::size_t>(i)] = m_lengths[static_cast<std::size_t>(i - 1)] + (point - previous).Length();
        previous = point;
    }
}

vector3<float> CMANSeaRoute::Evaluate(float t) const {
    const float u = 1.0f - t;
    return m_control[0] * (u * u * u) + m_control[1] * (3.0f * u * u * t) + m_control[2] * (3.0f * u * t * t) +
           m_control[3] * (t * t * t);
}

// Turns a distance along the curve into a point. Distances at or below zero give the start, those
// at or past the total give the end, and a route without length gives its end.
vector3<float> CMANSeaRoute::GetPoint(float distance) const {
    if (m_lengths.empty()) return m_control[0];
    const float total = m_lengths.back();
    if (total <= 0.0f || distance >= total) return m_control[3];
    if (distance <= 0.0f) return m_control[0];
    // Finds the first sample beyond the distance and interpolates within that piece. With lengths
    // 0, 2, 5 and so on, a distance of 3 gives i = 2 and f = 1/3, so the curve is evaluated at (1
    // + 1/3) / 64. This keeps the speed even where the curve parameter would not.
    const auto upper = std::upper_bound(m_lengths.begin(), m_lengths.end(), distance);
    const int i = static_cast<int>(upper - m_lengths.begin());  // 1..samples
    const float a = m_lengths[static_cast<std::size_t>(i - 1)];
    const float b = m_lengths[static_cast<std::size_t>(i)];
    const float f = b > a ? (distance - a) / (b - a) : 0.0f;
    return Evaluate((static_cast<float>(i - 1) + f) / kRouteSamples);
}

// --- Army -------------------------------------------------------------------------------------------

CMANNavalArmy::CMANNavalArmy(int id, int territId, TGlobeData* globeData, int nation, int unitCount,
                             const int* unitIds, const float* experiences)
    : CMANArmy(id, territId, globeData, nation, unitCount, unitIds, experiences),
      // A generator of its own, seeded from the army, so that every run of a campaign plays alike.
      m_randomizer(0x5eaf1ee7u, static_cast<std::uint32_t>(id) * 2654435761u + 1u, static_cast<std::uint32_t>(nation)) {
    // The first route leaves along m_travelDirection, so it is taken from the way the model faces.
    // Without a leader or a model there is no rotation to read and the member keeps its initial
    // value.
    if (m_leaderUnit && m_leaderUnit->HasModel()) {
        const _TQUATERNION q = m_leaderUnit->GetWorldRotation();
        // The forward axis (0, 0, 1) under the rotation, as the scene turns row vectors.
        const vector3<float> u{-q.x, -q.y, -q.z};
        const vector3<float> v{0.0f, 0.0f, 1.0f};
        const vector3<float> t = Cross(u, v) * 2.0f;
        m_travelDirection = Normalised(v + t * q.w + Cross(u, t));
    }
}

CMANNavalArmy::~CMANNavalArmy() {
    m_landingCandidates.clear();
    m_route.Clear();
}

// Refuses the territory the fleet is already in, one with no free square, and any land territory.
bool CMANNavalArmy::CanMoveInto(const C_MANTerritory* territory) const {
    if (!territory) return false;
    if (m_nation >= kFirstMinorNation && territory->GetOriginalNation() != m_nation) return false;
    if (territory->GetId() == m_territId || territory->AreAllSquaresOccupied()) return false;
    return territory->IsSeaTerritory();
}

// Despite the list's name, a fleet collects its sea neighbours here: the list holds the
// territories this kind of army can move to.
void CMANNavalArmy::UpdateLandNeighbours(const C_MANTerritory* territory) {
    m_landNeighbours.clear();
    if (!territory) return;
    for (int i = 0; i < territory->GetNumNeighbours(); ++i) {
        const int id = territory->GetNeighbour(i);
        const C_MANTerritory* neighbour = Territory(id);
        if (neighbour && neighbour->IsSeaTerritory()) m_landNeighbours.push_back(id);
    }
}

// Without a path the destination itself must be sea. With one, the current step must be sea,
// except that the last step is accepted whatever it is. An index past the end means there is
// nothing left to follow.
bool CMANNavalArmy::CanContinuePath() const {
    if (!m_path) {
        const C_MANTerritory* destination = Territory(m_destinationTerritId);
        return destination && destination->IsSeaTerritory();
    }
    const std::size_t index = m_pathIndex;
    if (index >= m_path->size()) return false;
    if (index + 1 == m_path->size()) return true;
    const C_MANTerritory* step = Territory((*m_path)[index]);
    return step && step->IsSeaTerritory();
}

// Works out where an army that has just come aboard could land. With one candidate it is landed at
// once, with several the player's order mode is opened, and with none it stays aboard.
void CMANNavalArmy::OnArmyEmbarked(const std::weak_ptr<CMANArmy>& weak) {
    const std::shared_ptr<CMANArmy> army = weak.lock();
    C_MANTerritory* here = GetTerritory();
    m_landingCandidates.clear();
    if (!army || !here) return;
    if (army->IsAirArmy() || army->IsBombArmy()) {
        // Aircraft and bombs bring their own idea of reachable territories, so the carried army
        // fills its list as seen from the ship's territory instead of the shore scan below being
        // used.
        army->UpdateLandNeighbours(here);
        for (const std::int32_t id : army->GetLandNeighbours())
            if (id != m_territId) m_landingCandidates.push_back(id);
    } else {
        const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        const bool passage = NeedsPassage(*army);
        for (int i = 0; i < here->GetNumNeighbours(); ++i) {
            const C_MANTerritory* shore = Territory(here->GetNeighbour(i));
            if (!shore || shore->IsSeaTerritory()) continue;
            if (passage && !factions->HasFreePassage(army->GetNation(), shore->GetOwner())) continue;
            m_landingCandidates.push_back(shore->GetId());
        }
    }
    // Sorted and stripped of repeats because the size decides what follows: a shore listed twice
    // would otherwise look like a choice between two.
    std::sort(m_landingCandidates.begin(), m_landingCandidates.end());
    m_landingCandidates.erase(std::unique(m_landingCandidates.begin(), m_landingCandidates.end()),
                              m_landingCandidates.end());
    // Back where it came from when the ship still lies off that shore.
    if (const CMANBaseUnit* carrier = army->GetCarrierUnit()) {
        // The origin replaces the whole list, which makes the size 1 and turns the next step into
        // an immediate landing without asking.
        const int origin = carrier->GetOriginTerritory();
        if (std::find(m_landingCandidates.begin(), m_landingCandidates.end(), origin) != m_landingCandidates.end())
            m_landingCandidates.assign(1, origin);
    }
    if (m_landingCandidates.size() == 1) {
        const int target = m_landingCandidates.front();
        // The other players are told only after the landing has succeeded here, so a refused
        // landing is not announced.
        if (DisembarkArmyTo(army, target)) CampaignServices::AirNaval().SendUnloadArmy(m_idArmy, target, army->GetIdArmy());
    } else if (m_landingCandidates.size() > 1 && CMANArmyManager::IsCreated()) {
        CMANArmyManager* manager = CMANArmyManager::GetInstancePtr();
        manager->SetOrderArmies(shared_from_this(), army);
        manager->SetOrderMode(true);
    }
}

// --- Sailing ----------------------------------------------------------------------------------------

float CMANNavalArmy::GetSailedDistance(int frameMs, std::uint32_t elapsedMs, int displayMode, bool testMode) {
    // The result is the distance from the start of the route, not an increment. A 16 ms frame
    // after 1000 ms gives 160 * 1000 * 0.0001 = 16. Modes 1 and 2 raise that to 320, and test mode
    // multiplies either by ten.
    float step = static_cast<float>(frameMs) * 10.0f;
    if (displayMode == 1 || displayMode == 2) step *= 20.0f;
    return step * static_cast<float>(elapsedMs) * (testMode ? 0.001f : 0.0001f);
}

// Casts a ray down from 12.8 above the point, along the ship's own vertical, to find the surface.
// If the ship stands at the origin or the ray misses, the point comes back unchanged, so the
// result is usable in every case.
vector3<float> CMANNavalArmy::DropOntoGlobe(const vector3<float>& point) const {
    const vector3<float> up = Normalised(GetLeaderPosition());
    vector3<float> hit;
    if (up.Length() > 0.0f && GetMANModelHost()->CastRayAtGlobe(T_Ray{up * -1.0f, point + up * kRayLift}, hit)) return hit;
    return point;
}

// Starts a fresh leg from where the leader is now. Clock, distance and curve are reset together
// because the sailed distance is computed from the start time.
void CMANNavalArmy::BuildRoute() {
    m_route.Clear();
    m_routeDistance = 0.0f;
    m_sailStartTime = ClockMs();
    const vector3<float> start = GetLeaderPosition();
    vector3<float> end = start;
    if (C_MANTerritory* destination = GetDestinationTerritory()) {
        const vector3<float> centre = *destination->GetCenter();
        // A square at the zero position stands for no free square, and the territory's centre is
        // then the goal. Without a destination the end equals the start, which gives a route
        // without length.
        m_targetSquare = destination->GetNearestFreeSquare(centre);
        end = m_targetSquare.m_position.Length() > 0.0f ? m_targetSquare.m_position : centre;
    }
    vector3<float> endTangent = Normalised(end - start);
    // On a longer path the ship arrives already turning towards the centre of the territory after
    // this one, so consecutive legs join without a kink.
    if (m_path && static_cast<std::size_t>(m_pathIndex) + 1 < m_path->size()) {
        if (const C_MANTerritory* next = Territory((*m_path)[m_pathIndex + 1]))
            endTangent = Normalised(*const_cast<C_MANTerritory*>(next)->GetCenter() - end);
    }
    m_route.Build(start, m_travelDirection, end, endTangent);
    m_routeStarted = true;
}

// Advances the ship by one frame and returns true once the leg is finished. The route is built on
// the first call of a leg. When nobody animates moves, ended stays true and the ship is put at the
// end in that same call.
bool CMANNavalArmy::ProcessAutomaticUnitMovement() {
    if (!m_leaderUnit) return CMANArmy::ProcessAutomaticUnitMovement();
    if (!m_routeStarted) BuildRoute();
    const ICampaignAirNaval& service = CampaignServices::AirNaval();
    const float total = m_route.GetLength();
    bool ended = true;
    // The globe's frames animate sea moves as they do land moves, with the frame time they step.
    const CMANArmyManager* frames = CMANArmyManager::IsCreated() ? CMANArmyManager::GetInstancePtr() : nullptr;
    const bool framed = !service.AnimatesMoves() && frames && frames->AnimatesMoves();
    if (service.AnimatesMoves() || framed) {
        const int mode = frames ? frames->GetMovementSpeedMode() : 0;
        // The manager's step is in seconds and is rounded to whole milliseconds: 0.0166 becomes
        // 17.
        const int frameMs = framed ? static_cast<int>(frames->GetFrameTimeStep() * 1000.0f + 0.5f) : service.GetFrameTimeMs();
        m_routeDistance = GetSailedDistance(frameMs, ClockMs() - m_sailStartTime, mode, TestMode());
        ended = m_routeDistance >= total;
    }
    if (ended) m_routeDistance = total;
    const vector3<float> q = DropOntoGlobe(m_route.GetPoint(m_routeDistance));
    const vector3<float> along = Heading(q - GetLeaderPosition(), GlobeUp(q));
    // A ship that did not move along the surface keeps its last direction, so it does not lose its
    // heading on a still frame.
    if (along.Length() > 0.0f) m_travelDirection = along;
    m_leaderUnit->PlaceOnGlobe(q, m_leaderUnit->GetHeadingTowards(m_travelDirection), true);
    m_modelPosition = q;
    if (!ended) return false;
    // Cleared so that the next leg builds its own curve from the new position.
    m_routeStarted = false;
    const vector3<float> end = DropOntoGlobe(m_route.GetEnd());
    FaceTowards(end, true);
    SetModelPosition(end, true);
    m_moveState = kMoveDone;
    m_action = 0;
    m_moveFinished = true;
    // The path is dropped only on its last step. Before that it is kept, since the following legs
    // still read it.
    if (m_path && static_cast<int>(m_pathIndex) == GetPathLength() - 1) DropPath();
    return true;
}

// --- Battle presentation -----------------------------------------------------------------------------

void CMANNavalArmy::PlaceLeaderTilted(const vector3<float>& point, const _TQUATERNION& extraRotation) {
    // Covers both no leader and a leader that is not a ship: the cast gives null and nothing
    // moves.
    auto* ship = dynamic_cast<CMANNavalUnit*>(m_leaderUnit);
    if (!ship) return;
    ship->PlaceOnGlobeTilted(point, m_heading, extraRotation);
    // Read back from the ship, because the placed position can differ from the one asked for.
    m_modelPosition = ship->GetPosition();
}

// Resets all the state that UpdatePresentation reads. Flag 0 means the approach is over, 1 that
// the first cannon of a volley has fired, 2 that sinking has begun and 3 that the presentation has
// ended.
void CMANNavalArmy::StartPresentation() {
    m_presentationStartTime = ClockMs();
    m_presentationFlags.fill(false);
    m_firing = true;
    m_savedPosition = GetLeaderPosition();
    if (m_leaderUnit) {
        m_leaderUnit->InitBoxes();
        m_leaderUnit->UpdateWorldBox();
    }
    m_shotCount = 0;
    m_presentationTimes = {0, 0, 0};
    // Earliest times for the first volley, the hit effects and the sinking. Each gets a random
    // delay of up to a second, so ships in the same battle do not act in step: the first volley
    // comes between 1500 and 2500.
    const std::uint32_t base[3] = {1500, 2500, 5500};
    for (int i = 0; i < 3; ++i) m_presentationDelays[static_cast<std::size_t>(i)] = base[i] + m_randomizer.GetRandomInt(0, 1000);
}

// Builds the curve only; the approach is timed from m_presentationStartTime, which
// StartPresentation sets. An unknown territory gives a route without length, so the ship counts as
// arrived at once.
void CMANNavalArmy::StartApproach(int territId) {
    m_approachTerritId = territId;
    const C_MANTerritory* target = Territory(territId);
    const vector3<float> start = GetLeaderPosition();
    const vector3<float> end = target ? *const_cast<C_MANTerritory*>(target)->GetCenter() : start;
    m_approach.Build(start, m_travelDirection, end, Normalised(end - start));
    m_presentationFlags[3] = false;
}

// The vertical at a point, measured from the globe's centre, or from the origin when there is no
// globe data.
vector3<float> CMANNavalArmy::GlobeUp(const vector3<float>& point) const {
    return Normalised(point - (m_globeData ? m_globeData->position : vector3<float>{}));
}

// One frame of the presentation, true when its time is up. Until the approach is over the function
// returns early, so neither firing nor sinking can start on the way.
bool CMANNavalArmy::UpdatePresentation() {
    const std::uint32_t elapsed = ClockMs() - m_presentationStartTime;
    if (elapsed > kPresentationLength) {
        // A surviving ship is left level where it stopped, not rolled by the last frame's rocking.
        if (IsAlive() && m_presentationFlags[0] && !m_presentationFlags[3]) PlaceLeaderTilted(m_savedPosition, {});
        m_presentationFlags[3] = true;
        return true;
    }
    ICampaignAirNaval& service = CampaignServices::AirNaval();
    if (!m_presentationFlags[0]) {
        // The approach has its own pace of 0.0001 units per millisecond: after 5000 ms the ship
        // has covered 0.5.
        const float distance = 0.0001f * static_cast<float>(elapsed);
        if (!m_approach.IsEmpty() && distance < m_approach.GetLength()) {
            // Sailed like a sea move: the bow follows the curve.
            const vector3<float> q = DropOntoGlobe(m_approach.GetPoint(distance));
            const vector3<float> along = Heading(q - GetLeaderPosition(), GlobeUp(q));
            if (along.Length() > 0.0f) m_travelDirection = along;
            if (m_leaderUnit) {
                m_heading = m_leaderUnit->GetHeadingTowards(m_travelDirection);
                m_leaderUnit->PlaceOnGlobe(q, m_heading, true);
            }
            m_modelPosition = q;
            return false;
        }
        // Arrived; the approach is spent, so a later presentation does not sail it again.
        m_approach.Clear();
        m_presentationFlags[0] = true;
        // Rocking and sinking are both computed from this fixed point rather than from the last
        // frame's position, so their offsets do not add up.
        m_savedPosition = GetLeaderPosition();
    }
    if (elapsed > m_presentationDelays[0] && m_firing) FireCannons();
    if (elapsed > m_presentationDelays[1] && !IsAlive() && m_leaderUnit) {
        const vector3<float> at = GetLeaderPosition();
        service.StartEffect(kEffectHit, at.x, at.y, at.z);
        service.StartEffect(kEffectFire, at.x, at.y, at.z);
    }
    // Arms a second volley. The counter is raised by a volley's first cannon, so after two volleys
    // it stands at 2 and the ship stays silent.
    if (elapsed > kRefireTime && IsAlive() && m_shotCount < 2) m_firing = true;
    if (!IsAlive()) {
        if (elapsed > m_presentationDelays[2]) UpdateSinking();
    } else {
        // The roll turns about the bow's axis and grows with time, reaching 0.05 radians at 5000
        // ms.
        _TQUATERNION rock;
        rock.FromAxisAngle(Normalised(m_travelDirection), 0.00001f * static_cast<float>(elapsed));
        PlaceLeaderTilted(m_savedPosition, rock);
    }
    return false;
}

void CMANNavalArmy::FireCannons() {
    // A fleet led by a troopship takes part without firing.
    if (m_units.empty() || m_units.front()->GetUnitType() == MAN_TYPE_TROOPSHIP) return;
    auto* ship = dynamic_cast<CMANNavalUnit*>(m_leaderUnit);
    if (!ship) return;
    ICampaignAirNaval& service = CampaignServices::AirNaval();
    const std::uint32_t elapsed = ClockMs() - m_presentationStartTime;
    const vector3<float> at = GetLeaderPosition();
    const auto fire = [&](const vector3<float>& muzzle) {
        service.StartEffect(kEffectMuzzle, muzzle.x, muzzle.y, muzzle.z);
        service.PlaySound3D(kSoundCannon, at.x, at.y, at.z);
    };
    // A volley is one counted shot: the first cannon, then the second 500 ms later.
    if (!m_presentationFlags[1]) {
        fire(ship->GetCannonPoint0());
        ++m_shotCount;
        m_presentationFlags[1] = true;
        m_presentationTimes[1] = elapsed;
    } else if (elapsed >= m_presentationTimes[1] + kSecondShotDelay) {
        fire(ship->GetCannonPoint1());
        m_presentationFlags[1] = false;
        m_firing = false;
    }
}

// Tilts and lowers a lost ship, counting from its own first call and not from the start of the
// presentation.
void CMANNavalArmy::UpdateSinking() {
    const std::uint32_t now = ClockMs() - m_presentationStartTime;
    const vector3<float> up = GlobeUp(m_savedPosition);
    if (!m_presentationFlags[2]) {
        m_presentationFlags[2] = true;
        m_presentationTimes[2] = now;
        // An axis across the ship, so that it goes down along its length. If the travel direction
        // is zero or vertical the product vanishes, and a fixed axis keeps the rotation valid.
        m_sinkAxis = Normalised(Cross(up, m_travelDirection));
        if (m_sinkAxis.Length() <= 0.0f) m_sinkAxis = {1.0f, 0.0f, 0.0f};
        // The hull would otherwise be floated back onto the water on every frame.
        if (auto* ship = dynamic_cast<CMANNavalUnit*>(m_leaderUnit)) ship->DisableSurfaceSnap();
    }
    const float elapsed = static_cast<float>(now - m_presentationTimes[2]);
    // Depth and tilt both follow the time sunk. After 2000 ms the hull is 0.001 lower and tilted
    // by 10 degrees; the tilt stops at 15 degrees after 3000 ms, while the depth goes on growing.
    const float sink = 0.00005f * (elapsed * 0.01f);
    m_sinkTilt = std::min(elapsed * 0.005f, 15.0f);
    _TQUATERNION tilt;
    tilt.FromAxisAngle(m_sinkAxis, m_sinkTilt * kDegrees);
    PlaceLeaderTilted(m_savedPosition - up * sink, tilt);
}

// --- The other players' unloading ---------------------------------------------------------------------

bool CMANArmyManager::OnNetUnloadArmy(std::uint32_t peer, int transportId, int territId, int armyId) {
    static const char* const kMethod = "CMANArmyManager::OnNetUnloadArmy";
    // Everything in the message is checked against this machine's own state before anything moves:
    // first the sender's nation, then the number ranges, the ship's owner, the distance and the
    // cargo.
    const int senderNation = CampaignServices::Network().GetPeerNation(peer);
    if (senderNation < 0 || senderNation >= CMANFaction::kNationCount) {
        ZR_LOG(LOG_LEVEL_ERROR, kMethod, "Mensaje de un jugador sin nacion");
        return false;
    }
    // Ranges come before the army lookups, which take these numbers as slots. Two values of -1 are
    // legal: as territory it means where the ship is, as army it means the whole cargo.
    if (transportId < 0 || transportId >= kArmySlots || armyId < -1 || armyId >= kArmySlots || armyId == transportId ||
        (territId != -1 && (territId < 1 || territId > CMANGlobeTerritories::kTerritoryCount))) {
        ZR_LOG(LOG_LEVEL_ERROR, kMethod, "Desembarco fuera de rango: transporte %d territorio %d ejercito %d", transportId,
               territId, armyId);
        return false;
    }
    const std::shared_ptr<CMANArmy> transport = GetArmy(transportId);
    if (!transport || transport->GetNation() != senderNation) {
        ZR_LOG(LOG_LEVEL_ERROR, kMethod, "El jugador de la nacion %d no controla el transporte %d", senderNation,
               transportId);
        return false;
    }
    const int target = territId == -1 ? transport->GetTerritId() : territId;
    const C_MANTerritory* here = transport->GetTerritory();
    // The target must be the ship's own territory or a neighbour of it. A ship in 300 with
    // territory -1 gets target 300 and passes without the neighbour test.
    if (!here || (target != transport->GetTerritId() && !here->IsNeighbour(target))) {
        ZR_LOG(LOG_LEVEL_ERROR, kMethod, "Territorio %d lejos del transporte %d", target, transportId);
        return false;
    }
    if (armyId == -1) {
        if (!transport->IsTransportingArmies()) return false;
        transport->DisembarkArmies(target);
        return true;
    }
    const std::shared_ptr<CMANArmy> army = GetArmy(armyId);
    bool carried = false;
    if (army) {
        // The cargo is held by weak pointers. An expired entry locks to null and cannot match,
        // since army is known to be set here.
        for (const auto& unit : transport->GetUnits())
            for (const auto& entry : unit->GetTransportedArmies()) carried = carried || entry.lock() == army;
    }
    if (!army || army->GetNation() != senderNation || !carried) {
        ZR_LOG(LOG_LEVEL_ERROR, kMethod, "El ejercito %d no va en el transporte %d", armyId, transportId);
        return false;
    }
    return transport->DisembarkArmyTo(army, target);
}
