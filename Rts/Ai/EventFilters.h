// Which events reach the behaviour scripts. Unit models hand an event on only when the goal on
// top of their stack lets it through; formation models only when the event type is open to
// formations. Both tables start all closed and are opened and closed by "Tables\AI\EventFilters.xml"
// (and, for formations, by the formation scripts). Nothing clears them between battles.
#pragma once

#include <bitset>
#include <cstdint>

#include "Comun/XMLParser.h"
#include "Rts/UnitAIModel.h"

namespace AI {

using UnitEventFilterRow = std::bitset<Goal::GOAL_TYPE_COUNT>;

// Whether an event of this type is handled by a unit model whose top goal has this type (NO_GOAL
// with an empty stack). False for types outside their lists.
bool UnitEventAccepted(std::int32_t eventType, std::int32_t goalType);
void SetUnitEventAccepted(std::int32_t eventType, std::int32_t goalType, bool accept);
// Whether formation models take events of this type.
bool FormationEventAccepted(std::int32_t eventType);
void SetFormationEventAccepted(std::int32_t eventType, bool accept);
// Closes both tables (program start).
void ClearEventFilters();

class EventFiltersLoader : public CXMLParser {
public:
    static constexpr const char* kFolder = "Tables\\AI\\";
    static constexpr const char* kFileName = "EventFilters.xml";

    // Reads the table; false when the file could not be read (the tables stay as they were).
    bool Load();

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* name, std::int32_t userValue) override;

private:
    void LoadUnitFilter(const char* name, const CXMLAttributes& attributes);
    void LoadFormationFilter(const CXMLAttributes& attributes);

    bool m_unitSection = false;
    std::int32_t m_currentEvent = Event::EVENT_TYPE_COUNT;
};

}  // namespace AI
