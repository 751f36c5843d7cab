/*
 * Carries out on a C_RTSInfantryUnit what the building walk and the transport ride ask for through
 * their adapter interfaces. CInfantryActionAccess copies the soldier's protected fields into plain
 * state structs and back, so a change to a loaded struct reaches him only once it is saved. The
 * walker and rider methods act on the unit at once, and other bodies are looked up by id on each
 * call. Walk and ride results become numbered AI events through EventNumber and
 * PostInfantryActionEvent. ViewTransport gathers what a ride step needs to know about the vehicle
 * before that step runs.
 */
#include "Rts/InfantryActionLinks.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/InfantryPhysic.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitAIModel.h"

namespace {

// The lookup is repeated on each call, so callers can hold an id across frames instead of a
// pointer. A negative id or a missing object manager gives null before any lookup, and each caller
// tests for null.
C_RTSInfantryUnit* InfantryById(int id) {
    if (id < 0 || !RTSObjectManager::IsCreated()) return nullptr;
    return RTSCasts::GetInfantryUnit(RTSObjectManager::GetInstancePtr()->GetUnit(id));
}

// The switch has no default, so a compiler can warn when an enumerator is added without a number.
// A value outside the enumerators drops to the last return and is reported as a finished
// interaction.
int EventNumber(E_BuildingWalkEvent event) {
    switch (event) {
    case E_BuildingWalkEvent::InsideBuilding: return infantryevents::kInsideBuilding;
    case E_BuildingWalkEvent::OutsideBuilding: return infantryevents::kOutsideBuilding;
    case E_BuildingWalkEvent::CantEnterBuilding: return infantryevents::kCantEnterBuilding;
    case E_BuildingWalkEvent::CantExitBuilding: return infantryevents::kCantExitBuilding;
    case E_BuildingWalkEvent::FinishedInteraction: return infantryevents::kFinishedInteraction;
    }
    return infantryevents::kFinishedInteraction;
}

int EventNumber(E_TransportEvent event) {
    switch (event) {
    case E_TransportEvent::OnTransport: return infantryevents::kOnTransport;
    case E_TransportEvent::OffTransport: return infantryevents::kOffTransport;
    case E_TransportEvent::CantGetOffTransport: return infantryevents::kCantGetOffTransport;
    case E_TransportEvent::FinishedInteraction: return infantryevents::kFinishedInteraction;
    case E_TransportEvent::InteractionOutOfRange: return infantryevents::kInteractionOutOfRange;
    }
    return infantryevents::kFinishedInteraction;
}

}  // namespace

// Without an object manager the frame lasts 0 ms, so a step run then sees no time pass.
std::uint32_t InfantryActionFrameMs() {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetFrameMs() : 0;
}

// The object may be null, as when an action could not start. The position is stored in the event
// beside the object, so it is there for the receiver even then.
void PostInfantryActionEvent(C_RTSBaseUnit& unit, int type, CRTSBaseObject* object, const vector3<float>& position) {
    AI::Event event(type, &unit);
    event.object = object;
    event.pos3D = position;
    unit.PostEvent(event);
}

// ---- Access

T_BuildingWalkState CInfantryActionAccess::LoadWalk(const C_RTSInfantryUnit& u) {
    T_BuildingWalkState s;
    // Naming the member through the derived struct satisfies the protected access rule, yet the
    // pointer's type belongs to the base class. It therefore applies to a plain C_RTSInfantryUnit,
    // with no cast to a type the object does not have.
    s.state = u.*(&CInfantryActionAccess::buildingState);
    s.building = u.*(&CInfantryActionAccess::building);
    s.slot = u.*(&CInfantryActionAccess::buildingSlot);
    s.door = u.*(&CInfantryActionAccess::buildingDoor);
    s.doorDirection = u.*(&CInfantryActionAccess::doorDirection);
    s.doorTarget = u.*(&CInfantryActionAccess::doorTarget);
    s.timerStart = u.*(&CInfantryActionAccess::buildingTimerStart);
    s.wait = u.*(&CInfantryActionAccess::buildingWait);
    s.windowOrder = u.*(&CInfantryActionAccess::windowOrder);
    s.windowOrderTime = u.*(&CInfantryActionAccess::windowOrderTime);
    s.entering = u.*(&CInfantryActionAccess::entering);
    s.falling = u.*(&CInfantryActionAccess::falling);
    s.fallTime = u.*(&CInfantryActionAccess::fallTime);
    return s;
}

