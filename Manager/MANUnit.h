// Campaign objects with a model on the globe (CMANBaseObject) and the campaign unit
// (CMANBaseUnit): one member of an army, of one unit id of the battle unit table, with its life,
// experience, morale, petroleum consumption, workshop state, hero record and carried armies.
// Models are reached only through IMANModelHost: without a host (headless runs) every model
// operation does nothing and units keep working on their numbers alone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Bonus.h"
#include "Comun/Matrix.h"
#include "Comun/Primitives.h"
#include "Comun/Quaternion.h"
#include "Comun/Vector.h"
#include "Serialization/Descriptor.h"

class C_MANTerritory;
class CMANArmy;
class CMANBaseUnit;
struct TF_RTSUnit;
// The globe placement (position = centre, scale = radius) the army manager hands every object.
struct TGlobeData;

// ---- Unit classes and types of the battle unit table --------------------------------------------

enum EMANUnitClass : std::int32_t {
    MAN_UNIT_CLASS_INFANTRY = 0,
    MAN_UNIT_CLASS_VEHICLE = 1,
    MAN_UNIT_CLASS_AERIAL = 2,
    MAN_UNIT_CLASS_BOMB = 3,
    MAN_UNIT_CLASS_NAVAL = 4,
};

// Unit types 0..42 (15 has no name).
enum EMANBattleUnitType : std::int32_t {
    MAN_TYPE_INFANTRY_REGULAR = 0,
    MAN_TYPE_INFANTRY_ELITE = 1,
    MAN_TYPE_INFANTRY_COMMANDO = 2,
    MAN_TYPE_INFANTRY_SNIPER = 3,
    MAN_TYPE_INFANTRY_PARATROOPER = 4,
    MAN_TYPE_INFANTRY_ENGINEER = 5,
    MAN_TYPE_INFANTRY_MEDICAL = 6,
    MAN_TYPE_INFANTRY_GUNNER = 7,
    MAN_TYPE_INFANTRY_ANTIAIRCRAFTGUNNER = 8,
    MAN_TYPE_INFANTRY_DRIVER = 9,
    MAN_TYPE_INFANTRY_SPECIAL = 10,
    MAN_TYPE_INFANTRY_GENERAL = 11,
    MAN_TYPE_INFANTRY_MACHINEGUN = 12,
    MAN_TYPE_INFANTRY_ANTITANK = 13,
    MAN_TYPE_INFANTRY_MORTAR = 14,
    MAN_TYPE_UNNAMED_15 = 15,
    MAN_TYPE_ANTIAIRCRAFT_STATIC = 16,
    MAN_TYPE_ANTIAIRCRAFT_PROPELLED = 17,
    MAN_TYPE_ANTITANK_STATIC = 18,
    MAN_TYPE_ANTITANK_PROPELLED = 19,
    MAN_TYPE_ARTILLERY_STATIC = 20,
    MAN_TYPE_ARTILLERY_PROPELLED = 21,
    MAN_TYPE_RECONNAISSANCE = 22,
    MAN_TYPE_TANK = 23,
    MAN_TYPE_AMPHIBIOUS = 24,
    MAN_TYPE_TRANSPORT = 25,
    MAN_TYPE_SUPPLYING = 26,
    MAN_TYPE_FIGHTER = 27,
    MAN_TYPE_BOMBER_TACTICAL = 28,
    MAN_TYPE_BOMBER_LEVEL = 29,
    MAN_TYPE_AERIAL_RECONNAISSANCE = 30,
    MAN_TYPE_AERIAL_TRANSPORT = 31,
    MAN_TYPE_BATTLESHIP = 32,
    MAN_TYPE_CRUISER = 33,
    MAN_TYPE_AIRCRAFT_CARRIER = 34,
    MAN_TYPE_DESTROYER = 35,
    MAN_TYPE_SUBMARINE = 36,
    MAN_TYPE_TROOPSHIP = 37,
    MAN_TYPE_MAN_SPY = 38,
    MAN_TYPE_MAN_VORODAN = 39,
    MAN_TYPE_V1_BOMB = 40,
    MAN_TYPE_V2_BOMB = 41,
    MAN_TYPE_ATOMIC_BOMB = 42,
};

