/*
 * Takes a paratrooper from the aircraft's door to an ordinary infantry unit on the ground. Control
 * runs the infantry step, then the parachute, then the descent, which advances by the unit's state
 * and by descentAnimation: jump, falling, landing clip, Land. The landing cell has to be chosen
 * before the jump reaches its opening frame, because the route built there aims at it. The
 * parachute and the body share routeDistance and descentSpeed, so braking the parachute also slows
 * the body on its route.
 */
#include "Rts/ParatrooperUnit.h"

#include <algorithm>
#include <cmath>

#include "Comun/Geometry.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/MorphObject.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/UnitSounds.h"
#include "Services/Log.h"

namespace {

constexpr int kJumpVoiceFirst = 605;
constexpr int kJumpVoiceLast = 606;
constexpr float kHookRaise = 0.8f;
constexpr std::uint32_t kParachuteOpeningMs = 800;
constexpr float kParachuteStartOpacity = 0.99f;

// Expects a unit quaternion: the identity gives (0, 0, 1), a quarter turn about y (y = w = 0.7071)
// gives (1, 0, 0).
vector3<float> ParatrooperForward(const _TQUATERNION& q) {
    // The third row of the rotation matrix (row vectors: the image of +z).
    return {2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
}

// Scales v to length 1; a vector too short to have a direction yields the fallback instead of a
// division by zero.
vector3<float> ParatrooperUnit(const vector3<float>& v, const vector3<float>& fallback) {
    const float length = v.Length();
    return length > 0.000001f ? v / length : fallback;
}

}  // namespace

C_RTSParatrooperUnit::C_RTSParatrooperUnit() = default;

// Takes the parachute out of the scene before its model is freed. Release and Destroy do the same
// earlier, and a repeated call does nothing.
C_RTSParatrooperUnit::~C_RTSParatrooperUnit() { ReleaseParachute(); }

bool C_RTSParatrooperUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                                const T_UnitInitValues& values, CDynamicObject* master) {
    descentSpeed = kDescentSpeed;
    routeDistance = 0.0f;
    heldDropPosition = {};
    return C_RTSInfantryUnit::Init(id, model, record, position, values, master);
}

bool C_RTSParatrooperUnit::Release() {
    ReleaseParachute();
    return C_RTSInfantryUnit::Release();
}

bool C_RTSParatrooperUnit::Destroy(bool fromDamage) {
    ReleaseParachute();
    return C_RTSInfantryUnit::Destroy(fromDamage);
}

// ---- Aboard

void C_RTSParatrooperUnit::PlaceAtDoor(const vector3<float>& position, const _TQUATERNION& rotation) {
    // Only the first placement saves the rotation, so later calls during the flight do not
    // overwrite it. ControlDescent applies it and clears the flag.
    if (!placedAboard) {
        const _TQUATERNION current = model ? model->GetWorldRotation() : _TQUATERNION{};
        savedOrientation[0] = current.x;
        savedOrientation[1] = current.y;
        savedOrientation[2] = current.z;
        savedOrientation[3] = current.w;
        placedAboard = true;
    }
    // Off the map the unit stays where it was and the position is only held; the next placement
    // inside the map clears it again.
    if (C_Mapa::GetInstancePtr()->IsInsideMap(position.x, position.z)) {
        SetPosition(position, false);
        if (model) {
            model->SetPosition(position);
            model->SetRotation(rotation);
        }
        heldDropPosition = {};
    } else {
        heldDropPosition = position;
    }
}

void C_RTSParatrooperUnit::Jump() {
    // A unit already visible has jumped, so a second call must not restart the clip or the jump
    // time.
    if (IsShown()) return;
    // The body starts fully transparent and fades in through ControlDescent; Land shows the object
    // in its hand again.
    SetOpacity(0.0f);
    if (model) model->SetAlpha(0.0f);
    SetOpaque(false);
    Show(true);
    if (CDynamicObject* hand = GetExternalObject(0)) hand->SetVisible(false);
    PlayDescentAnimation(kJumpAnimation, 0);
    SetAnimationSpeed(kJumpPlaybackSpeed);
    // Start of the clock that BodyPassedFrame uses when there is no figure.
    jumpTime = Now();
}

