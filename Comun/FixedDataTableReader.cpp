#include "Comun/FixedDataTableReader.h"

#include <algorithm>
#include <string>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Services/Log.h"

namespace {

// Weapon types by name; a new weapon goes at the end so the types of the others stay.
const char* const kWeaponNames[] = {
    "Fusil",           // 0 rifle
    "Ametralladora",   // 1 machine gun
    "CanonAntitanque", // 2 anti-tank gun
    "CanonCarro",      // 3 tank gun
    "Obus",            // 4 howitzer
    "CanonAntiaereo",  // 5 anti-aircraft gun
    "Bomba",           // 6 aircraft bomb
    "CanonNaval",      // 7 ship's gun
    "Torpedo",         // 8 torpedo
    "Subfusil",        // 9 submachine gun
    "Mortero",         // 10 mortar
    "FusilFrancotirador", // 11 sniper rifle
    "Granada",         // 12 hand grenade, thrown by infantry
    "CanonNavalTriple", // 13 a battleship's triple turret
    "CanonCarroLigero",        // 14 light tank gun
    "CanonCarroMedio",         // 15 medium tank gun: the cannon others' firing sound is weighed against
    "CanonCarroPesado",        // 16 heavy tank gun
    "CanonAsalto",             // 17 assault gun
    "CanonCazacarros",         // 18 tank destroyer's gun
    "CanonAntitanqueLigero",   // 19 light anti-tank gun
    "CanonAntitanquePesado",   // 20 heavy anti-tank gun
    "ObusLigero",              // 21 light howitzer
    "ObusPesado",              // 22 heavy howitzer
    "CanonInfanteria",         // 23 infantry gun
    "LanzacohetesMultiple",    // 24 rocket battery
    "Bazuca",                  // 25 anti-tank rocket
    "AmetralladoraPesada",     // 26 heavy machine gun
    "AmetralladoraCoaxial",    // 27 turret machine gun
    "AmetralladoraAvion",      // 28 aircraft machine gun
    "CanonAvion",              // 29 aircraft cannon
    "BombaLigera",             // 30 light bomb
    "BombaPesada",             // 31 heavy bomb
    "CargaProfundidad",        // 32 depth charge
    "CanonNavalLigero",        // 33 light naval gun
    "CanonNavalMedio",         // 34 medium naval gun
    "CanonCostero",            // 35 coastal gun
    "CanonAntiaereoLigero",    // 36 light anti-aircraft gun
    "CanonAntiaereoCuadruple", // 37 quad anti-aircraft mount: 37..41 burst in the air
    "CanonAntiaereoTriple",    // 38 triple anti-aircraft mount
    "CanonAntiaereoDoble",     // 39 twin anti-aircraft mount
    "CanonAntiaereoMedio",     // 40 medium anti-aircraft gun
    "CanonAntiaereoPesado",    // 41 heavy anti-aircraft gun
};
constexpr int kWeaponNameCount = static_cast<int>(sizeof(kWeaponNames) / sizeof(kWeaponNames[0]));

// Reads the attributes of one row, remembering the first that is malformed.
class CRowReader {
public:
    CRowReader(const CXMLAttributes& attributes, const char* what, std::int32_t id)
        : m_attributes(attributes), m_what(what), m_id(id) {}

    // An integer in low..high; def when absent.
    std::int32_t Int(const char* name, std::int32_t def, std::int32_t low, std::int32_t high) {
        const char* text = m_attributes.Lookup(name);
        if (text == nullptr || !m_ok) return def;
        errno = 0;
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end == text || !Blank(end) || errno != 0 || value < low || value > high) {
            Fail(name, text);
            return def;
        }
        return static_cast<std::int32_t>(value);
    }
    // A finite number not below low; def when absent.
    float Float(const char* name, float def, float low) {
        const char* text = m_attributes.Lookup(name);
        if (text == nullptr || !m_ok) return def;
        char* end = nullptr;
        const float value = std::strtof(text, &end);
        if (end == text || !Blank(end) || !std::isfinite(value) || value < low) {
            Fail(name, text);
            return def;
        }
        return value;
    }
    bool Flag(const char* name) { return m_attributes.GetBool(name, false); }
    // The text as it stands; def when absent.
    std::string String(const char* name, const char* def) {
        const char* text = m_attributes.Lookup(name);
        return text != nullptr && m_ok ? std::string(text) : std::string(def);
    }
    bool Has(const char* name) const { return m_attributes.Has(name); }
    // A rule of the row that no single attribute breaks.
    void Refuse(const char* why) {
        if (!m_ok) return;
        m_ok = false;
        ZR_LOG(LOG_LEVEL_WARNING, "CFixedDataTableReader", "%s %d skipped: %s", m_what, m_id, why);
    }
    bool Ok() const { return m_ok; }

private:
    static bool Blank(const char* p) {
        while (*p == ' ' || *p == '\t') ++p;
        return *p == '\0';
    }
    void Fail(const char* name, const char* text) {
        m_ok = false;
        ZR_LOG(LOG_LEVEL_WARNING, "CFixedDataTableReader", "%s %d skipped: %s=\"%s\" is not a valid value", m_what, m_id,
               name, text);
    }