// Mirrors LoadWalk field by field. A field added to the state must go into both, or its change is
// lost between one load and the next.
void CInfantryActionAccess::SaveWalk(C_RTSInfantryUnit& u, const T_BuildingWalkState& s) {
    u.*(&CInfantryActionAccess::buildingState) = s.state;
    u.*(&CInfantryActionAccess::building) = s.building;
    u.*(&CInfantryActionAccess::buildingSlot) = s.slot;
    u.*(&CInfantryActionAccess::buildingDoor) = s.door;
    u.*(&CInfantryActionAccess::doorDirection) = s.doorDirection;
    u.*(&CInfantryActionAccess::doorTarget) = s.doorTarget;
    u.*(&CInfantryActionAccess::buildingTimerStart) = s.timerStart;
    u.*(&CInfantryActionAccess::buildingWait) = s.wait;
    u.*(&CInfantryActionAccess::windowOrder) = s.windowOrder;
    u.*(&CInfantryActionAccess::windowOrderTime) = s.windowOrderTime;
    u.*(&CInfantryActionAccess::entering) = s.entering;
    u.*(&CInfantryActionAccess::falling) = s.falling;
    u.*(&CInfantryActionAccess::fallTime) = s.fallTime;
}

T_TransportRideState CInfantryActionAccess::LoadRide(const C_RTSInfantryUnit& u) {
    T_TransportRideState s;
    s.seat = u.*(&CInfantryActionAccess::transportSeat);
    s.boarding = u.*(&CInfantryActionAccess::boarding);
    s.placedAboard = u.*(&CInfantryActionAccess::placedAboard);
    return s;
}

void CInfantryActionAccess::SaveRide(C_RTSInfantryUnit& u, const T_TransportRideState& s) {
    // The unit keeps the seat as a short, so seat numbers must fit one. A negative seat, which
    // stands for no seat, survives the narrowing.
    u.*(&CInfantryActionAccess::transportSeat) = static_cast<short>(s.seat);
    u.*(&CInfantryActionAccess::boarding) = s.boarding;
    u.*(&CInfantryActionAccess::placedAboard) = s.placedAboard;
}

int CInfantryActionAccess::Random(C_RTSInfantryUnit& u, int lo, int hi) {
    return (u.*(&CInfantryActionAccess::RandomInt))(lo, hi);
}

std::uint32_t CInfantryActionAccess::Clock(const C_RTSInfantryUnit& u) {
    return (u.*(&CInfantryActionAccess::ClockNow))();
}

bool CInfantryActionAccess::NetworkClient(const C_RTSInfantryUnit& u) {
    return (u.*(&CInfantryActionAccess::IsNetworkClient))();
}

bool CInfantryActionAccess::EnemyInRange(const C_RTSInfantryUnit& u) {
    return (u.*(&CInfantryActionAccess::IsNearestEnemyInRange))();
}

void CInfantryActionAccess::RequestPostureOf(C_RTSInfantryUnit& u, int posture) { u.RequestPosture(posture, 0); }

// Stores the heading alone, as a quaternion about the vertical axis in x, y, z, w order; pitch and
// roll are not kept. A heading of pi/2 gives a half angle of 0.785 and stores (0, 0.707, 0,
// 0.707).
void CInfantryActionAccess::SaveOrientationOf(C_RTSInfantryUnit& u) {
    float* saved = u.*(&CInfantryActionAccess::savedOrientation);
    const float half = u.GetHeading() * 0.5f;
    saved[0] = 0.0f, saved[1] = std::sin(half), saved[2] = 0.0f, saved[3] = std::cos(half);
}

// Undoes SaveOrientationOf: atan2(0.707, 0.707) is 0.785, doubled to pi/2. Headings beyond two pi
// come back as an equal direction, not the same number: 7.0 returns as about -5.57, which is two
// full turns less.
void CInfantryActionAccess::RestoreOrientationOf(C_RTSInfantryUnit& u) {
    const float* saved = u.*(&CInfantryActionAccess::savedOrientation);
    u.SetHeading(2.0f * std::atan2(saved[1], saved[3]));
}

