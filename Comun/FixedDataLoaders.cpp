// The two loaders of the battle unit and weapon tables: the attributes of each entry, the
// enumerations by name and the values the campaign prices and ranks the units by.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Comun/FixedDataManager.h"
#include "Comun/FixedDataNames.h"
#include "Services/Log.h"

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
// Well inside the 32-bit signed range, so a value held to it can be cast to std::int32_t.
constexpr double kValueLimit = 1.0e9;

// A real attribute as the parser reads it, stored as float; a text that reads as no finite number
// (a number out of float's range included) takes the default, so no NaN reaches the battle.
float ReadReal(const CXMLAttributes& a, const char* name, double def, const char* where, std::int32_t id) {
    // An absent attribute takes the default silently; only one that is present but unusable is
    // logged.
    const char* text = a.Lookup(name);
    if (text == nullptr) return static_cast<float>(def);
    const double value = a.GetDouble(name, def);
    // The bound lies just under float's maximum of about 3.4e38, so the cast below stays finite.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e38) {
        ZR_LOG(LOG_LEVEL_WARNING, where, "Entry %d: %s=\"%s\" is no finite number", id, name, text);
        return static_cast<float>(def);
    }
    return static_cast<float>(value);
}

// Nearest integer, halves away from zero, held within the value limit.
double RoundHalfAway(double value) {
    // Infinities give 0 here as NaN does, not the limit; only finite values are clamped. 2.5
    // becomes 3 and -2.5 becomes -3.
    if (!std::isfinite(value)) return 0.0;
    if (value > kValueLimit) return kValueLimit;
    if (value < -kValueLimit) return -kValueLimit;
    return std::round(value);
}