    const CXMLAttributes& m_attributes;
    const char* m_what;
    std::int32_t m_id;
    bool m_ok = true;
};

constexpr float kNoLow = -1.0e30f;

}  // namespace

std::int32_t CFixedDataTableReader::CarriedWeaponItem(std::int32_t weaponType) {
    switch (weaponType) {
        case 0: return 10;   // Fusil
        case 9: return 11;   // Subfusil
        case 11: return 12;  // FusilFrancotirador
        case 1: return 13;   // Ametralladora
        case 2: return 14;   // CanonAntitanque
        case 10: return 15;  // Mortero
        default: return -1;
    }
}

const char* const* CFixedDataTableReader::WeaponNames(int* count) {
    if (count) *count = kWeaponNameCount;
    return kWeaponNames;
}

std::int32_t CFixedDataTableReader::GetWeaponType(const char* name) {
    if (name == nullptr) return -1;
    for (int type = 0; type < kWeaponNameCount; ++type) {
        if (std::strcmp(name, kWeaponNames[type]) == 0) return type;
    }
    ZR_LOG(LOG_LEVEL_WARNING, "CFixedDataTableReader::GetWeaponType", "Unknown weapon \"%s\" skipped", name);
    return -1;
}

bool CFixedDataTableReader::ReadWeapon(std::int32_t type, TF_RTSWeapon& record, const CXMLAttributes& attributes) {
    CRowReader row(attributes, "Weapon", type);
    record.clase = row.Int("clase", 0, 0, 1000);
    record.tiporotacion = row.Int("tiporotacion", 0, 0, 1000);
    record.tipoproyectil = row.Int("tipoproyectil", 0, 0, 2);
    record.swproyectilexplosivo = row.Flag("swproyectilexplosivo");
    record.swThrowInf = row.Flag("swThrowInf");
    record.tipoVEExplo = row.Int("tipoVEExplo", 0, 0, 1000);
    record.VSinfanteria = row.Float("VSinfanteria", 1.0f, 0.0f);
    record.VSvehiculos = row.Float("VSvehiculos", 1.0f, 0.0f);
    record.VSaviones = row.Float("VSaviones", 0.0f, 0.0f);
    record.VSescenario = row.Float("VSescenario", 1.0f, 0.0f);
    record.numcanones = row.Int("numcanones", 1, 0, 64);
    record.potenciadisparo = row.Float("potenciadisparo", 0.0f, 0.0f);
    record.minalcancedisparo = row.Float("minalcancedisparo", 0.0f, 0.0f);
    record.maxalcancedisparo = row.Float("maxalcancedisparo", 0.0f, 0.0f);
    record.aperturadisparo = row.Float("aperturadisparo", 0.0f, 0.0f);
    record.timerecarga = row.Int("timerecarga", 1000, 0, 3600000);
    record.value = row.Float("value", 0.0f, kNoLow);
    if (row.Ok() && record.maxalcancedisparo < record.minalcancedisparo) row.Refuse("its range ends before it starts");
    return row.Ok();
}

