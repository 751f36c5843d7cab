// CFixedDataManager: the holder of the battle's fixed data, one unit record per unit id (0..999)
// and one weapon record per weapon type (0..103), filled once at start-up from the weapon table
// "Weapons.xml" and then the unit table "Units.xml". The schemas of both tables (the weapon-type
// names and the record fields) belong to the battle data tables, which plug into the two loaders
// through IFixedDataTableReader; the holder itself only makes, keeps and frees the records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Services/Singleton.h"
#include "Comun/XMLParser.h"

// One entry of the battle unit table. The battle data tables own the fields after the first three.
struct TF_RTSUnit {
    std::int32_t idnacion = 0;
    std::int32_t idclase = -1;
    std::int32_t idtipo = -1;
    // Model size and footprint.
    float dimx = 0.0f;
    float dimy = 0.0f;
    float dimz = 0.0f;
    float sdimx = 0.0f;
    float sdimz = 0.0f;
    // Computed by the table loader: the base potential (kept twice: the valuations read the
    // second copy) and the price in credits.
    std::int32_t potencial = 0;
    std::int32_t potencial2 = 0;
    std::int32_t precio = 0;
    std::int32_t transport = 0;  // armies a unit of this model carries
    float blindaje = 0.0f;
    std::int32_t narmas = 0;
    std::vector<std::int32_t> idarma;  // weapon ids, the first the main weapon
    float bonuspotenciadisparo = 0.0f;
    // Battle bonuses against each target class, the top speed (km/h), the footprint in map cells
    // and the wheel count of a wheeled vehicle.
    float bonusVSinfanteria = 0.0f;
    float bonusVSvehiculos = 0.0f;
    float bonusVSaviones = 0.0f;
    float velmax = 0.0f;
    // Sight (m), and the record's bonuses to its weapons' range (m) and reload time (ms).
    float rangovision = 0.0f;
    float bonusalcancedisparo = 0.0f;
    float bonustimerecarga = 0.0f;
    std::int32_t dimc = 0;
    std::int32_t nruedas = 0;
    // A tracked vehicle that also steers with wheels ("swRuedasdir").
    std::uint8_t swRuedasdir = 0;
    // Aircraft: turning radius (m), bank factor and bank speed.
    float radiorot = 0.0f;
    float factoralabeo = 0.0f;
    float velocidadalabeo = 0.0f;
    // A static gun's widest opening of its trail legs (radians).
    float aperturapatas = 0.0f;
    // The engine sound (-1: none) and the debris group of the unit's wreck ("" none).
    std::int32_t idsndMotor = -1;
    std::string idPEGroup;
};

// One entry of the battle weapon table: 64 bytes, zero at creation.
struct TF_RTSWeapon {
    std::int32_t clase;
    std::int32_t tiporotacion;
    std::int32_t tipoproyectil;
    bool swproyectilexplosivo;
    bool swThrowInf;
    std::int32_t tipoVEExplo;
    float VSinfanteria;
    float VSvehiculos;
    float VSaviones;
    float VSescenario;
    std::int32_t numcanones;
    float potenciadisparo;
    float minalcancedisparo;
    float maxalcancedisparo;
    float aperturadisparo;
    std::int32_t timerecarga;
    float value;
};
static_assert(sizeof(TF_RTSWeapon) == 64, "a weapon record is 64 bytes");

// What the battle data tables add to the loaders: how a weapon element's "nombre" names a weapon
// type, and how each element's attributes fill its new record. A read that answers false found
// the element malformed: the loader drops the record, so the slot stays empty.
class IFixedDataTableReader {
public:
    virtual ~IFixedDataTableReader() = default;
    // The weapon type (0..103) a weapon name stands for; -1 when it names none.
    virtual std::int32_t GetWeaponType(const char* name) = 0;
    virtual bool ReadWeapon(std::int32_t type, TF_RTSWeapon& record, const CXMLAttributes& attributes) = 0;
    virtual bool ReadUnit(std::int32_t id, TF_RTSUnit& record, const CXMLAttributes& attributes) = 0;
};

class CFixedDataManager;

// Reads "unit_fixed_data" elements: "idunit" picks the slot (-1 or absent skips the element).
class CFixedDataUnitLoader : public CXMLParser {
public:
    explicit CFixedDataUnitLoader(CFixedDataManager& owner) : m_owner(owner) {}
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* name, std::int32_t userValue) override;

private:
    CFixedDataManager& m_owner;
};

// Reads "WeaponData" elements: "nombre" names the weapon type (-1 skips the element).
class CFixedDataWeaponsLoader : public CXMLParser {
public:
    explicit CFixedDataWeaponsLoader(CFixedDataManager& owner) : m_owner(owner) {}
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* name, std::int32_t userValue) override;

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
    // Empties a slot (a record its reader refused); nothing outside the table.
    void DropUnitData(std::int32_t index);
    void DropWeaponData(std::int32_t index);

    // Empties the unit slots, then reads the weapon table and then the unit table. True when both
    // files were parsed.
    bool LoadTables();

    // The record of a slot; null when empty or outside the table.
    TF_RTSUnit* GetUnitData(std::int32_t index) const;
    TF_RTSWeapon* GetWeaponData(std::int32_t index) const;
    bool HasWeaponTable() const { return m_weapons != nullptr; }

    // Installed by the battle data tables before LoadTables; without one the unit records keep
    // their defaults and weapon elements, whose names cannot be resolved, are skipped.
    void SetTableReader(IFixedDataTableReader* reader) { m_reader = reader; }
    IFixedDataTableReader* GetTableReader() const { return m_reader; }

    CFixedDataUnitLoader& GetUnitLoader() { return m_unitLoader; }
    CFixedDataWeaponsLoader& GetWeaponsLoader() { return m_weaponsLoader; }

private:
    void ClearUnits();
    void ClearWeapons();

    std::unique_ptr<TF_RTSUnit> m_units[kUnitSlots];
    std::unique_ptr<std::unique_ptr<TF_RTSWeapon>[]> m_weapons;  // kWeaponSlots slots once the first record exists
    IFixedDataTableReader* m_reader = nullptr;
    CFixedDataWeaponsLoader m_weaponsLoader;
    CFixedDataUnitLoader m_unitLoader;
};