// ---- The walker

void CInfantryBuildingWalker::PlaceWalker(const vector3<float>& position, bool snapToGround) {
    // The caller's height is kept unless snapping is asked for, in which case it is replaced by
    // the terrain height under x and z. Only snapping needs the map to exist.
    vector3<float> p = position;
    if (snapToGround) p.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(p.x, p.z);
    // Off the map the base moves the body without touching the cells.
    m_unit.SetPosition(p);
}

void CInfantryBuildingWalker::EnterGrid() {
    // The test keeps a soldier who is already on the map from being entered a second time.
    if (!m_unit.IsOnMap()) m_unit.SetOnMap(true);
}

float CInfantryBuildingWalker::GetOpacity() const {
    const CDynamicObject* model = m_unit.GetModel();
    // Without a model, visibility stands in for opacity, so the answer is exactly 1 or 0.
    return model ? model->GetOpacity() : (m_unit.IsVisible() ? 1.0f : 0.0f);
}

void CInfantryBuildingWalker::SetOpacity(float opacity) {
    // The clamp lets a fade step overshoot: 1.03 is stored as 1 and -0.02 as 0. Without a model
    // the value is dropped.
    if (CDynamicObject* model = m_unit.GetModel()) model->SetAlpha(std::clamp(opacity, 0.0f, 1.0f));
}

void CInfantryBuildingWalker::HideHandObject() {
    if (CDynamicObject* hand = m_unit.GetExternalObject(0)) hand->SetVisible(false);
}

void CInfantryBuildingWalker::HideEngineerObjects() {
    if (!m_unit.IsEngineer()) return;
    for (int i : {2, 3})
        if (CDynamicObject* tool = m_unit.GetExternalObject(i)) tool->SetVisible(false);
}

bool CInfantryBuildingWalker::HasAnimationPassedFrame(float frame) const {
    // With no figure the frame counts as not passed, so a wait on a frame needs another way to
    // end.
    const IInfantryFigure* figure = m_unit.GetFigure();
    return figure && figure->HasPassedFrame(frame);
}

int CInfantryBuildingWalker::GetBodyAnimation(int bodyId) const {
    const C_RTSInfantryUnit* body = InfantryById(bodyId);
    // -1 tells the caller that the body is gone or is not infantry.
    return body ? body->GetCurrentAnimation() : -1;
}

void CInfantryBuildingWalker::PlayBodyAnimation(int bodyId, int animation) {
    if (C_RTSInfantryUnit* body = InfantryById(bodyId)) body->ChangeAnimation(animation, 0);
}

bool CInfantryBuildingWalker::IsBodyAnimationEnded(int bodyId) const {
    const C_RTSInfantryUnit* body = InfantryById(bodyId);
    // A body that no longer exists counts as ended, so a walk waiting for its animation is not
    // held up for good.
    return !body || body->HasAnimationEnded();
}

void CInfantryBuildingWalker::HideBody(int bodyId) {
    if (C_RTSInfantryUnit* body = InfantryById(bodyId)) body->SetVisible(false);
}

void CInfantryBuildingWalker::PostWalkEvent(E_BuildingWalkEvent event, CRTSBaseObject* object,
                                            const vector3<float>& position) {
    PostInfantryActionEvent(m_unit, EventNumber(event), object, position);
}

void CInfantryBuildingWalker::LeaveSelection() {
    if (RTSObjectManager::IsCreated() && m_unit.IsSelected()) RTSObjectManager::GetInstancePtr()->UnselectUnit(&m_unit);
}

void CInfantryBuildingWalker::DestroyWalker() {
    // Takes one point more than he has, so rounding cannot leave a remainder: with 40 life the
    // change is -41. A soldier already destroyed is not hit again.
    if (!m_unit.IsDestroyed()) m_unit.ModifyLife(-m_unit.GetLife() - 1.0f);
}