namespace manunit {
constexpr int kUnitIds = 1000;   // unit ids 0..999
constexpr int kUnitTypes = 43;   // unit types 0..42
constexpr int kUnitClasses = 5;  // unit classes 0..4

// True for 0..999, the ids the battle unit table can hold.
constexpr bool IsValidUnitId(int unitId) { return unitId >= 0 && unitId < kUnitIds; }
// The table's name of a unit type ("TANK"); "" for 15 and for anything outside 0..42.
const char* GetUnitTypeName(int unitType);
// The type of a table name, -1 for none.
int GetUnitTypeByName(const std::string& name);
// Petroleum one move of a unit of the type costs while the oil rule is on; 0 outside 0..42.
std::int32_t GetPetroleumConsumptionOfType(int unitType);
// The model number of a unit: the id, but for infantry machine guns, anti-tank and mortars the id
// minus 10, 11 and 12.
int GetModelNumber(int unitId, int unitClass, int unitType);
// The class a unit id is created as, from its table entry; see EMANUnitKind.
enum class EMANUnitKind : std::uint8_t { None, Infantry, General, Spy, Vorodan, Vehicle, Air, Bomb, Naval };
EMANUnitKind GetUnitKind(int unitClass, int unitType);
}  // namespace manunit

// ---- Presentation ---------------------------------------------------------------------------------

// What campaign objects ask of the resource wrapper, the scene and the globe. The default does
// nothing: loads fail (-1), no file exists, no instance exists, so a headless run has no models.
class IMANModelHost {
public:
    virtual ~IMANModelHost() = default;

    // Data tree and options.
    virtual bool FileExists(const std::string& path) const;
    virtual bool UseLowResolutionTextures() const;
    // Number of largest mip levels skipped while textures are read.
    virtual int GetTextureReduction() const;
    virtual void SetTextureReduction(int levels);
    // The nation's texture pack and the units' auxiliary model pack around a model reload.
    virtual void SelectNationTextures(int nation);
    virtual void OpenUnitModelPack();
    virtual void CloseUnitModelPack();

    // Model instances: the new index, -1 when the load failed.
    virtual int LoadModel(const std::string& file, const std::string& textureFolder, int loadMode);
    virtual bool HasInstance(int instance) const;
    virtual void DeleteInstance(int instance);

    // Local transform of an instance.
    virtual void SetPosition(int instance, const vector3<float>& position);
    virtual void SetRotation(int instance, const _TQUATERNION& rotation);
    virtual _TQUATERNION GetRotation(int instance) const;
    virtual void SetScale(int instance, const vector3<float>& scale);
    virtual vector3<float> GetScale(int instance) const;
    // World transform, recomputed first when stale.
    virtual void MarkTransformStale(int instance);
    virtual T_Matrix44 GetWorldMatrix(int instance) const;
    virtual _TQUATERNION GetWorldRotation(int instance) const;
    virtual vector3<float> GetWorldPosition(int instance) const;
    // The world box after the local box is refreshed.
    virtual T_BBox8 GetModelWorldBox(int instance) const;
    // The first six values of the node bounds.
    virtual std::array<float, 6> GetNodeBounds(int instance) const;
    // World position of the instance's sub-object of that name; false when it has none.
    virtual bool GetSubObjectWorldPosition(int instance, const std::string& name, vector3<float>& position) const;

    // Skinned instances (the nation flags). Plays the animation of the set on the instance's
    // skeleton at the rate, from the time in frames; false without a skeleton or when the set
    // lacks the animation.
    virtual bool PlaySkeletonAnimation(int instance, int animationSet, int animation, float fps, float time);
    // Frames of the animation of the set; 0 when there is none.
    virtual int GetAnimationFrameCount(int animationSet, int animation) const;
    // The height the skeleton's root stands at; its matrices are rebuilt when it is next drawn.
    virtual void SetSkeletonHeight(int instance, float height);

