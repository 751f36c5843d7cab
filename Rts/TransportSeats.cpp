/*
 * Keeps a table of unit ids by seat, with -1 for empty. Passenger searches and counts start at
 * seat 2, so the driver and co-driver seats are reached only by index. Seating and freeing change
 * the table first and then tell the listener, which therefore sees the new state.
 */
#include "Rts/TransportSeats.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Scene/DynamicObject.h"

void CRTSTransportSeats::MeasureSeats(CDynamicObject* model) {
    int passengers = 0;
    if (model) {
        char name[32];
        for (int n = 0; n < kMaxPassengers; ++n) {
            std::snprintf(name, sizeof name, kPassengerSeat, n);
            // The highest dummy found decides, so gaps count as seats: Passenger00 and Passenger03
            // alone give four.
            if (model->FindChild(name)) passengers = n + 1;
        }
    }
    SetCapacity(passengers);
}

void CRTSTransportSeats::SetCapacity(int passengers) {
    passengers = std::clamp(passengers, 0, kMaxPassengers);
    // Units in the seats that remain stay seated, and new seats start empty. The driver and
    // co-driver entries exist even at capacity 0.
    m_seats.resize(static_cast<std::size_t>(kFirstPassengerSeat + passengers), -1);
}

int CRTSTransportSeats::GetPassengerCount() const {
    return static_cast<int>(std::count_if(m_seats.begin() + kFirstPassengerSeat, m_seats.end(), [](int id) { return id >= 0; }));
}

int CRTSTransportSeats::AddPassenger(int unitId) {
    if (unitId < 0) return -1;
    // A unit already seated gets its seat back without a second call to the listener.
    const int seated = GetSeatOf(unitId);
    if (seated >= 0) return seated;
    for (std::size_t s = kFirstPassengerSeat; s < m_seats.size(); ++s) {
        if (m_seats[s] >= 0) continue;
        m_seats[s] = unitId;
        if (m_listener) m_listener->OnPassengerSeated(unitId, static_cast<int>(s));
        return static_cast<int>(s);
    }
    return -1;
}

// A unit without a passenger seat gives -1, which FreeSeat refuses with false.
bool CRTSTransportSeats::RemovePassenger(int unitId) { return FreeSeat(GetSeatOf(unitId)); }

bool CRTSTransportSeats::FreeSeat(int seat) {
    if (seat < 0 || seat >= static_cast<int>(m_seats.size())) return false;
    const int unitId = m_seats[static_cast<std::size_t>(seat)];
    if (unitId < 0) return false;
    m_seats[static_cast<std::size_t>(seat)] = -1;
    if (m_listener) m_listener->OnSeatFreed(unitId, seat);
    return true;
}

int CRTSTransportSeats::GetSeatOf(int unitId) const {
    // Without this test an id of -1 would match the first empty seat.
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
    // Passenger dummies count from 0, so seat 5 looks for Passenger03.
    std::snprintf(name, sizeof name, kPassengerSeat, seat - kFirstPassengerSeat);
    return model->FindChild(name);
}