std::uint32_t CInfantryBuildingWalker::ThrowBody(const vector3<float>& velocity) {
    if (RTSObjectManager::IsCreated()) RTSObjectManager::GetInstancePtr()->AddInfantryPhysic(&m_unit, velocity);
    // The flight is estimated from his current position and the same velocity given to the
    // physics. An estimate of zero or less becomes 50 ms, so the caller gets a time above zero.
    const int ms = CRTSInfantryPhysic::EstimateFlightTime(m_unit.GetPositionVector(), velocity);
    return ms > 0 ? static_cast<std::uint32_t>(ms) : 50u;
}

std::uint32_t CInfantryBuildingWalker::WalkRandom(std::uint32_t lo, std::uint32_t hi) {
    // The bounds pass through int, so both must fit in one.
    return static_cast<std::uint32_t>(CInfantryActionAccess::Random(m_unit, static_cast<int>(lo), static_cast<int>(hi)));
}

float CInfantryBuildingWalker::WalkRandomUnit() {
    // The largest draw, 9999, gives 0.9999, so the result stays below 1. Multiplied by a count of
    // 4 and truncated, it picks 0 to 3 and not 4.
    return static_cast<float>(CInfantryActionAccess::Random(m_unit, 0, 9999)) * 0.0001f;
}

// ---- The rider

void CInfantryTransportRider::HitRider(float delta, const vector3<float>& point) {
    (void)point;
    // The point of impact is not used; only the life changes, and a negative delta takes life
    // away.
    m_unit.ModifyLife(delta);
}

void CInfantryTransportRider::PostRiderEvent(E_TransportEvent event, CRTSBaseObject* object,
                                             const vector3<float>& position) {
    PostInfantryActionEvent(m_unit, EventNumber(event), object, position);
}

void CInfantryTransportRider::PostVehicleEvent(CRTSBaseObject* vehicle, E_TransportEvent event) {
    // Here the vehicle receives the event, with the soldier as its object and his position as the
    // place. Nothing is posted if the object is not a unit.
    if (C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(vehicle))
        PostInfantryActionEvent(*unit, EventNumber(event), &m_unit, m_unit.GetPositionVector());
}

vector3<float> CInfantryTransportRider::ChooseRiderDropPoint(const T_TransportView& vehicle, float semiAngleDegrees,
                                                             float distance) {
    // A view without seats counts as having no passengers. The semiangle is turned into radians
    // for ChooseDropCell: 60 degrees becomes about 1.047.
    const int passengers = vehicle.seats ? vehicle.seats->GetPassengerCount() : 0;
    // The constant is in whole degrees.
    return m_unit.ChooseDropCell(vehicle.heading, passengers, semiAngleDegrees * 0.017453292f, distance);
}

T_TransportView ViewTransport(C_RTSInfantryUnit& unit, C_RTSBaseUnit* vehicle) {
    (void)unit;
    T_TransportView view;
    C_RTSTransportVehicleUnit* truck = RTSCasts::GetTransportVehicleUnit(vehicle);
    // A null vehicle, or a unit that is not a transport, gives the default view;
    // ControlGetOnTransport tests its object before going on.
    if (!truck) return view;
    view.object = truck;
    // Points into the truck's own seat table, so the view must not be kept longer than the truck.
    view.seats = &truck->GetSeats();
    view.destroyed = truck->IsDestroyed();
    view.moving = truck->IsMoving();
    view.position = truck->GetPositionVector();
    view.heading = truck->GetHeading();
    // Half the record's length, but at least 0.5: a dimz of 6 gives 3, and a dimz of 0.4 gives
    // 0.5. Without a record the view's default stands.
    if (const TF_RTSUnit* record = truck->GetRecord()) view.halfLength = std::max(0.5f, record->dimz * 0.5f);
    // The seat comes from the vehicle's table by unit id, not from the soldier's own seat field.
    // The pose is filled in only if the model has a dummy for that seat, so hasSeatPose must be
    // tested before the pose is used.
    const int seat = view.seats->GetSeatOf(unit.GetId());
    if (CDynamicObject* dummy = CRTSTransportSeats::FindSeatDummy(truck->GetModel(), seat)) {
        view.hasSeatPose = true;
        view.seatRotation = dummy->GetWorldRotation();
        view.seatPosition = dummy->GetPosition();
    }
    return view;
}
