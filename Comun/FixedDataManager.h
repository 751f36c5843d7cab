// CFixedDataManager: the holder of the battle's fixed data, one unit record per unit id (0..999)
// and one weapon record per weapon type (0..103), filled once at start-up from the weapon table
// "Weapons.xml" and then the unit table "Units.xml" by its two loaders. The enumerations' names
// are in Comun/FixedDataNames.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Services/Singleton.h"
#include "Comun/XMLParser.h"

// One entry of the battle unit table ("unit_fixed_data"), made by the unit loader.
struct TF_RTSUnit {
    std::int32_t idnacion = 0;   // "idnacion": 0 GERMANY .. 7 GENERIC
    std::int32_t idclase = -1;   // "idclase": 0 INFANTRY .. 4 NAVAL
    std::int32_t idtipo = -1;    // "idtipo": the unit type 0..42
    std::int32_t reserved = 0;
    void* reservedPointer = nullptr;
    // The unit's box, centred in x and z, rising from 0 to dimy; the footprint's width and length.
    float dimx = 0.0f;
    float dimy = 0.0f;
    float dimz = 0.0f;
    float dimw = 0.0f;
    float sdimx = 0.0f;
    float sdimz = 0.0f;
    std::int32_t dimc = -1;  // footprint in map cells
    std::int32_t narmas = 0;
    std::vector<std::int32_t> idarma;  // weapon types ("idarma%02d"), the first the main weapon; -1 none
    float bonuspotenciadisparo = 0.0f;
    // Fractions of extra damage against infantry, vehicles and aircraft.
    float bonusVSinfanteria = 0.0f;
    float bonusVSvehiculos = 0.0f;
    float bonusVSaviones = 0.0f;
    float bonusalcancedisparo = 0.0f;      // added to the weapons' range (m)
    std::int32_t bonustimerecarga = -1;    // added to the weapons' reload time (ms)
    std::int32_t nruedas = -1;             // wheel pairs
    bool swRuedasdir = false;              // the first wheel pair steers
    float aperturapatas = 0.0f;            // a towed gun's widest trail opening (radians)
    // Aircraft: bank factor and speed, turning radius (m).
    float factoralabeo = 0.0f;
    float velocidadalabeo = 0.0f;
    float radiorot = 0.0f;
    std::int32_t idsndMotor = -1;  // engine sound, -1 none
    // What the unit is worth, worked out from its own figures and its weapons' values: the
    // campaign's cost in credits (value), its construction turns (valueClass 1..4), its ranking
    // (valueCopy) and its upkeep (valueEighth).
    std::int32_t valueClass = -1;
    std::int32_t valueCopy = -1;
    std::int32_t valueEighth = -1;
    std::int32_t idPEGroup = 60;  // debris group of the wreck
    std::int32_t transport = 0;   // armies a unit of this model carries
    std::int32_t value = 0;
    float velmax = 0.0f;       // km/h
    float rangovision = 0.0f;  // m
    float blindaje = 0.0f;     // armour
};

// One entry of the battle weapon table ("WeaponData"): 64 bytes, zero at creation.
struct TF_RTSWeapon {
    std::int32_t clase;          // 0 rifle .. 8 bomb, -1 unknown
    std::int32_t tiporotacion;   // 0 unit, 1 turret, 2 limited turret
    std::int32_t tipoproyectil;  // 0 direct, 1 parabolic, 2 free fall
    bool swproyectilexplosivo;
    bool swThrowInf;
    std::int32_t tipoVEExplo;    // explosion effect of the impact
    float VSinfanteria;
    float VSvehiculos;
    float VSaviones;
    float VSescenario;
    std::int32_t numcanones;
    float potenciadisparo;
    float minalcancedisparo;
    float maxalcancedisparo;
    float aperturadisparo;       // radians
    std::int32_t timerecarga;    // ms
    float value;
};
static_assert(sizeof(TF_RTSWeapon) == 64, "a weapon record is 64 bytes");

// The campaign's weighting of a unit's and a weapon's figures in their values; the start-up copies
// them from the campaign constants before the tables are read. The defaults are the shipped
// constants, so a holder filled without the campaign's table values its units the same way.
struct T_FixedDataValueFactors {
    float UNITVALUE_POINTS_RANGOVISION = 0.4f;
    float UNITVALUE_POINTS_BLINDAJE = 4.0f;
    float UNITVALUE_POINTS_BONUSPOTENCIADISPARO = 10.0f;
    float UNITVALUE_POINTS_BONUSVSINFANTERIA = 1.0f;
    float UNITVALUE_POINTS_BONUSVSVEHICULOS = 1.0f;
    float UNITVALUE_POINTS_BONUSVSAVIONES = 1.0f;
    float UNITVALUE_POINTS_TRANSPORT = 50.0f;
    float UNITVALUE_INFANTRY = 1.0f;
    float UNITVALUE_VEHICLE = 0.8f;
    float UNITVALUE_AERIAL = 0.35f;
    float UNITVALUE_BOMB = 2.0f;
    float UNITVALUE_NAVAL = 1.0f;
    float UNITVALUE_INFANTRY_ENGINEER = 1.2f;
    float UNITVALUE_INFANTRY_MEDICAL = 1.1f;
    float UNITVALUE_AIRCRAFT_FIGHTER = 1.1f;
    float UNITVALUE_INFANTRY_MORTAR = 60.0f;
    float UNITVALUE_INFANTRY_ANTITANK_WEAPON = 80.0f;
    float UNITVALUE_INFANTRY_MACHINEGUN = 40.0f;
    float FINALVALUE_TROOPSHIP = 1200.0f;
    float FINALVALUE_SPY = 300.0f;
    float WEAPONVALUE_POINTS_POTENCIADISPARO = 0.5f;
    float WEAPONVALUE_POINTS_MAXALCANCE = 0.05f;
    float WEAPONVALUE_MULTIPLIER_PROYECTILEXPLOSIVO = 1.5f;
    float WEAPONVALUE_MULTIPLIER_PROYECTILPARABOLICO = 1.2f;
    float WEAPONVALUE_MULTIPLIER_FREEFALL = 1.5f;
};