// An enumeration by name: the value of a listed name, else the field's value before.
std::int32_t ByName(std::int32_t (*lookup)(const char*), const CXMLAttributes& a, const char* name,
                    std::int32_t before) {
    // A negative result of the lookup means the name is not listed. The unit loader calls this on
    // a fresh record, so the value kept is the record's default: nation 0, class -1 or type -1.
    const std::int32_t value = lookup(a.Lookup(name));
    return value >= 0 ? value : before;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Weapons

bool CFixedDataWeaponsLoader::Load() { return XmlParseFile(CFixedDataManager::kWeaponsTable, 0); }

float CFixedDataWeaponsLoader::WeaponValue(const TF_RTSWeapon& weapon, const T_FixedDataValueFactors& f) {
    double range = static_cast<double>(f.WEAPONVALUE_POINTS_MAXALCANCE) * weapon.maxalcancedisparo;
    // Caps only the range part, so a very long reach cannot outweigh the rest; with the default
    // factor of 0.05 the cap is met at a range of 2000.
    if (range > 100.0) range = 100.0;
    // A weapon that never reloads fires once: it adds no rate of fire.
    const double fire = weapon.timerecarga > 0 ? (1000.0 / weapon.timerecarga) * weapon.potenciadisparo *
                                                     static_cast<double>(f.WEAPONVALUE_POINTS_POTENCIADISPARO)
                                               : 0.0;
    // With the default factors, range 300, power 20 and a reload of 2000 ms give 15 + 0.5 * 20 *
    // 0.5 = 20. An explosive projectile raises that to 30, and a parabolic one, unless the class
    // is 6, to 36.
    double value = range + fire;
    if (weapon.swproyectilexplosivo) value *= f.WEAPONVALUE_MULTIPLIER_PROYECTILEXPLOSIVO;
    if (weapon.tipoproyectil == 1 && weapon.clase != 6) value *= f.WEAPONVALUE_MULTIPLIER_PROYECTILPARABOLICO;
    if (weapon.tipoproyectil == 2) value *= f.WEAPONVALUE_MULTIPLIER_FREEFALL;
    // Unit values add this figure up, so it must leave here finite and bounded.
    if (!std::isfinite(value)) return 0.0f;
    if (value > kValueLimit) value = kValueLimit;
    if (value < -kValueLimit) value = -kValueLimit;
    return static_cast<float>(value);
}

void CFixedDataWeaponsLoader::OnStartElement(const char* name, const CXMLAttributes& a, std::int32_t /*userValue*/) {
    if (std::strcmp(name, "WeaponData") != 0) return;
    const char* weaponName = a.Lookup("nombre");
    const std::int32_t type = fixeddata::WeaponTypeByName(weaponName);
    // The type is also the slot index. An unknown name is turned away before any record is made,
    // so it leaves the table as it was.
    if (type < 0) {
        ZR_LOG(LOG_LEVEL_WARNING, "CFixedDataWeaponsLoader::OnStartElement", "Weapon \"%s\" is no weapon type: skipped",
               weaponName ? weaponName : "");
        return;
    }
    // A later element of the same type gets a new record in the same slot, so the last one read
    // wins.
    TF_RTSWeapon* w = m_owner.CreateWeaponData(type);
    if (w == nullptr) return;
    const char* where = "CFixedDataWeaponsLoader::OnStartElement";
    w->clase = fixeddata::WeaponClassByName(a.Lookup("clase"));
    w->tiporotacion = fixeddata::RotationTypeByName(a.Lookup("tiporotacion"));
    w->tipoproyectil = fixeddata::ProjectileTypeByName(a.Lookup("tipoproyectil"));
    w->swproyectilexplosivo = a.GetBool("swproyectilexplosivo", false);
    w->swThrowInf = a.GetBool("swThrowInf", false);
    w->tipoVEExplo = fixeddata::ExplosionEffectByName(a.Lookup("tipoVEExplo"));
    w->VSinfanteria = ReadReal(a, "VSinfanteria", 0.0, where, type);
    w->VSvehiculos = ReadReal(a, "VSvehiculos", 0.0, where, type);
    w->VSaviones = ReadReal(a, "VSaviones", 0.0, where, type);
    w->VSescenario = ReadReal(a, "VSescenario", 0.0, where, type);
    w->numcanones = a.GetInt("numcanones", 0);
    w->potenciadisparo = ReadReal(a, "potenciadisparo", 0.0, where, type);
    w->minalcancedisparo = ReadReal(a, "minalcancedisparo", 0.0, where, type);
    w->maxalcancedisparo = ReadReal(a, "maxalcancedisparo", 0.0, where, type);
    // The table gives degrees and the record holds radians: 90 becomes about 1.571.
    w->aperturadisparo = static_cast<float>(ReadReal(a, "aperturadisparo", 0.0, where, type) * kDegreesToRadians);
    w->timerecarga = a.GetInt("timerecarga", 0);
    // Must stay last: WeaponValue reads the class, projectile, power, range and reload fields
    // filled above, and the unit loader later reads the stored result.
    w->value = WeaponValue(*w, m_owner.GetValueFactors());
}

// Nothing is left to do here, since an entry is complete once its start tag's attributes have been
// read.
void CFixedDataWeaponsLoader::OnEndElement(const char* /*name*/, std::int32_t /*userValue*/) {}

// ---------------------------------------------------------------------------------------------
// Units

bool CFixedDataUnitLoader::Load() { return XmlParseFile(CFixedDataManager::kUnitsTable, 0); }

// The upper bounds are inclusive: 400 gives 1, 401 gives 2 and 1501 gives 4. Zero and negative
// values give 1.
std::int32_t CFixedDataUnitLoader::ValueClass(std::int32_t value) {
    if (value <= 400) return 1;
    if (value <= 1000) return 2;
    if (value <= 1500) return 3;
    return 4;
}

// Adds up the unit's own figures and its weapons, scales the sum by speed and then by class,
// applies the type's rule and rounds to tens. The order matters: the class factor does not touch
// the amounts that some types add afterwards.
std::int32_t CFixedDataUnitLoader::UnitValue(const TF_RTSUnit& u, const CFixedDataManager& weapons,
                                             const T_FixedDataValueFactors& f) {
    // The three damage bonuses are fractions, hence the 100: a bonus of 0.25 with a factor of 1
    // adds 25 points.
    double base = static_cast<double>(u.rangovision) * f.UNITVALUE_POINTS_RANGOVISION +
                  static_cast<double>(u.blindaje) * f.UNITVALUE_POINTS_BLINDAJE +
                  static_cast<double>(u.bonuspotenciadisparo) * f.UNITVALUE_POINTS_BONUSPOTENCIADISPARO +
                  100.0 * (static_cast<double>(u.bonusVSinfanteria) * f.UNITVALUE_POINTS_BONUSVSINFANTERIA) +
                  100.0 * (static_cast<double>(u.bonusVSvehiculos) * f.UNITVALUE_POINTS_BONUSVSVEHICULOS) +
                  100.0 * (static_cast<double>(u.bonusVSaviones) * f.UNITVALUE_POINTS_BONUSVSAVIONES) +
                  static_cast<double>(u.transport) * f.UNITVALUE_POINTS_TRANSPORT;
    // The first weapon counts whole, the second half, the third a third.
    for (std::size_t i = 0; i < u.idarma.size(); ++i) {
        // An empty place is skipped but keeps its position, so a weapon at index 2 counts a third
        // even when index 1 is empty.
        if (u.idarma[i] == -1) continue;
        const TF_RTSWeapon* w = weapons.GetWeaponData(u.idarma[i]);
        if (w != nullptr) base += static_cast<double>(w->value) / static_cast<double>(i + 1);
    }
    // Speed multiplies the sum by 0.75 at standstill, 1.0 at 50 and 3.25 at 500, where the cap
    // stops further growth.
    const double speed = u.velmax > 500.0f ? 500.0 : static_cast<double>(u.velmax);
    double value = base * (speed * 0.005 + 0.75);
    // A class outside 0 to 4, such as the default -1, leaves the value unscaled.
    switch (u.idclase) {
        case 0: value *= f.UNITVALUE_INFANTRY; break;
        case 1: value *= f.UNITVALUE_VEHICLE; break;
        case 2: value *= f.UNITVALUE_AERIAL; break;
        case 3: value *= f.UNITVALUE_BOMB; break;
        case 4: value *= f.UNITVALUE_NAVAL; break;
        default: break;
    }
    // Three kinds of rule: 5, 6, 27, 41 and 42 multiply, 12 to 14 add a fixed amount, and 37 and
    // 38 replace the value, discarding everything worked out above.
    switch (u.idtipo) {
        case 41: value *= 1.5; break;
        case 42: value *= 3.0; break;
        case 5: value *= f.UNITVALUE_INFANTRY_ENGINEER; break;
        case 6: value *= f.UNITVALUE_INFANTRY_MEDICAL; break;
        case 27: value *= f.UNITVALUE_AIRCRAFT_FIGHTER; break;
        case 14: value += f.UNITVALUE_INFANTRY_MORTAR; break;
        case 13: value += f.UNITVALUE_INFANTRY_ANTITANK_WEAPON; break;
        case 12: value += f.UNITVALUE_INFANTRY_MACHINEGUN; break;
        case 37: value = f.FINALVALUE_TROOPSHIP; break;
        case 38: value = f.FINALVALUE_SPY; break;
        default: break;
    }
    // To whole tens.
    const double tens = RoundHalfAway(value * 0.1);
    const float scaled = static_cast<float>(tens * 10.0);
    // The tens are held to 1e9, so ten times that could reach 1e10 and overflow the integer; this
    // second pass clamps it again before the cast.
    return static_cast<std::int32_t>(RoundHalfAway(static_cast<double>(scaled)));
}

// The id and the weapon count are checked before CreateUnitData, because that call drops the
// record already in the slot. An entry refused by these checks therefore leaves an earlier one of
// the same id intact.
void CFixedDataUnitLoader::OnStartElement(const char* name, const CXMLAttributes& a, std::int32_t /*userValue*/) {
    if (std::strcmp(name, "unit_fixed_data") != 0) return;
    const char* where = "CFixedDataUnitLoader::OnStartElement";
    const std::int32_t id = a.GetInt("idunit", -1);
    // A missing id and an explicit -1 are skipped without a message; other ids outside the table
    // are logged.
    if (id == -1) return;
    if (id < 0 || id >= CFixedDataManager::kUnitSlots) {
        ZR_LOG(LOG_LEVEL_WARNING, where, "Unit id %d outside 0..%d: skipped", id, CFixedDataManager::kUnitSlots - 1);
        return;
    }
    const std::int32_t count = a.GetInt("narmas", 0);
    // Checked before the count sizes the weapon list, where a negative number would turn into a
    // huge size.
    if (count < 0 || count > fixeddata::kMaxWeaponsPerUnit) {
        ZR_LOG(LOG_LEVEL_WARNING, where, "Unit %d: narmas %d outside 0..%d: skipped", id, count,
               fixeddata::kMaxWeaponsPerUnit);
        return;
    }
    TF_RTSUnit* u = m_owner.CreateUnitData(id);
    if (u == nullptr) return;
    u->idnacion = ByName(fixeddata::NationByName, a, "idnacion", u->idnacion);
    u->idclase = ByName(fixeddata::UnitClassByName, a, "idclase", u->idclase);
    u->idtipo = ByName(fixeddata::UnitTypeByName, a, "idtipo", u->idtipo);
    u->reserved = 0;
    u->reservedPointer = nullptr;
    u->dimx = ReadReal(a, "dimx", 0.0, where, id);
    u->dimy = ReadReal(a, "dimy", 0.0, where, id);
    u->dimz = ReadReal(a, "dimz", 0.0, where, id);
    u->sdimx = ReadReal(a, "sdimx", 0.0, where, id);
    u->sdimz = ReadReal(a, "sdimz", 0.0, where, id);
    u->dimc = a.GetInt("dimc", -1);
    u->velmax = ReadReal(a, "velmax", 0.0, where, id);
    u->rangovision = ReadReal(a, "rangovision", 0.0, where, id);
    u->blindaje = ReadReal(a, "blindaje", 0.0, where, id);
    u->narmas = count;
    // The list always has exactly narmas places, which start as -1.
    u->idarma.assign(static_cast<std::size_t>(count), -1);
    char slot[16];
    for (std::int32_t i = 0; i < count; ++i) {
        // Attribute names count from zero with two digits: idarma00, idarma01 and so on.
        std::snprintf(slot, sizeof slot, "idarma%02d", static_cast<int>(i));
        u->idarma[static_cast<std::size_t>(i)] = fixeddata::WeaponTypeByName(a.Lookup(slot));
    }
    u->bonuspotenciadisparo = ReadReal(a, "bonuspotenciadisparo", 0.0, where, id);
    u->bonusVSinfanteria = ReadReal(a, "bonusVSinfanteria", 0.0, where, id);
    u->bonusVSvehiculos = ReadReal(a, "bonusVSvehiculos", 0.0, where, id);
    u->bonusVSaviones = ReadReal(a, "bonusVSaviones", 0.0, where, id);
    u->bonusalcancedisparo = ReadReal(a, "bonusalcancedisparo", 0.0, where, id);
    u->bonustimerecarga = a.GetInt("bonustimerecarga", -1);
    u->nruedas = a.GetInt("nruedas", -1);
    u->swRuedasdir = a.GetBool("swRuedasdir", false);
    // A missing or unusable angle takes 40 degrees, stored as about 0.698 radians.
    u->aperturapatas = static_cast<float>(ReadReal(a, "aperturapatas", 40.0, where, id) * kDegreesToRadians);
    u->factoralabeo = ReadReal(a, "factoralabeo", 0.0, where, id);
    u->velocidadalabeo = ReadReal(a, "velocidadalabeo", 0.0, where, id);
    u->radiorot = ReadReal(a, "radiorot", 0.0, where, id);
    u->idsndMotor = a.GetInt("idsndMotor", -1);
    u->valueClass = u->valueCopy = u->valueEighth = -1;
    u->idPEGroup = fixeddata::DebrisGroupByName(a.Lookup("idPEGroup"));
    u->transport = a.GetInt("transport", 0);
    // Needs the figures and weapon list filled above, and the weapon records already loaded: a
    // weapon without a record adds nothing to the sum.
    const std::int32_t value = UnitValue(*u, m_owner, m_owner.GetValueFactors());
    u->value = u->valueCopy = value;
    // Integer division drops the remainder: a value of 1230 gives 153.
    u->valueEighth = value / 8;
    u->valueClass = ValueClass(value);
}

void CFixedDataUnitLoader::OnEndElement(const char* /*name*/, std::int32_t /*userValue*/) {}
