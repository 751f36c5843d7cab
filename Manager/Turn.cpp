#include "Manager/Turn.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "Comun/Texto.h"

namespace {

std::function<void()>& AutoSaveHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

ZR_CLASS_DESCRIPTION(CMANTurn) {
    SetClassName("CMANTurn");
    AddMember(&CMANTurn::m_turnNumber);
    AddMember(&CMANTurn::m_day);
    AddMember(&CMANTurn::m_month);
    AddMember(&CMANTurn::m_year);
    AddMember(&CMANTurn::m_resultNewsPosted);
}

CMANTurn::CMANTurn() { RebuildDateText(); }

void CMANTurn::SetAutoSaveHook(std::function<void()> hook) { AutoSaveHook() = std::move(hook); }

// ---- Dates --------------------------------------------------------------------------------------

int CMANTurn::DaysInMonth(int month, int year) {
    switch (month) {
        case 4: case 6: case 9: case 11: return 30;
        case 2: return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
        case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
        default: return 0;
    }
}

void CMANTurn::AdvanceDate() {
    m_day += 7;
    const int length = DaysInMonth(m_month, m_year);
    if (m_day > length) {
        m_day -= length;
        if (++m_month > 12) {
            m_month = 1;
            ++m_year;
        }
    }
}

void CMANTurn::SetDate(int day, int month, int year) {
    m_day = day;
    m_month = month;
    m_year = year;
}

bool CMANTurn::IsDateBefore(int day, int month, int year) const {
    if (m_year != year) return m_year < year;
    if (m_month != month) return m_month < month;
    return m_day < day;
}

const char* CMANTurn::OrdinalDay(int day) {
    static char buffer[24];
    const char* suffix = "th";
    if (day == 1 || day == 21 || day == 31) suffix = "st";
    else if (day == 2 || day == 22) suffix = "nd";
    else if (day == 3 || day == 23) suffix = "rd";
    std::snprintf(buffer, sizeof buffer, "%d%s", day, suffix);
    return buffer;
}

const char* CMANTurn::UpdateDateText() const {
    static char buffer[kDateTextSize * 2];
    static const char* const kEnglishMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                                   "July",    "August",   "September", "October", "November", "December"};
    const CTexto* texts = CTexto::GetInstancePtr();
    const char* january = texts->GetText(12660);
    const bool monthValid = m_month >= 1 && m_month <= 12;
    if (std::strcmp(january, "JANUARY") == 0) {
        std::snprintf(buffer, sizeof buffer, "%s %s %d", OrdinalDay(m_day), monthValid ? kEnglishMonths[m_month - 1] : "", m_year);
    } else {
        char day[16];
        std::snprintf(day, sizeof day, "%d", m_day);
        const char* monthName = texts->GetText(12659 + m_month);
        if (std::strcmp(january, "ENERO") == 0)
            std::snprintf(buffer, sizeof buffer, "%s DE %s DE %d", day, monthName, m_year);
        else
            std::snprintf(buffer, sizeof buffer, "%s %s %d", day, monthName, m_year);
    }
    return buffer;
}

const char* CMANTurn::GetDateText() const {
    static char buffer[kDateTextSize * 2];
    std::snprintf(buffer, sizeof buffer, "%s %s %d", CTexto::GetInstancePtr()->GetText(10599 + m_month), OrdinalDay(m_day), m_year);
    return buffer;
}

void CMANTurn::RebuildDateText() {
    std::snprintf(m_dateText.data(), m_dateText.size(), "%s", UpdateDateText());
}

// ---- Machine (bodies follow) --------------------------------------------------------------------

void CMANTurn::Control() {}
void CMANTurn::StepControl() {}
void CMANTurn::InitNewCampaign() {}
void CMANTurn::InitAfterLoad() { RebuildDateText(); }
void CMANTurn::SaveCameraView() {}
void CMANTurn::RestoreCameraView() {}
C_MANTerritory* CMANTurn::GetTurnTerritory() const { return nullptr; }
void CMANTurn::RenderBattleScene() {}
void CMANTurn::RefreshArmyMarkers() {}
void CMANTurn::OnContinueAfterGameOver(const char*) {}
void CMANTurn::OnLeaveAfterGameOver(const char*) {}
bool CMANTurn::WaitFactionsReady() { return true; }
bool CMANTurn::RefreshTerritories() { return true; }
bool CMANTurn::WaitWorldState() { return true; }
void CMANTurn::CheckArmiesAfterMoves() {}
void CMANTurn::EndTurnEconomy() {}
void CMANTurn::CheckEndOfGame() {}
void CMANTurn::GrantStartTechnologies() {}
void CMANTurn::PostAdvisorHints() {}