    virtual void SetAlpha(int instance, float opacity);
    virtual void SetVisible(int instance, bool show);
    // Renders the instance in the pass when visible and inside the view.
    virtual void Draw(int instance, int pass);

    // The globe hit of the ray; false without a hit.
    virtual bool CastRayAtGlobe(const T_Ray& ray, vector3<float>& hit) const;

    // The advisor's queued texts (text id, three flags).
    virtual void QueueAdvisorText(int textId, int flag1, int flag2, int flag3);
};

// The host every campaign object uses; a do-nothing host when none is set. Not owned.
IMANModelHost* GetMANModelHost();
void SetMANModelHost(IMANModelHost* host);

// ---- Hero record -----------------------------------------------------------------------------------

enum MANCharacterType : std::int32_t {
    MAN_CHARACTER_NONE = 0,
    MAN_CHARACTER_HERO = 1,
    MAN_CHARACTER_GENERAL = 2,
    MAN_CHARACTER_OTHER = 3,
};

// The record that turns a unit into a named character.
class CMANCharacterExtension : public CSerializable<CMANCharacterExtension> {
public:
    static constexpr int kFlags = 5;
    static constexpr int kMaxSavedFlags = 1000;
    static constexpr int kDefaultNameText = 16970;

    CMANCharacterExtension();
    ~CMANCharacterExtension() override;
    CMANCharacterExtension(const CMANCharacterExtension&) = delete;
    CMANCharacterExtension& operator=(const CMANCharacterExtension&) = delete;

    // Turns the record into a character of the type (0..3; others refused with a log line).
    bool Init(CMANBaseUnit* unit, int unitType, int nation, MANCharacterType type);
    bool IsCharacter() const { return m_isCharacter; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    MANCharacterType GetCharacterType() const { return m_characterType; }
    // 0 unless a character; 0 outside 0..4.
    float GetBonus(int index) const;
    // Made again when a load left the record without bonus.
    CBonus& GetBonusRecord();
    const std::vector<bool>& GetFlags() const { return m_flags; }
    int GetPictureNumber() const { return m_pictureNumber; }
    void SetPictureNumber(int number) { m_pictureNumber = number; }

private:
    template <class, class>
    friend class CClassDescriptor;
    bool m_isCharacter = false;
    std::string m_name;
    MANCharacterType m_characterType = MAN_CHARACTER_NONE;
    CBonus* m_bonus = nullptr;  // owned
    std::vector<bool> m_flags;
    std::int32_t m_pictureNumber = -1;
};
ZR_DECLARE_CLASS_DESCRIPTION(CMANCharacterExtension);

// ---- Objects with a model -------------------------------------------------------------------------

enum MANObjectTypes : std::int32_t {
    MAN_OBJECT_UNIT = 0,
    MAN_OBJECT_SCENE = 1,
};

// Has no class description of its own: position, model and boxes come from the unit's creation
// and its army's placement, so a saved unit carries none of them.
class CMANBaseObject : public ISerializable {
public:
    IDescriptorBase* GetClassDescription() const override { return nullptr; }

    // The counter objectId comes from; process-wide.
    static std::int32_t GetObjectCounter();
    static void SetObjectCounter(std::int32_t value);

    CMANBaseObject(MANObjectTypes type, std::int32_t typeId, const TGlobeData* globe);
    ~CMANBaseObject() override;
    CMANBaseObject(const CMANBaseObject&) = delete;
    CMANBaseObject& operator=(const CMANBaseObject&) = delete;