void C_RTSParatrooperUnit::DieInAircraft() {
    // The body is hidden and the state set before the life is taken, so whatever ModifyLife sets
    // off already finds both.
    Show(false);
    SetState(kStateKilledAboard);
    const vector3<float> at = GetPositionVector();
    ModifyLife(-100.0f, nullptr, &at);
    ReleaseParachute();
}

// ---- Landing cell

bool C_RTSParatrooperUnit::SearchLandingCell(T_MpPto centre, CRandomizer& random, const CellTest& passable,
                                             const NearestCell& nearest, int sizeX, int sizeZ, T_MpPto* out,
                                             std::vector<T_MpPto>* tried) {
    T_MpPto cell{centre.x + static_cast<int>(random.Mix() % 21) - kLandingSpread, 0};
    // x and z are drawn in separate statements, which fixes the order of the draws; the same
    // random sequence then always gives the same cell.
    cell.z = centre.z + static_cast<int>(random.Mix() % 21) - kLandingSpread;
    for (int i = 0; i < kLandingTries; ++i) {
        if (tried) tried->push_back(cell);
        if (passable(cell.x, cell.z)) {
            *out = cell;
            return true;
        }
        // The square grows by one cell on each side every second try. With half = 12 the width is
        // 25, and around a centre of 50 the draw covers 38 to 62.
        const int half = kLandingSpread + i / 2;
        const auto width = static_cast<std::uint32_t>(2 * half + 1);
        cell.x = centre.x - half + static_cast<int>(random.Mix() % width);
        cell.z = centre.z - half + static_cast<int>(random.Mix() % width);
    }
    // A hundred misses: the nearest passable cell to the centre, or the last draw kept on the map,
    // so the descent never aims off it.
    T_MpPto found{};
    // The nearest function may be empty, in which case the search goes straight to the last draw.
    if (nearest && nearest(centre, &found)) {
        *out = found;
        return true;
    }
    // This cell was drawn after the last test, so it may be impassable; false tells the caller so,
    // although out is filled.
    cell.x = std::clamp(cell.x, 0, std::max(0, sizeX - 1));
    cell.z = std::clamp(cell.z, 0, std::max(0, sizeZ - 1));
    *out = cell;
    return false;
}

bool C_RTSParatrooperUnit::ChooseLandingCell(const vector3<float>& target) {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    // floor, not a plain cast, so that -0.5 falls in cell -1 and not in cell 0.
    const T_MpPto centre{static_cast<int>(std::floor(target.x)), static_cast<int>(std::floor(target.z))};
    const CellTest passable = [this, map](int x, int z) {
        return map->IsValidCell(x, z) && map->IsCellPassable(x, z, false, this, false, true, false);
    };
    const NearestCell nearest = [map](T_MpPto c, T_MpPto* out) {
        C_Mapa::T_Footprint footprint;
        footprint.checkInfantryObstacles = true;
        C_Mapa::T_Cell found;
        // The centre may lie off the map, but the search has to start from a cell on it: -3
        // becomes 0.
        const C_Mapa::T_Cell from{std::clamp(c.x, 0, std::max(0, map->GetSizeX() - 1)),
                                  std::clamp(c.z, 0, std::max(0, map->GetSizeZ() - 1))};
        if (!map->FindNearestPassableCell(from, footprint, 64, &found, false)) return false;
        *out = {found.x, found.z};
        return true;
    };
    const bool found = SearchLandingCell(centre, m_randomizer, passable, nearest, map->GetSizeX(), map->GetSizeZ(),
                                         &landingCell);
    if (!found)
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSParatrooperUnit::ChooseLandingCell", "No passable landing cell near (%d, %d).",
               centre.x, centre.z);
    return found;
}