bool CFixedDataTableReader::ReadUnit(std::int32_t id, TF_RTSUnit& record, const CXMLAttributes& attributes) {
    CRowReader row(attributes, "Unit", id);
    if (!row.Has("idclase") || !row.Has("idtipo")) row.Refuse("it names no class or no type");
    record.idnacion = row.Int("idnacion", record.idnacion, 0, kLastNation);
    record.idclase = row.Int("idclase", record.idclase, 0, kLastUnitClass);
    record.idtipo = row.Int("idtipo", record.idtipo, 0, kLastUnitType);
    record.dimx = row.Float("dimx", 0.0f, 0.0f);
    record.dimy = row.Float("dimy", 0.0f, 0.0f);
    record.dimz = row.Float("dimz", 0.0f, 0.0f);
    record.sdimx = row.Float("sdimx", record.dimx, 0.0f);
    record.sdimz = row.Float("sdimz", record.dimz, 0.0f);
    record.dimc = row.Int("dimc", 0, 0, 1000);
    // A vehicle's wheel pairs address a table of 15 parts a side.
    record.nruedas = row.Int("nruedas", 0, 0, 64);
    if (record.idclase == 1) record.nruedas = std::clamp(record.nruedas, 0, 15);
    record.swRuedasdir = static_cast<std::uint8_t>(row.Int("swRuedasdir", 0, 0, 1));
    record.velmax = row.Float("velmax", 0.0f, 0.0f);
    record.radiorot = row.Float("radiorot", 0.0f, 0.0f);
    record.factoralabeo = row.Float("factoralabeo", 0.0f, kNoLow);
    record.velocidadalabeo = row.Float("velocidadalabeo", 0.0f, kNoLow);
    record.aperturapatas = row.Float("aperturapatas", 0.0f, 0.0f);
    record.idsndMotor = row.Int("idsndMotor", -1, -1, 100000);
    record.idPEGroup = row.String("idPEGroup", "");
    record.blindaje = row.Float("blindaje", 0.0f, 0.0f);
    record.transport = row.Int("transport", 0, 0, 100);
    record.bonuspotenciadisparo = row.Float("bonuspotenciadisparo", 0.0f, kNoLow);
    record.bonusVSinfanteria = row.Float("bonusVSinfanteria", 0.0f, kNoLow);
    record.bonusVSvehiculos = row.Float("bonusVSvehiculos", 0.0f, kNoLow);
    record.bonusVSaviones = row.Float("bonusVSaviones", 0.0f, kNoLow);
    record.narmas = row.Int("narmas", 0, 0, kMaxWeaponsPerUnit);
    record.idarma.clear();
    char name[24];
    for (int k = 0; row.Ok() && k < record.narmas; ++k) {
        std::snprintf(name, sizeof name, "idarma%02d", k);
        if (!row.Has(name)) {
            row.Refuse("it names fewer weapons than narmas");
            break;
        }
        record.idarma.push_back(row.Int(name, -1, 0, CFixedDataManager::kWeaponSlots - 1));
    }
    if (!row.Ok()) return false;
    const CFixedDataManager* weapons = CFixedDataManager::GetInstancePtr();
    // A weapon id without a record is no weapon: the slot keeps its place (weapon 1 stays the
    // grenade) but holds -1, which every consumer reads as an empty slot.
    for (std::size_t k = 0; k < record.idarma.size(); ++k) {
        if (weapons->GetWeaponData(record.idarma[k]) != nullptr) continue;
        ZR_LOG(LOG_LEVEL_WARNING, "CFixedDataTableReader::ReadUnit", "Unit %d: weapon %d has no record: no weapon in slot %d",
               id, record.idarma[k], static_cast<int>(k));
        record.idarma[k] = -1;
    }
    record.potencial = record.potencial2 = BasePotential(record, *weapons);
    record.precio = Price(record.potencial, record.idclase);
    return true;
}

namespace {

double ClassWeight(std::int32_t unitClass) {
    switch (unitClass) {
        case 0: return 1.0;
        case 1: return 3.0;
        case 2: return 4.0;
        case 3: return 6.0;
        case 4: return 5.0;
        default: return 1.0;
    }
}

constexpr double kMaxPotential = 1.0e6;

}  // namespace

std::int32_t CFixedDataTableReader::BasePotential(const TF_RTSUnit& record, const CFixedDataManager& weapons) {
    double fire = 0.0;
    for (std::int32_t id : record.idarma) {
        const TF_RTSWeapon* weapon = weapons.GetWeaponData(id);
        if (weapon == nullptr) continue;
        const double shot = static_cast<double>(weapon->potenciadisparo) * std::max(1, weapon->numcanones) +
                            static_cast<double>(record.bonuspotenciadisparo);
        fire += std::max(0.0, shot);
    }
    const double armour = std::max(0.0, static_cast<double>(record.blindaje));
    const double value = ClassWeight(record.idclase) * (1.0 + armour / 10.0 + fire / 10.0 + record.narmas);
    return static_cast<std::int32_t>(std::lround(std::min(value, kMaxPotential)));
}

std::int32_t CFixedDataTableReader::Price(std::int32_t potential, std::int32_t unitClass) {
    return static_cast<std::int32_t>(10.0 * potential + 50.0 * (ClassWeight(unitClass) + 1.0));
}