    // Virtual operations in table order; units append theirs after Draw.
    virtual int CreateModelInstance(int modelNumber) = 0;
    virtual void InitBoxes();
    virtual T_BBox8 GetWorldBox();
    virtual T_BBox8& GetScaledWorldBox(T_BBox8& out, float factor);
    virtual void UpdateWorldBox();
    virtual void SetAlpha(float opacity);
    virtual void PlaceOnGlobe(const vector3<float>& point, float heading, bool orient);
    virtual void OnShow();
    virtual void SetHeading(float angle);
    virtual float GetHeadingTowards(const vector3<float>& direction) const;
    virtual float GetHeading() const;
    virtual void StoreHeading(float angle);
    virtual void SetRotation(const _TQUATERNION& rotation);
    virtual void RotateAroundAxis(const vector3<float>& axis, float angle);
    virtual void SetScale(const vector3<float>& scale);
    virtual void SetUpVector(const vector3<float>& up);
    virtual vector3<float> GetUpVector() const;
    virtual T_Matrix44 GetWorldMatrix() const;
    virtual _TQUATERNION GetWorldRotation() const;
    virtual _TQUATERNION GetPlacementRotation() const;
    virtual void SettleOnSurface();
    virtual void SetTagged();
    virtual void ClearTagged();
    virtual bool IntersectRay(const T_Ray& ray, vector3<float>& hit);
    virtual void AttachAccessories();
    virtual void Draw();

    // True when modelInstance names an instance the host still holds.
    bool HasModel() const;
    MANObjectTypes GetObjectType() const { return m_objectType; }
    std::int32_t GetObjectId() const { return m_objectId; }
    void SetObjectId(std::int32_t id) { m_objectId = id; }
    std::int32_t GetModelInstance() const { return m_modelInstance; }
    std::int32_t GetTypeId() const { return m_typeId; }
    std::int32_t GetModelNumber() const { return m_modelNumber; }
    const vector3<float>& GetStoredPosition() const { return m_position; }
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    bool IsTagged() const { return m_tagged; }
    const T_BBox8& GetLocalBox() const { return m_localBox; }
    const T_BBox8& GetStoredWorldBox() const { return m_worldBox; }
    const TGlobeData* GetGlobeData() const { return m_globeData; }
    const T_Matrix44& GetPlacementMatrix() const { return m_placementMatrix; }
    float GetPlacementYaw() const { return m_placementYaw; }
    float GetPlacementPitch() const { return m_placementPitch; }

protected:
    // The globe centre and radius of the placement, zero and 12.5 without globe data.
    vector3<float> GlobeCentre() const;
    float GlobeRadius() const;
    // Rotation that stands a model on the globe along up and turns it by heading about it.
    static _TQUATERNION StandingRotation(const vector3<float>& up, float heading);

    template <class, class>
    friend class CClassDescriptor;
    MANObjectTypes m_objectType = MAN_OBJECT_UNIT;
    std::int32_t m_objectId = 0;
    std::int32_t m_modelInstance = -1;
    std::int32_t m_typeId = 0;
    std::int32_t m_modelNumber = 0;
    vector3<float> m_position{};
    bool m_hidden = false;
    bool m_tagged = false;
    T_BBox8 m_localBox{};
    T_BBox8 m_worldBox{};
    const TGlobeData* m_globeData = nullptr;
    vector3<float> m_upVector{};
    float m_heading = 0.0f;
    T_Matrix44 m_placementMatrix = T_Matrix44::Identity();
    float m_placementYaw = 0.0f;
    float m_placementPitch = 0.0f;
    _TQUATERNION m_placementRotation{};
};

// Base of the building objects: typeId is the model number.
class CMANBaseSceneObject : public CMANBaseObject {
public:
    CMANBaseSceneObject(std::int32_t modelNumber, const TGlobeData* globe);
};

// ---- Campaign unit ---------------------------------------------------------------------------------

// A unit-type value of the saved unit record; no campaign step gives it a meaning.
enum MANUnitType : std::int32_t {};

// Saved values of a unit.
class TV_MAN_Unit : public CSerializable<TV_MAN_Unit> {
public:
    float experience = 0.0f;
    float life = 100.0f;
    float morale = 100.0f;
    std::int32_t petroleumConsumption = 0;
    MANUnitType unitType{};  // saved; nothing assigns it, zero so equal states save equal
};
ZR_DECLARE_CLASS_DESCRIPTION(TV_MAN_Unit);

class CMANBaseUnit : public CSerializable<CMANBaseUnit, CMANBaseObject> {
public:
    static constexpr int kUnitClassNaval = MAN_UNIT_CLASS_NAVAL;
    static constexpr int kUnitTypeAircraftCarrier = MAN_TYPE_AIRCRAFT_CARRIER;
    static constexpr int kUnitTypeSubmarine = MAN_TYPE_SUBMARINE;
    static constexpr int kUnitTypeTroopship = MAN_TYPE_TROOPSHIP;
    static constexpr float kMaxLife = 100.0f;
    static constexpr float kMaxMorale = 100.0f;
    static constexpr float kMaxExperience = 500.0f;