bool C_RTSParatrooperUnit::IsLandingCellPassable() const {
    // Must stay the same test as in ChooseLandingCell. ControlDescent asks it while the unit
    // falls, and a cell accepted there but refused here would be replaced again and again.
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    return map->IsValidCell(landingCell.x, landingCell.z) &&
           map->IsCellPassable(landingCell.x, landingCell.z, false, this, false, true, false);
}

vector3<float> C_RTSParatrooperUnit::LandingPoint() const {
    const auto x = static_cast<float>(landingCell.x);
    const auto z = static_cast<float>(landingCell.z);
    // Two units below the terrain, so the route crosses the ground and the body's bottom reaches
    // it before the route's landing node.
    return {x, C_Mapa::GetInstancePtr()->GetTerrainHeight(x, z) - 2.0f, z};
}

// ---- Routes

void C_RTSParatrooperUnit::BuildDescentRoute() {
    const vector3<float> landing = LandingPoint();
    const vector3<float> from = GetPositionVector();
    const vector3<float> delta = landing - from;
    const float d = delta.Length();
    const vector3<float> u = d > 0.000001f ? delta / d : vector3<float>{0.0f, 0.0f, 1.0f};
    // Halfway between the straight line and straight down: u = (0.6, -0.8, 0) gives about (0.32,
    // -0.95, 0), steeper than the line itself. If u points straight up the halves cancel and u is
    // used.
    const vector3<float> t = ParatrooperUnit(vector3<float>{u.x, u.y - 1.0f, u.z} * 0.5f, u);
    const float tension = 0.09f * d;
    descentRoute.m_nodes.clear();
    descentRoute.m_nodes.emplace_back(from, t, tension, tension);
    descentRoute.m_nodes.emplace_back(landing, t, tension, tension);
    // Carries the route on past the landing node, so a step that overshoots it still has a curve
    // to follow.
    descentRoute.m_nodes.emplace_back(landing + u * 20.0f, t, tension, tension);
    descentRoute.RecalculateMapping();
    // The route starts at the unit's present position, so the distance along it starts again at 0.
    routeDistance = 0.0f;
}

void C_RTSParatrooperUnit::BuildShortRoute() {
    const vector3<float> landing = LandingPoint();
    const vector3<float> from = GetPositionVector();
    const vector3<float> delta = landing - from;
    // Used when the cell changes in mid-air. The curve leaves straight towards the new cell and
    // steepens at the end; its tension is 0.3 of the distance against 0.09 for the first route, 12
    // against 3.6 over 40 units.
    const float s = 0.3f * delta.Length();
    const vector3<float> u = ParatrooperUnit(delta, {0.0f, 0.0f, 1.0f});
    const vector3<float> t = ParatrooperUnit(vector3<float>{u.x, u.y - 1.0f, u.z} * 0.5f, u);
    descentRoute.m_nodes.clear();
    descentRoute.m_nodes.emplace_back(from, u, s, s);
    descentRoute.m_nodes.emplace_back(landing, t, s, s);
    descentRoute.RecalculateMapping();
    routeDistance = 0.0f;
}

// ---- Parachute

void C_RTSParatrooperUnit::OpenParachute() {
    if (parachute) return;
    {
        CModelPackScope packs(kParachuteTexturePack, kParachuteModelPack);
        parachute = modelmasters::ReadModelFile(kParachuteModel, kParachuteTextures);
    }
    if (!parachute) return;  // the descent runs without one
    // ReleaseParachute needs this value to take the model out of the scene again.
    parachuteScene = modelmasters::AddToScene(parachute.get());
    parachuteHook = parachute->FindChild(kParachuteHook);
    CDynamicObject* hookOrRoot = parachuteHook ? parachuteHook : parachute.get();
    hookOrRoot->SetPosition(GetPositionVector());
    if (model) hookOrRoot->SetRotation(model->GetWorldRotation());
    parachute->SetVisible(true);
    parachute->UpdateTransform();
    if (auto* morph = dynamic_cast<CMorphObject*>(parachute.get())) {
        morph->setCycle(0);
        // Moves the opening cycle 800 ms on at once, so the parachute does not appear in its first
        // frame.
        morph->UpdateByDelta(kParachuteOpeningMs, true);
    }
    parachuteOpacity = kParachuteStartOpacity;
    parachute->SetAlpha(parachuteOpacity);
}

