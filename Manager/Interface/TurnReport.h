// The turn report: what a turn did for the player's nation (units and buildings finished,
// territories gained, population events, espionage results, a technology, free-text alerts) is
// recorded while the turn runs. When the player's turn begins the records fill their report pages
// and become entries, and one event icon per entry joins the column near the screen's right edge,
// one a second. A left click on an icon opens its page (or the common news window for an alert),
// a right click throws it away; ending the turn clears the column.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Manager/AdvisorManager.h"

namespace uInterface {
class CEventIcon;
}

class CMANTurnReport {
public:
    enum EntryKind : int {
        kAlert = 0,
        kEndTurn = 1,
        kUnits = 2,
        kBuildings = 3,
        kPopulation = 4,
        kConquests = 5,
        kTechnology = 6,
        kEspionage = 7,
    };
    static constexpr int kStateIdle = 3;
    static constexpr int kStatePresenting = 1;
    static constexpr std::uint32_t kIconIntervalMs = 1000;
    // The column rests on the info panel's top edge at the screen's right, clear of its counters.
    static constexpr float kColumnStart = -3.2f;
    static constexpr int kNewTechSound = 255;

    struct TTerritoryText {
        int territoryId = -1;
        std::string text;
    };
    struct TEspionageResult {
        int territoryId = -1;
        std::string text;
        int spyArmyId = -1;
    };

    static CMANTurnReport* GetInstance();
    static bool IsCreated();
    static void ReleaseInstance();

    CMANTurnReport();
    ~CMANTurnReport();
    CMANTurnReport(const CMANTurnReport&) = delete;
    CMANTurnReport& operator=(const CMANTurnReport&) = delete;

    // ---- Records, while the turn runs
    void AddBuiltUnit(int unitType, int territoryId) { m_units.emplace_back(unitType, territoryId); }
    void AddBuiltBuilding(int kind, int territoryId) { m_buildings.emplace_back(kind, territoryId); }
    void AddTerritoryGain(int territoryId, const std::string& text) { m_gains.push_back({territoryId, text}); }
    void AddTechnology(int technology) { m_technologies.push_back(technology); }
    void AddPopulationEvent(int territoryId, const std::string& text) { m_population.push_back({territoryId, text}); }
    void AddEspionageResult(int territoryId, const std::string& text, int spyArmyId) {
        m_espionage.push_back({territoryId, text, spyArmyId});
    }
    void AddAlert(const CMANAlert& alert) { m_pending.push_back(alert); }

    // ---- Presentation and input
    void StartPresentation() { m_state = kStatePresenting; }
    // Once per frame of the player's turn: the icons' input, the presentation, the icons' fall.
    void Update();
    void Render();
    // The hovered icon's tool-tip line, or nothing.
    void GetToolTip(std::vector<std::string>& lines) const;
    // The page's buttons: keep the selected icon (seen), or throw it away.
    void FlagSelectedIconSeen();
    void RemoveSelectedIcon();
    void ClearIcons();
    void Reset();
    void Release();

    // ---- State
    int GetState() const { return m_state; }
    float GetColumnStart() const { return m_columnStart; }
    float GetNextIconOffset() const { return m_nextOffset; }
    const std::list<std::unique_ptr<uInterface::CEventIcon>>& GetIcons() const { return m_icons; }
    const std::deque<CMANAlert>& GetPending() const { return m_pending; }
    uInterface::CEventIcon* GetHoveredIcon() const { return m_hovered; }
    uInterface::CEventIcon* GetSelectedIcon() const { return m_selected; }
    bool HasRecords() const;
    // The window an entry kind opens; empty for the alerts.
    static const char* PageOf(int kind);
    // The column's start for a screen of that size.
    static float ColumnStartFor(int width, int height);

private:
    void PresentationStep();
    void InputStep();
    void FlushRecords();
    void FillUnitsPage();
    void FillBuildingsPage();
    void FillTerritoryPage(const char* page, const char* list, std::vector<TTerritoryText>& records, bool conquests);
    void FillEspionagePage();
    void FillTechnologyPage();
    void CreateIcon(const CMANAlert& entry);
    void RemoveIcon(uInterface::CEventIcon* icon);
    void OpenEntry(uInterface::CEventIcon* icon);

    std::deque<CMANAlert> m_pending;
    std::vector<std::pair<int, int>> m_units;
    std::vector<std::pair<int, int>> m_buildings;
    std::vector<TTerritoryText> m_gains;
    std::vector<int> m_technologies;
    std::vector<TTerritoryText> m_population;
    std::vector<TEspionageResult> m_espionage;
    std::list<std::unique_ptr<uInterface::CEventIcon>> m_icons;
    uInterface::CEventIcon* m_hovered = nullptr;
    uInterface::CEventIcon* m_selected = nullptr;
    bool m_endTurnAdded = false;
    float m_columnStart = kColumnStart;
    float m_nextOffset = kColumnStart;
    std::uint32_t m_lastIconTime = 0;
    int m_state = kStateIdle;
};