    // 0 none, 1 under repair, 2 under upgrade.
    enum EServiceState : std::int32_t { SERVICE_NONE = 0, SERVICE_REPAIR = 1, SERVICE_UPGRADE = 2 };

    // An id outside 0..999 or without a table entry leaves the unit without a record (log line).
    explicit CMANBaseUnit(int unitId, const TGlobeData* globe = nullptr);
    // Start experience given through AddExperience.
    CMANBaseUnit(int unitId, float experience, const TGlobeData* globe = nullptr);
    ~CMANBaseUnit() override;

    // The factory of the unit kinds: the class of the table entry's class and type; null for a
    // unit id outside 0..999, without an entry (log "Unidad %d no cargada") or of a class above 4.
    static std::unique_ptr<CMANBaseUnit> Create(int unitId, const TGlobeData* globe);

    // CMANBaseObject overrides.
    int CreateModelInstance(int modelNumber) override;
    void InitBoxes() override;
    void UpdateWorldBox() override;
    void SetHeading(float angle) override;
    void SettleOnSurface() override;

    // Appended virtual operations in table order.
    virtual bool AddTransportedArmy(const std::weak_ptr<CMANArmy>& army, bool recordOrigin);
    virtual bool RemoveTransportedArmy(const std::weak_ptr<CMANArmy>& army);
    virtual const std::vector<std::weak_ptr<CMANArmy>>& GetTransportedArmies() const;
    virtual std::vector<std::weak_ptr<CMANArmy>>& GetTransportedArmies();
    virtual bool CanTransport(const std::weak_ptr<CMANArmy>& army) const;
    virtual bool IsTransport() const;
    virtual bool CanLoadMoreArmies() const;
    virtual bool HasTransportedArmies() const;
    virtual void SavePosition();
    virtual void RestorePosition();
    virtual bool IsCharacterUnit() const;
    virtual void SetCharacterUnit(bool value);
    virtual void SetServiceState(int state);
    virtual int GetServiceState() const;
    virtual int GetMoveRange() const;
    virtual void SetVisible(bool show);
    virtual void LoadModel();
    virtual void ReleaseModel();
    virtual vector3<float> GetPosition() const;
    virtual float GetFacingForArmy(const std::weak_ptr<CMANArmy>& army) const;
    virtual void CompleteRepair();
    virtual int ChangeUnitType(int unitId, bool reloadModel, const std::vector<float>& placement);
    virtual void PlayIdleAnimation();
    virtual void PlayMoveAnimation();
    virtual void FitToBox(const T_BBox8& box);
    // The heading the unit rests at when it leads an army of the nation (GetFacingForArmy without
    // the army: an army being built has no reference to itself yet).
    virtual float GetRestHeading(int nation) const;

    // Combat value: base potential x life/100 x (1 + 0.2 x experience level).
    float GetPotencial() const;
    // Whole part of the same with the record's second copy of the base potential.
    int GetPotentialValue() const;
    // Whole hundreds of experience, 0..5.
    int GetExperienceLevel() const;
    // Above 100 stored as 100 (logged); between 0 and 1 as 1; zero and below kept.
    void SetLife(float value);
    float GetLife() const { return m_vitals.life; }
    void SetMorale(float value);
    float GetMorale() const { return m_vitals.morale; }
    // The army's per-unit change; the result is clamped like SetMorale.
    void AddMorale(float amount);
    // Adds and clamps to 0..500; the nation does not change the result.
    float* AddExperience(float amount, int nation);
    float GetExperience() const { return m_vitals.experience; }
    // Clamped to 0..500.
    void SetExperience(float value);
    float GetArmour() const;
    float GetFirePower() const;
    vector3<float> GetModelScale() const;
    std::array<float, 6> GetModelBounds() const;
    void ShowModel(bool show);
    float GetSurfaceRadius(const T_Ray& ray) const;
    void AlignToPlane(const vector3<float>& p1, const vector3<float>& p2, const vector3<float>& p3);
    // The candidate of this unit's type with the highest base potential above its own; -1 none
    // and for naval units.
    int GetBestUpgradeType(const std::vector<int>& candidates) const;