void C_RTSParatrooperUnit::ReleaseParachute() {
    if (!parachute) return;
    parachute->SetVisible(false);
    // Removal needs the living model, so it comes before the reset. The hook points into that
    // model and must be cleared with it, as ControlParachute tests the hook.
    modelmasters::RemoveFromScene(parachute.get(), parachuteScene);
    parachute.reset();
    parachuteHook = nullptr;
    parachuteScene = nullptr;
}

void C_RTSParatrooperUnit::ControlParachute(float seconds) {
    if (!parachuteHook) return;
    if (model) parachuteHook->SetRotation(model->GetWorldRotation());
    const int state = GetState();
    if (state == kStateAboard || state == kStateDescending) {
        if (auto* morph = dynamic_cast<CMorphObject*>(parachute.get())) morph->UpdateByClock(Now());
        const vector3<float>& p = GetPositionVector();
        // More than one unit above the ground and before the landing clip, the parachute follows
        // the route, raised by 0.8. It uses the previous tick's routeDistance, since
        // ControlDescent runs afterwards.
        if (descentAnimation != kLandingAnimation && p.y - C_Mapa::GetInstancePtr()->GetTerrainHeight(p.x, p.z) > 1.0f) {
            parachuteHook->SetPosition(descentRoute.GetPointAtDistance(routeDistance) + vector3<float>{0.0f, kHookRaise, 0.0f});
            return;
        }
    }
    // Near the ground, and after landing, it leaves the route and sinks by itself, slowing down to
    // the minimum speed but never stopping.
    parachuteHook->Translate(vector3<float>{0.0f, -descentSpeed * seconds, 0.0f});
    descentSpeed = std::max(kMinDescentSpeed, descentSpeed - kDescentBraking * seconds);
    const auto* morph = dynamic_cast<const CMorphObject*>(parachute.get());
    const bool collapsedHalf = !morph || morph->GetCycleProgress() > 0.5f;
    // Fading waits until Land has made the unit idle and the collapse is half played; a model
    // without morph cycles does not wait for the latter. Opacity drops by 1 per second from 0.99,
    // so the parachute is gone after about a second.
    if (state == UNIT_STATE_IDLE && collapsedHalf) {
        parachuteOpacity -= seconds;
        parachute->SetAlpha(std::max(0.0f, parachuteOpacity));
        if (parachuteOpacity <= 0.0f) ReleaseParachute();
    }
}

// ---- Descent

bool C_RTSParatrooperUnit::PlayDescentAnimation(int id, std::int32_t blendMs) {
    // ControlDescent picks its stage by descentAnimation, so each clip of the descent has to be
    // started through here; a direct ChangeAnimation would leave the stage behind.
    descentAnimation = id;
    return ChangeAnimation(id, blendMs, 25.0f);
}

// Without a figure (headless) the clips count as played through.
bool C_RTSParatrooperUnit::BodyAnimationEnded() const { return !GetFigure() || GetFigure()->HasAnimationEnded(); }
// Headless the jump clip runs on the battle clock at its playback speed.
bool C_RTSParatrooperUnit::BodyPassedFrame(float frame) const {
    if (GetFigure()) return GetFigure()->HasPassedFrame(frame);
    // At a playback speed of 25, frame 30 counts as passed 1200 ms after the jump.
    return static_cast<float>(Now() - jumpTime) >= frame * 1000.0f / kJumpPlaybackSpeed;
}

float C_RTSParatrooperUnit::BodyBottom() const {
    if (model) {
        vector3<float> high, low;
        model->GetBoundingBox(high, low);
        // A box that is not finite or is upside down is not usable; the unit's own height stands
        // in for it.
        if (std::isfinite(low.y) && high.y >= low.y) return low.y;
    }
    return GetPositionVector().y;
}

