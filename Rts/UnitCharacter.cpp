/*
 * Copies a campaign character's figures into a unit's own record; before the first Fill the record
 * is inactive and its bonuses read 0.
 */
#include "Rts/UnitCharacter.h"

CRTSUnitCharacter::CRTSUnitCharacter() : m_bonus(std::make_unique<CBonus>()) {}

CRTSUnitCharacter::~CRTSUnitCharacter() = default;

void CRTSUnitCharacter::Fill(const std::string& name, int kind, const std::vector<float>& bonuses,
                             const std::vector<bool>& extra) {
    m_name = name;
    m_kind = kind >= 0 && kind < 3 ? kind : 0;
    // A fresh record keeps a shorter list from leaving an earlier fill's bonuses behind.
    m_bonus = std::make_unique<CBonus>();
    for (int i = 0; i < CBonus::kCount && i < static_cast<int>(bonuses.size()); ++i)
        m_bonus->SetBonus(i, bonuses[static_cast<std::size_t>(i)]);
    m_extra = extra;
    m_active = true;
}

float CRTSUnitCharacter::GetCharacterBonus(int index) const { return m_active ? m_bonus->GetBonus(index) : 0.0f; }