    // Table entry and what it gives.
    const TF_RTSUnit* GetUnitRecord() const { return m_unitRecord; }
    const TF_RTSUnit* GetBattleRecord() const { return m_unitRecord; }
    int GetUnitId() const { return m_typeId; }
    int GetModelId() const { return m_typeId; }
    // -1 without a record.
    int GetUnitClass() const;
    int GetUnitType() const;
    int GetNation() const;
    int GetTransportCapacity() const;
    int GetBasePotential() const;
    std::int32_t GetPetroleumConsumption() const { return m_vitals.petroleumConsumption; }
    void SetPetroleumConsumption(std::int32_t value) { m_vitals.petroleumConsumption = value; }
    // A turn of upkeep: one eighth of the entry's price, rounded towards zero; 0 without entry.
    int GetMaintenanceValue() const;
    // A fixed upkeep that replaces the entry's, for callers valuing units without a table.
    void SetMaintenanceValue(int value);
    const TV_MAN_Unit& GetVitals() const { return m_vitals; }

    float GetMoveSpeed() const { return m_moveSpeed; }
    float GetTurnRate() const { return m_turnRate; }
    bool GetAirFlag() const { return m_airFlag; }
    void SetAirFlag(bool value) { m_airFlag = value; }

    // Workshop: repair and upgrade.
    void SetServiceTerritory(C_MANTerritory* territory) { m_serviceTerritory = territory; }
    C_MANTerritory* GetServiceTerritory() const { return m_serviceTerritory; }
    void SetUpgradeTarget(int unitId);
    int GetUpgradeTarget() const { return m_upgradeTarget; }
    int GetOriginTerritory() const { return m_originTerritory; }
    void SetOriginTerritory(int territoryId) { m_originTerritory = territoryId; }
    // Same states, the names the territory code uses.
    void SetWorkshopState(int state) { SetServiceState(state); }
    int GetWorkshopState() const { return GetServiceState(); }
    void SetWorkshopTerritory(C_MANTerritory* territory) { SetServiceTerritory(territory); }
    C_MANTerritory* GetWorkshopTerritory() const { return GetServiceTerritory(); }
    void Repair() { CompleteRepair(); }
    float GetCondition() const { return GetLife(); }
    void SetCondition(float condition) { SetLife(condition); }

    bool IsHero() const { return IsCharacterUnit(); }
    void SetHero(bool hero) { SetCharacterUnit(hero); }
    CBonus& GetBonus() { return *m_bonus; }
    // Ordinary units own no character record: the first non-const request makes one, the const
    // one answers with an empty record instead.
    CMANCharacterExtension& GetCharacter();
    const CMANCharacterExtension& GetCharacter() const;
    const CMANCharacterExtension* FindCharacter() const { return m_character; }

