#include "Rts/TransportSeats.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"

void CRTSTransportSeats::MeasureSeats(CDynamicObject* model) {
    int passengers = 0;
    if (model) {
        char name[32];
        for (int n = 0; n < kMaxPassengers; ++n) {
            std::snprintf(name, sizeof name, kPassengerSeat, n);
            if (model->FindChild(name)) passengers = n + 1;
        }
    }
    SetCapacity(passengers);
}

void CRTSTransportSeats::SetCapacity(int passengers) {
    passengers = std::clamp(passengers, 0, kMaxPassengers);
    m_seats.resize(static_cast<std::size_t>(kFirstPassengerSeat + passengers), -1);
}

int CRTSTransportSeats::GetPassengerCount() const {
    return static_cast<int>(std::count_if(m_seats.begin() + kFirstPassengerSeat, m_seats.end(), [](int id) { return id >= 0; }));
}

int CRTSTransportSeats::AddPassenger(int unitId) {
    if (unitId < 0) return -1;
    const int seated = GetSeatOf(unitId);
    if (seated >= 0) return seated;
    for (std::size_t s = kFirstPassengerSeat; s < m_seats.size(); ++s) {
        if (m_seats[s] >= 0) continue;
        m_seats[s] = unitId;
        return static_cast<int>(s);
    }
    return -1;
}

bool CRTSTransportSeats::RemovePassenger(int unitId) {
    const int seat = GetSeatOf(unitId);
    if (seat < 0) return false;
    m_seats[static_cast<std::size_t>(seat)] = -1;
    return true;
}

int CRTSTransportSeats::GetSeatOf(int unitId) const {
    if (unitId < 0) return -1;
    for (std::size_t s = kFirstPassengerSeat; s < m_seats.size(); ++s)
        if (m_seats[s] == unitId) return static_cast<int>(s);
    return -1;
}

int CRTSTransportSeats::GetPassenger(int seat) const {
    return seat >= 0 && seat < static_cast<int>(m_seats.size()) ? m_seats[static_cast<std::size_t>(seat)] : -1;
}

CDynamicObject* CRTSTransportSeats::FindSeatDummy(CDynamicObject* model, int seat) {
    if (!model || seat < 0) return nullptr;
    if (seat == 0) return model->FindChild(kDriverSeat);
    if (seat == 1) return model->FindChild(kCoDriverSeat);
    char name[32];
    std::snprintf(name, sizeof name, kPassengerSeat, seat - kFirstPassengerSeat);
    return model->FindChild(name);
}

// ---- The transport vehicle

bool C_RTSTransportVehicleUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                                     const T_UnitInitValues& values, CDynamicObject* master) {
    if (!C_RTSVehicleUnit::Init(id, model, record, position, values, master)) return false;
    // A battle without unit models, or a model without seat dummies, still carries passengers.
    m_seats.MeasureSeats(GetModel());
    if (m_seats.GetCapacity() == 0) m_seats.SetCapacity(kSeatsWithoutModel);
    return true;
}

void C_RTSTransportVehicleUnit::Control(std::uint32_t elapsedMs) {
    C_RTSVehicleUnit::Control(elapsedMs);
    const float life = GetLife();
    const float fraction = m_lastLife > 0.0f && life < m_lastLife ? (m_lastLife - life) / m_lastLife : 0.0f;
    m_lastLife = life;
    ControlPassengers(fraction, false);
}

void C_RTSTransportVehicleUnit::ControlDead(std::uint32_t elapsedMs) {
    C_RTSVehicleUnit::ControlDead(elapsedMs);
    if (m_seats.GetPassengerCount() > 0) ControlPassengers(0.0f, true);
}

void C_RTSTransportVehicleUnit::ControlPassengers(float damageFraction, bool destroyed) {
    if (!RTSObjectManager::IsCreated()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    for (int seat = CRTSTransportSeats::kFirstPassengerSeat; seat < CRTSTransportSeats::kFirstPassengerSeat + m_seats.GetCapacity();
         ++seat) {
        const int id = m_seats.GetPassenger(seat);
        C_RTSInfantryUnit* passenger = RTSCasts::GetInfantryUnit(manager->GetUnit(id));
        if (!passenger) {
            // A passenger deleted meanwhile frees his seat.
            if (id >= 0) m_seats.RemovePassenger(id);
            continue;
        }
        passenger->ControlAboard(damageFraction, destroyed);
        // A wreck keeps nobody.
        if (destroyed) m_seats.RemovePassenger(id);
    }
}