void C_RTSParatrooperUnit::Land() {
    // Idle ends the descent: ControlDescent returns at once from now on, and ControlParachute may
    // begin to fade the parachute.
    SetState(UNIT_STATE_IDLE);
    if (closestGeneralTimer) closestGeneralTimer->SetTarget(this);
    if (CDynamicObject* hand = GetExternalObject(0)) hand->SetVisible(true);
    RegisterOnGrids();
    SetOnMap(true);
}

void C_RTSParatrooperUnit::ControlDescent(float seconds) {
    const int state = GetState();
    C_Mapa* map = C_Mapa::GetInstancePtr();
    if (state == kStateAboard) {
        // No target for this timer while aboard; Land gives it the unit back.
        if (closestGeneralTimer) closestGeneralTimer->SetTarget(nullptr);
        if (descentAnimation != kJumpAnimation || !IsShown()) return;
        // Fade comes first so that it runs on every tick; the frame is looked at only once Fade
        // has returned true. Both must hold before the parachute opens.
        if (Fade(1.5f, 0.0f, 1.0f) && BodyPassedFrame(kJumpOpensAtFrame)) {
            OpenParachute();
            SetState(kStateDescending);
            BuildDescentRoute();
            RTSUnitSounds::PlayLocalVoice(*this, kJumpVoiceFirst, kJumpVoiceLast);
        }
        return;
    }
    if (state != kStateDescending) return;
    if (descentAnimation == kJumpAnimation) {
        if (BodyAnimationEnded()) PlayDescentAnimation(kFallingAnimation, 250);
        return;
    }
    const vector3<float> p = GetPositionVector();
    const float ground = map->GetTerrainHeight(p.x, p.z);
    if (descentAnimation == kLandingAnimation) {
        // Holds the body at terrain height while the landing clip plays.
        SetPosition({p.x, ground, p.z}, false);
        if (BodyAnimationEnded()) {
            Land();
            PlayDescentAnimation(ANI_WAITING_STANDING_BY_DEFAULT, 250);
        }
        return;
    }
    // Tested before the body is moved, so contact made by the last step starts the landing clip
    // now.
    if (ground >= BodyBottom()) {
        PlayDescentAnimation(kLandingAnimation, 0);
        // Without a parachute the cast yields null and only the body lands.
        if (auto* morph = dynamic_cast<CMorphObject*>(parachute.get())) morph->setCycle(1);
        return;
    }
    if (IsLandingCellPassable()) {
        // The first tick after the jump clip only restores the rotation saved at the door;
        // movement along the route starts with the next one.
        if (placedAboard) {
            const _TQUATERNION door{savedOrientation[0], savedOrientation[1], savedOrientation[2], savedOrientation[3]};
            if (model) model->SetRotation(door);
            float heading = -VectorAngleY(ParatrooperForward(door));
            NormalizeAngle(heading);
            SetHeading(heading);
            placedAboard = false;
        } else {
            routeDistance += descentSpeed * seconds;
            const vector3<float> point = descentRoute.GetPointAtDistance(routeDistance);
            SetPosition(point, false);
            SetHeading(VectorAngleY(descentRoute.GetTangentAtDistance(routeDistance)));
        }
        return;
    }
    // The cell was blocked during the fall, so a new one is sought around it. ChooseLandingCell
    // may return false and still leave an untested cell, hence the second check. If that fails
    // too, the unit hangs where it is for this tick and searches again on the next.
    if (ChooseLandingCell(LandingPoint()) || IsLandingCellPassable()) BuildShortRoute();
}

void C_RTSParatrooperUnit::Control(std::uint32_t elapsedMs) {
    C_RTSInfantryUnit::Control(elapsedMs);
    // The infantry step may have destroyed the unit, and a destroyed one must not go on
    // descending.
    if (IsDestroyed()) return;
    const float seconds = static_cast<float>(elapsedMs) * 0.001f;
    ControlParachute(seconds);
    ControlDescent(seconds);
}