    // A fixed combat value that replaces the computed one, for callers valuing units without a
    // table; cleared by ClearPotencial.
    void SetPotencial(float value);
    void ClearPotencial();

protected:
    // Re-reads the table entry of typeId and what follows from it (consumption, model number).
    void BindRecord();

private:
    template <class, class>
    friend class CClassDescriptor;
    friend class TransportedArmiesSerialization;
    const TF_RTSUnit* m_unitRecord = nullptr;
    TV_MAN_Unit m_vitals;
    float m_moveSpeed = 0.025f;
    float m_turnRate = 0.19634955f;
    bool m_airFlag = false;
    std::vector<std::weak_ptr<CMANArmy>> m_transportedArmies;
    bool m_characterUnit = false;
    std::int32_t m_serviceState = SERVICE_NONE;
    std::int32_t m_upgradeTarget = -1;
    CBonus* m_bonus = nullptr;                         // owned
    CMANCharacterExtension* m_character = nullptr;     // owned
    C_MANTerritory* m_serviceTerritory = nullptr;
    std::int32_t m_originTerritory = -1;
    bool m_fixedPotencial = false;
    float m_potencialOverride = 0.0f;
    bool m_fixedMaintenance = false;
    int m_maintenanceOverride = 0;
};
ZR_DECLARE_CLASS_DESCRIPTION(CMANBaseUnit);

// ---- Unit kinds ------------------------------------------------------------------------------------

class CMANTerrainUnit : public CMANBaseUnit {
public:
    CMANTerrainUnit(int unitId, const TGlobeData* globe) : CMANBaseUnit(unitId, globe) {}
};

// Soldiers: an animated model with a skeleton and up to seven figure models (head gear, hand-held
// items) on its bones (Manager/UnitKinds.cpp). Without a model host nothing is loaded and the unit
// keeps working on its numbers.
struct TMANInfantryAnimationState {
    std::int32_t animation = -1;
    std::int32_t animationStart = 0;
    std::int32_t posture = -1;
    std::int32_t postureStart = 0;
    std::int32_t clockContext = 4;
};

class CMANInfantryUnit : public CMANTerrainUnit {
public:
    static constexpr int kFigureSlots = 7;
    static constexpr float kSoldierScale = 0.064f;
    static constexpr int kIdleAnimation = 0;
    static constexpr int kMoveAnimation = 51;

    CMANInfantryUnit(int unitId, const TGlobeData* globe);
    ~CMANInfantryUnit() override;

    void InitBoxes() override;
    void UpdateWorldBox() override;
    void SetAlpha(float opacity) override;
    void PlaceOnGlobe(const vector3<float>& point, float heading, bool orient) override;
    void OnShow() override {}
    void SetHeading(float angle) override;
    void SetScale(const vector3<float>& scale) override;
    bool IntersectRay(const T_Ray& ray, vector3<float>& hit) override;
    void AttachAccessories() override;
    // The soldier and its figures: the campaign scene holds no draw list of wrapped models, so
    // they are drawn here like every other unit's model.
    void Draw() override;
    bool CanTransport(const std::weak_ptr<CMANArmy>& army) const override;
    void SavePosition() override;
    void RestorePosition() override;
    void SetVisible(bool show) override;
    void LoadModel() override;
    void ReleaseModel() override;
    vector3<float> GetPosition() const override;
    float GetFacingForArmy(const std::weak_ptr<CMANArmy>& army) const override;
    float GetRestHeading(int nation) const override;
    int ChangeUnitType(int unitId, bool reloadModel, const std::vector<float>& placement) override;
    void PlayIdleAnimation() override;
    void PlayMoveAnimation() override;

    // The animation category and index of a unit id (the nation's table entry below 700).
    static void GetAnimationCategory(int unitId, int nation, int& category, int& index);
    // The figure (category, index) of each slot, -1 for none; the head gear of machine guns,
    // anti-tank and mortar infantry comes from the id 100 x nation.
    std::array<std::array<int, 2>, kFigureSlots> GetFigureChoice() const;
    // "RTS\Models\ObjExtInf\objextinf%02d%03d.e3d" and its texture folder.
    static std::string GetFigureModelFile(int category, int index);
    static std::string GetFigureTextureFolder(int index, bool lowResolution);

    const std::array<std::int32_t, kFigureSlots>& GetFigureModels() const { return m_figureModels; }
    const TMANInfantryAnimationState& GetAnimationState() const { return m_animationState; }
    const vector3<float>& GetSavedPosition() const { return m_savedPosition; }

protected:
    // The infantry model load: skeleton, boxes, soldier scale, first animation, figures.
    void LoadInfantryModel();
    // The skeleton, boxes, soldier scale and idle animation of a freshly loaded model.
    void StartSkeleton();
    void CreateFigures();
    void DeleteFigures();
    void PlayAnimation(int animation);