class CFixedDataManager;

// Reads "unit_fixed_data" elements: "idunit" picks the slot (absent or -1 skips the element), the
// attributes fill a new record and the unit's value is worked out from them and its weapons'.
class CFixedDataUnitLoader : public CXMLParser {
public:
    explicit CFixedDataUnitLoader(CFixedDataManager& owner) : m_owner(owner) {}
    // Parses "Tables\Units\Units.xml".
    bool Load();
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* name, std::int32_t userValue) override;

    // The value of a unit whose figures and weapons are filled, with the weapon records of the
    // table and the factors given; a weapon type without a record counts nothing.
    static std::int32_t UnitValue(const TF_RTSUnit& unit, const CFixedDataManager& weapons,
                                  const T_FixedDataValueFactors& factors);
    // 1 up to 400, 2 up to 1000, 3 up to 1500, 4 above.
    static std::int32_t ValueClass(std::int32_t value);

private:
    CFixedDataManager& m_owner;
};

// Reads "WeaponData" elements: "nombre" names the weapon type (an unknown name skips the element).
class CFixedDataWeaponsLoader : public CXMLParser {
public:
    explicit CFixedDataWeaponsLoader(CFixedDataManager& owner) : m_owner(owner) {}
    // Parses "Tables\Weapons\Weapons.xml".
    bool Load();
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* name, std::int32_t userValue) override;

    // A weapon's value: its range and its fire rate times power, weighted by the factors; a reload
    // time of 0 gives no fire part.
    static float WeaponValue(const TF_RTSWeapon& weapon, const T_FixedDataValueFactors& factors);

private:
    CFixedDataManager& m_owner;
};

class CFixedDataManager {
    ZR_PLAIN_SINGLETON(CFixedDataManager)

public:
    static constexpr int kUnitSlots = 1000;
    static constexpr int kWeaponSlots = 104;
    static constexpr const char* kWeaponsTable = "Tables\\Weapons\\Weapons.xml";
    static constexpr const char* kUnitsTable = "Tables\\Units\\Units.xml";

    CFixedDataManager();
    ~CFixedDataManager();
    CFixedDataManager(const CFixedDataManager&) = delete;
    CFixedDataManager& operator=(const CFixedDataManager&) = delete;

    // A fresh record (nation 0, class -1, type -1) in slot index, replacing and freeing the one
    // there; null for an index outside 0..999 or when memory runs out.
    TF_RTSUnit* CreateUnitData(std::int32_t index);
    // A fresh zeroed record in slot index, making the 104-slot table on first use; null for an
    // index outside 0..103 or when memory runs out.
    TF_RTSWeapon* CreateWeaponData(std::int32_t index);
    // Empties a slot (an entry the loader refused); nothing outside the table.
    void DropUnitData(std::int32_t index);
    void DropWeaponData(std::int32_t index);

    // Empties the unit slots, then reads the weapon table and then the unit table (the unit values
    // sum their weapons' values). True when both files were parsed.
    bool LoadTables();

    // The record of a slot; null when empty or outside the table.
    TF_RTSUnit* GetUnitData(std::int32_t index) const;
    TF_RTSWeapon* GetWeaponData(std::int32_t index) const;
    bool HasWeaponTable() const { return m_weapons != nullptr; }

    // The weighting of the values, set from the campaign constants before LoadTables.
    void SetValueFactors(const T_FixedDataValueFactors& factors) { m_factors = factors; }
    const T_FixedDataValueFactors& GetValueFactors() const { return m_factors; }

    CFixedDataUnitLoader& GetUnitLoader() { return m_unitLoader; }
    CFixedDataWeaponsLoader& GetWeaponsLoader() { return m_weaponsLoader; }

private:
    void ClearUnits();
    void ClearWeapons();

    std::unique_ptr<TF_RTSUnit> m_units[kUnitSlots];
    std::unique_ptr<std::unique_ptr<TF_RTSWeapon>[]> m_weapons;  // kWeaponSlots slots once the first record exists
    T_FixedDataValueFactors m_factors;
    CFixedDataWeaponsLoader m_weaponsLoader;
    CFixedDataUnitLoader m_unitLoader;
};
