// A unit's character record becoming a named general or battle hero.
#include "Manager/MANUnit.h"
#include "Manager/NameManager.h"
#include "Services/Log.h"

bool CMANCharacterExtension::Init(CMANBaseUnit* unit, int unitType, int nation, MANCharacterType type) {
    if (unit == nullptr) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANCharacterExtension::Init", "Personaje sin unidad");
        return false;
    }
    if (type < MAN_CHARACTER_NONE || type > MAN_CHARACTER_OTHER) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANCharacterExtension::Init", "Character type %d outside 0..3", static_cast<int>(type));
        return false;
    }
    m_isCharacter = true;
    m_characterType = type;
    CMANNameManager* names = CMANNameManager::GetInstancePtr();
    if (names && (type == MAN_CHARACTER_HERO || type == MAN_CHARACTER_GENERAL)) {
        // A negative list means the unit type has no name list of its own; the name then comes
        // from the general character names, group 0 for generals and 1 for heroes. Other character
        // types keep the name they had.
        const int list = mancharacter::NameListOfUnitType(unitType);
        m_name = list < 0 ? names->GetCharacterName(type == MAN_CHARACTER_GENERAL ? 0 : 1, nation)
                          : names->GetUnitName(nation, list);
    }
    if (names && type == MAN_CHARACTER_GENERAL) m_pictureNumber = names->GetGeneralPicture(nation);
    CBonus& bonus = GetBonusRecord();
    // The name must be settled before this: every bonus becomes 1.1, then the one picked by the
    // name's length is raised to 1.2. The reverse order would wipe out the higher value.
    for (int i = 0; i < CBonus::kCount; ++i) bonus.SetBonus(i, 1.1f);
    bonus.SetBonus(mancharacter::BonusIndexOfNameLength(mancharacter::CountCharacters(m_name)), 1.2f);
    m_flags.insert(m_flags.end(), kFlags, false);
    return true;
}