    vector3<float> m_savedPosition{};
    std::array<std::int32_t, kFigureSlots> m_figureModels;
    TMANInfantryAnimationState m_animationState;
    std::int32_t m_animationCategory = -1;
    std::int32_t m_animationIndex = -1;
};

// A general: a character from the start; carries spies of nations with the secret service.
class CMANGeneralUnit : public CMANInfantryUnit {
public:
    static constexpr float kModelScale = 1.3f;
    CMANGeneralUnit(int unitId, const TGlobeData* globe);
    ~CMANGeneralUnit() override;
    bool CanTransport(const std::weak_ptr<CMANArmy>& army) const override;
    void LoadModel() override;
};

class CMANSpyUnit : public CMANInfantryUnit {
public:
    static constexpr float kModelScale = 1.3f;
    CMANSpyUnit(int unitId, const TGlobeData* globe) : CMANInfantryUnit(unitId, globe) {}
    ~CMANSpyUnit() override;
    void LoadModel() override;
};

class CMANVorodanUnit : public CMANInfantryUnit {
public:
    static constexpr float kModelScale = 1.75f;
    CMANVorodanUnit(int unitId, const TGlobeData* globe) : CMANInfantryUnit(unitId, globe) {}
    ~CMANVorodanUnit() override;
    bool CanTransport(const std::weak_ptr<CMANArmy>& army) const override;
    void LoadModel() override;
};

class CMANVehicleUnit : public CMANTerrainUnit {
public:
    CMANVehicleUnit(int unitId, const TGlobeData* globe) : CMANTerrainUnit(unitId, globe) {}
    void LoadModel() override;
};

// Aircraft: sized up and tilted along the globe; aerial transports carry infantry. Bodies in
// Manager/MANAirNavalUnits.cpp.
class CMANAirUnit : public CMANBaseUnit {
public:
    CMANAirUnit(int unitId, const TGlobeData* globe) : CMANBaseUnit(unitId, globe) {}
    void SettleOnSurface() override;
    bool CanTransport(const std::weak_ptr<CMANArmy>& army) const override;
    int GetMoveRange() const override;
    void LoadModel() override;
    // The factor the fitted model is scaled by: 2 for a fighter, 4 for other aircraft, times 1.2,
    // 1.25 or 3.5 for the model numbers 172, 271 and 292.
    static float GetSizeFactor(int unitType, int modelNumber);
};

// Flying and atomic bombs: carry nothing, reach four steps.
class CMANBombUnit : public CMANBaseUnit {
public:
    CMANBombUnit(int unitId, const TGlobeData* globe) : CMANBaseUnit(unitId, globe) {}
    bool CanTransport(const std::weak_ptr<CMANArmy>& army) const override;
    int GetMoveRange() const override { return 4; }
    void LoadModel() override;
    // 1.2 for the second flying bomb, 0.8 for the atomic bomb, 1.5 for anything else.
    static float GetSizeFactor(int unitType);
};

// Ships: float on the water; troopships, submarines and carriers take armies aboard.
class CMANNavalUnit : public CMANBaseUnit {
public:
    static constexpr float kHullLift = 0.012f;
    static constexpr float kMuzzleLift = 0.01f;
    static constexpr const char* kCannon0 = "DspCanon00";
    static constexpr const char* kCannon1 = "DspCanon01";
    CMANNavalUnit(int unitId, const TGlobeData* globe) : CMANBaseUnit(unitId, globe) {}
    void SettleOnSurface() override;
    // Bombs only on troopships, aircraft only on carriers, spies, heroes and lone generals on
    // submarines and troopships, every other army on troopships; never a ship or an expired army.
    bool CanTransport(const std::weak_ptr<CMANArmy>& army) const override;
    void LoadModel() override;
    virtual void PlaceOnGlobeTilted(const vector3<float>& point, float heading, const _TQUATERNION& extraRotation);
    virtual void DisableSurfaceSnap() { m_snapDisabled = true; }
    virtual vector3<float> GetCannonPoint0() const;
    virtual vector3<float> GetCannonPoint1() const;
    bool IsSurfaceSnapDisabled() const { return m_snapDisabled; }

private:
    vector3<float> GetCannonPoint(const char* subObject) const;
    std::int32_t m_reserved[3] = {0, 0, 0};
    bool m_snapDisabled = false;
};
