/*
 * Holds two process-wide tables of accepted AI events, one bit per event and goal type for units
 * and one bit per event type for formations, and fills them from XML. Queries and setters check
 * their types first, so an unknown type reads as closed and changes nothing. The loader acts as
 * the parser reports elements: a section picks the table, a unit Filter selects an event, and the
 * Goal elements inside it set that event's bits. Later elements override earlier ones, so their
 * order in the table matters.
 */
#include "Rts/Ai/EventFilters.h"

#include <array>
#include <cstring>
#include <string>

#include "Services/Log.h"

namespace AI {

namespace {

constexpr const char* kSource = "Rts\\Ai\\EventFilters";

// Process-wide: the battle AI reads them in every step; zero (all closed) at program start.
std::array<UnitEventFilterRow, Event::EVENT_TYPE_COUNT> g_unitFilters;
std::bitset<Event::EVENT_TYPE_COUNT> g_formationFilter;

// The count itself is not a valid type, which lets the loader use it for "no event selected".
bool ValidEvent(std::int32_t type) { return type >= 0 && type < Event::EVENT_TYPE_COUNT; }
bool ValidGoal(std::int32_t type) { return type >= 0 && type < Goal::GOAL_TYPE_COUNT; }

// A missing Type, or text other than exactly ACCEPT, closes the filter.
bool IsAccept(const CXMLAttributes& attributes) { return attributes.GetString("Type", "DENY") == "ACCEPT"; }

}  // namespace

bool UnitEventAccepted(std::int32_t eventType, std::int32_t goalType) {
    return ValidEvent(eventType) && ValidGoal(goalType) && g_unitFilters[eventType].test(goalType);
}

void SetUnitEventAccepted(std::int32_t eventType, std::int32_t goalType, bool accept) {
    if (ValidEvent(eventType) && ValidGoal(goalType)) g_unitFilters[eventType].set(goalType, accept);
}

bool FormationEventAccepted(std::int32_t eventType) { return ValidEvent(eventType) && g_formationFilter.test(eventType); }

void SetFormationEventAccepted(std::int32_t eventType, bool accept) {
    if (ValidEvent(eventType)) g_formationFilter.set(eventType, accept);
}

void ClearEventFilters() {
    for (UnitEventFilterRow& row : g_unitFilters) row.reset();
    g_formationFilter.reset();
}

bool EventFiltersLoader::Load() {
    // A parse that stopped inside a section or Filter would otherwise leave its state to this one.
    // The tables are not cleared, so a second load is laid over the values already set.
    m_unitSection = false;
    m_currentEvent = Event::EVENT_TYPE_COUNT;
    const std::string path = std::string(kFolder) + kFileName;
    return XmlParseFile(path.c_str(), 0);
}

void EventFiltersLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t /*userValue*/) {
    if (!name) return;
    // Filters outside a UnitFilters section go to the formation table.
    if (std::strcmp(name, "EventFilters") == 0 || std::strcmp(name, "FormationFilters") == 0) m_unitSection = false;
    else if (std::strcmp(name, "UnitFilters") == 0) m_unitSection = true;
    if (std::strcmp(name, "Filter") != 0 && std::strcmp(name, "Goal") != 0) return;
    if (m_unitSection)
        LoadUnitFilter(name, attributes);
    else
        LoadFormationFilter(attributes);
}

void EventFiltersLoader::OnEndElement(const char* name, std::int32_t /*userValue*/) {
    // Without this, a Goal placed after the closed Filter would still change that Filter's event.
    if (name && std::strcmp(name, "Filter") == 0) m_currentEvent = Event::EVENT_TYPE_COUNT;
}

void EventFiltersLoader::LoadUnitFilter(const char* name, const CXMLAttributes& attributes) {
    if (std::strcmp(name, "Filter") == 0) {
        const std::string event = attributes.GetString("Event", "");
        // Rewrites the rows of all events and selects none. Placed first it sets the default for
        // the filters after it; placed later it wipes what they set.
        if (event == "ALL") {
            const bool accept = IsAccept(attributes);
            for (UnitEventFilterRow& row : g_unitFilters) accept ? row.set() : row.reset();
            return;
        }
        const std::int32_t type = EventTypeFromText(event.c_str());
        if (!ValidEvent(type)) {
            ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "EventFiltersLoader::LoadUnitFilter",
                       "Attempting to add an event filter without the event type or invalid event type");
            return;
        }
        // For a single event the element only selects the row. Its Type is not read; the Goal
        // elements inside decide.
        m_currentEvent = type;
        return;
    }
    if (!ValidEvent(m_currentEvent)) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "EventFiltersLoader::LoadUnitFilter",
                   "Bad formed filter. Goal element without a specified event");
        return;
    }
    const std::string goal = attributes.GetString("Goal", "");
    const bool accept = IsAccept(attributes);
    // ALL followed by single goals makes exceptions: ALL with ACCEPT and then one goal with DENY
    // leaves the row open except for that goal.
    if (goal == "ALL") {
        accept ? g_unitFilters[m_currentEvent].set() : g_unitFilters[m_currentEvent].reset();
        return;
    }
    const std::int32_t type = GoalTypeFromText(goal.c_str());
    if (!ValidGoal(type)) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "EventFiltersLoader::LoadUnitFilter",
                   "Attempting to add an event filter without the goal type or invalid goal type");
        return;
    }
    g_unitFilters[m_currentEvent].set(type, accept);
}

// Formations have no goal dimension here, so one element carries both the event and the verdict
// and needs no nested Goal.
void EventFiltersLoader::LoadFormationFilter(const CXMLAttributes& attributes) {
    const bool accept = IsAccept(attributes);
    const std::string event = attributes.GetString("Event", "");
    if (event == "ALL") {
        accept ? g_formationFilter.set() : g_formationFilter.reset();
        return;
    }
    const std::int32_t type = EventTypeFromText(event.c_str());
    if (!ValidEvent(type)) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "EventFiltersLoader::LoadFormationFilter",
                   "Attempting to add an event filter without the event type or invalid event type");
        return;
    }
    g_formationFilter.set(type, accept);
}

}  // namespace AI
