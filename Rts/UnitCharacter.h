// The character a battle unit carries: the name, the campaign kind and a copy of the five bonuses
// of the campaign character it was filled from. The unit owns it; kind 1 (a Vorodan) scales the
// unit's figures by the bonuses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Comun/Bonus.h"

class CRTSUnitCharacter {
public:
    static constexpr int kVorodan = 1;

    CRTSUnitCharacter();
    ~CRTSUnitCharacter();
    CRTSUnitCharacter(const CRTSUnitCharacter&) = delete;
    CRTSUnitCharacter& operator=(const CRTSUnitCharacter&) = delete;

    // Filled from a campaign character; kinds outside 0..2 are kept as 0; bonuses beyond five are
    // ignored and missing ones stay 0.
    void Fill(const std::string& name, int kind, const std::vector<float>& bonuses, const std::vector<bool>& extra);
    bool IsActive() const { return m_active; }
    int GetKind() const { return m_kind; }
    bool IsVorodan() const { return m_kind == kVorodan; }
    // The record's bonus while active, else 0.
    float GetCharacterBonus(int index) const;
    std::string GetName() const { return m_name; }
    const std::vector<bool>& GetExtra() const { return m_extra; }

private:
    bool m_active = false;
    std::string m_name;
    int m_kind = 0;
    std::unique_ptr<CBonus> m_bonus;
    std::vector<bool> m_extra;
};
