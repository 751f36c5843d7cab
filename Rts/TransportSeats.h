// The seats of a transport vehicle and who sits on them, by unit id so that a deleted soldier never
// dangles. Light enough for the unit kinds' header.
#pragma once

#include <utility>
#include <vector>

class CDynamicObject;

// Told of every seat taken and freed, so the transport can tie passengers to its general and say
// when the last one got off.
class ITransportSeatsListener {
public:
    virtual ~ITransportSeatsListener() = default;
    virtual void OnPassengerSeated(int unitId, int seat) = 0;
    virtual void OnSeatFreed(int unitId, int seat) = 0;
};

// The seats of a transport: 0 driver, 1 co-driver, 2.. passengers; each holds a unit id or -1.
class CRTSTransportSeats {
public:
    static constexpr int kFirstPassengerSeat = 2;
    static constexpr int kMaxPassengers = 15;
    // The model's seat dummies ("Driver00", "Co-Driver00", "Passenger%02d").
    static constexpr const char* kDriverSeat = "Driver00";
    static constexpr const char* kCoDriverSeat = "Co-Driver00";
    static constexpr const char* kPassengerSeat = "Passenger%02d";

    // Passenger seats from the model's passenger dummies.
    void MeasureSeats(CDynamicObject* model);
    void SetCapacity(int passengers);
    int GetCapacity() const { return static_cast<int>(m_seats.size()) - kFirstPassengerSeat; }
    int GetPassengerCount() const;
    bool IsFull() const { return GetPassengerCount() >= GetCapacity(); }
    // The seat given, -1 when full; a unit already seated keeps his seat.
    int AddPassenger(int unitId);
    bool RemovePassenger(int unitId);
    int GetSeatOf(int unitId) const;
    int GetPassenger(int seat) const;
    // The seat's dummy in the model, null when the model has none.
    static CDynamicObject* FindSeatDummy(CDynamicObject* model, int seat);
    // Not owned; null none.
    void SetListener(ITransportSeatsListener* listener) { m_listener = listener; }
    int GetSeatCount() const { return static_cast<int>(m_seats.size()); }
    // Frees a seat by index (driver and co-driver included); false when it was empty.
    bool FreeSeat(int seat);
    // The whole table, seat by seat (-1 empty).
    const std::vector<int>& GetSeatTable() const { return m_seats; }
    // A snapshot's table put back as it is: nobody is seated or let off, so the listener hears
    // nothing. The caller checked it (kFirstPassengerSeat..kFirstPassengerSeat + kMaxPassengers
    // entries, no unit twice).
    void RestoreSeatTable(std::vector<int> seats) { m_seats = std::move(seats); }

private:
    std::vector<int> m_seats = std::vector<int>(kFirstPassengerSeat, -1);
    ITransportSeatsListener* m_listener = nullptr;
};
