// The short 3D scene on the campaign globe that shows an automatically resolved air or naval battle:
// scaled-down aircraft and ships fly in formation or sail in line over the battle territory, fire,
// drop bombs and torpedoes, and the units the resolution destroyed fall or sink. One instance lives
// with the battle manager and is used once per presentation. Its functions sit in several files:
// set-up (BattleSceneSetup.cpp), models and motion (BattleSceneMotion.cpp), camera
// (BattleSceneCamera.cpp), effects (BattleSceneEffects.cpp), projectiles
// (BattleSceneProjectiles.cpp), frame and teardown (BattleSceneFrame.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Comun/Spline.h"
#include "Comun/Vector.h"
#include "Engine/Render/Texture.h"
#include "Manager/BattlePresentation.h"

class C_Camera;
class C_Sprite2D;
class CMANBaseUnit;
class CMANBattle;
class CMANRTSBattleData;
class IBattleSceneServices;

// One model of the presentation (an aircraft, ship, V-weapon, bomb or torpedo).
struct TBattleSceneActor {
    // Kinds.
    enum : int {
        kTacticalBomber = 0,
        kLevelBomber = 1,
        kAirTransport = 2,
        kReconnaissance = 3,
        kFighter = 4,
        kSubmarine = 5,
        kBattleship = 6,
        kCruiser = 7,
        kDestroyer = 8,
        kCarrier = 9,
        kTroopship = 10,
        kV1 = 11,
        kV2 = 12,
        kBullet = 13,
        kTorpedo = 14,
        kNone = 15,
    };
    static constexpr float kRollStep = 0.0017453294f;  // 0.1 degree

    int kind = kNone;
    vector3<float> position{0.0f, 0.0f, 0.0f};
    int modelInstance = -1;
    int nation = 0;  // 0..7
    vector3<float> startPoint{0.0f, 0.0f, 0.0f};
    vector3<float> endPoint{0.0f, 0.0f, 0.0f};
    vector3<float> direction{0.0f, 0.0f, 0.0f};
    vector3<float> targetPoint{0.0f, 0.0f, 0.0f};
    ArcLengthSpline<3> path;
    float yawOffset = 0.0f;  // radians
    float roll = 0.0f;
    float rollStep = kRollStep;  // the creator draws the sign
    float pathStart = 0.0f;
    float deathFraction = 10.0f;  // 10: never
    std::uint32_t lastShotTime = 500;
    bool destroyed = false;
    std::vector<vector3<float>> gunPoints;
    std::vector<vector3<float>> cannonPoints;
    std::vector<vector3<float>> motorPoints;
    int heightMode = 1;  // 0 follow the globe, 1 flightFactor, 2 fighterFactor, -1 surfaceFactor

    // The campaign unit it shows (not owned; null for the atomic-bomb carrier and projectiles) and
    // that unit's id, the key of its map.
    CMANBaseUnit* unit = nullptr;
    int unitId = -1;

    bool IsAircraft() const { return kind >= kTacticalBomber && kind <= kFighter; }
    bool IsShip() const { return kind >= kSubmarine && kind <= kTroopship; }
    bool IsVWeapon() const { return kind == kV1 || kind == kV2; }
};

class CMANBattleScene : public IBattlePresentation {
public:
    // Actor maps, keyed by campaign unit id (the atomic-bomb carrier has -1) so that the order of
    // every walk is the same in every run. The actors are owned.
    using TActorMap = std::map<int, TBattleSceneActor*>;
    using TActorList = std::vector<TBattleSceneActor*>;
    using TPointList = std::vector<vector3<float>>;

    // Attacker maps, in record order.
    enum : int {
        kAttV1 = 0,
        kAttV2,
        kAttTacticalBombers,
        kAttLevelBombers,
        kAttAirTransports,
        kAttFighters,
        kAttReconnaissance,
        kAttSubmarines,
        kAttBattleships,
        kAttCruisers,
        kAttDestroyers,
        kAttCarriers,
        kAttTroopships,
        kAttackerMaps
    };
    // Defender maps, in record order.
    enum : int {
        kDefTacticalBombers = 0,
        kDefLevelBombers,
        kDefAirTransports,
        kDefFighters,
        kDefReconnaissance,
        kDefSubmarines,
        kDefBattleships,
        kDefCruisers,
        kDefDestroyers,
        kDefCarriers,
        kDefTroopships,
        kDefenderMaps
    };
    // Presentation states.
    enum : int {
        kStateAirVsGround = 0,
        kStateAirVsAir = 1,
        kStateAirVsShips = 2,
        kStateShipsVsNothing = 3,
        kStateNaval = 4,
        kStateOnlySupportAircraft = 5,
        kStateShipsVsAir = 6,
        kStateGround = 7,
        kStateNothing = 8,
        kStateV1 = 9,
        kStateV2 = 10,
        kStateAtomic = 11,
    };
    // Special weapons.
    enum : int { kWeaponNone = 0, kWeaponV1 = 1, kWeaponV2 = 2, kWeaponAtomic = 3 };
    // Formation slots per group; further actors of a group are left out (logged).
    static constexpr int kFormationSlots = 17;
    // Territories between which every naval presentation is staged.
    static constexpr int kNavalOriginTerritory = 366;
    static constexpr int kNavalBattleTerritory = 345;

    // Null services: the engine's.
    explicit CMANBattleScene(IBattleSceneServices* services = nullptr);
    ~CMANBattleScene() override;
    CMANBattleScene(const CMANBattleScene&) = delete;
    CMANBattleScene& operator=(const CMANBattleScene&) = delete;

    // ---- IBattlePresentation
    // Builds one presentation from the battle manager's pending battle and its hand-over record.
    void Start() override;
    void Update(bool fromStart) override;
    void Render() override;
    void Close() override;
    int GetState() const override { return state; }
    std::uint32_t GetStartTime() const override { return startTime; }
    float GetDuration() const override { return duration; }
    int CountSideActors(int side) const override;
    bool IsFirstUpdate() const override { return firstUpdate; }

    // Start on a given battle and record (Start passes the manager's).
    void StartBattle(const CMANBattle& battle, const CMANRTSBattleData& record);

    // ---- queries
    int CountSideAircraft(int side) const;
    bool IsAttackerNation(int nation) const;
    bool IsDefenderNation(int nation) const;
    void StartGlobeExplosion(const vector3<float>& point);

    // ---- set-up (BattleSceneSetup.cpp)
    // The position of formation slot 0..16 of a group of the kind on one side; the globe centre
    // for any other slot.
    vector3<float> GetFormationPoint(int kind, int slot, bool air, bool attacker) const;
    // lift(p, h): the point in the direction of p at 12.5 x h from the globe centre.
    static vector3<float> Lift(const vector3<float>& p, float h);
    // The attacker or defender map an actor of the kind goes into; null when that side has none.
    TActorMap* AttackerMapOfKind(int kind);
    TActorMap* DefenderMapOfKind(int kind);
    const TActorMap* AttackerMapOfKind(int kind) const;
    const TActorMap* DefenderMapOfKind(int kind) const;
    // A new actor with the creation values (kind 15, a random roll-step sign).
    TBattleSceneActor* NewActor();
    // The standard level-bomber model number of a nation (nation 0's for nation 0 and above 6).
    static int LevelBomberModel(int nation);
    // Base duration of a state in ms (10000, 5000 or 7000).
    static float BaseDuration(int state);
    // States that the battle manager closes before any frame.
    static bool IsClosedAtOnce(int state);

    // ---- models and motion (BattleSceneMotion.cpp)
    int LoadSceneUnitModel(int model, int nation);
    void SpinPropellers(TBattleSceneActor& actor);
    void CollectActorDummies(TBattleSceneActor& actor, int flag);
    static std::string ToText(int number);
    void BuildActorPath(TBattleSceneActor& actor, bool fromStart);
    void MoveActor(TBattleSceneActor& actor, bool aimed, const vector3<float>& aim, bool mayFlipRoll);

    // ---- camera (BattleSceneCamera.cpp)
    // Start's step 7: creates, pushes and places the camera.
    void CreateCamera();
    void UpdateCamera();
    void SetInitialCameraPitch();
    void PitchCamera(float degrees);

    // ---- effects and projectiles (BattleSceneEffects.cpp, BattleSceneProjectiles.cpp)
    void UpdateCombatEffects();
    void UpdateProjectiles();

    // ---- frame and teardown (BattleSceneFrame.cpp)
    void UpdateLosses();
    float GetGroupSpacing(int group) const;
    void ClearModelGroup(TActorMap& map);
    // Each sprite m at the screen projection of (1.04 - 0.005 m) x the submarines' anchor.
    void PlaceFlags(const std::vector<C_Sprite2D*>& sprites, const TPointList& anchors);

    // ---- the scene's own C-style generator (15-bit, x * 214013 + 2531011, bits 16..30)
    int Rand();
    void SeedRandom(std::uint32_t seed) { randState = seed; }

    IBattleSceneServices& Services() const { return *services; }
    // The campaign clock in ms.
    std::uint32_t Now() const;

    // ---- record (public: the scene's files and the tests read it)
    int state = 0;
    std::array<TActorMap, kAttackerMaps> attackerMaps;
    std::array<TActorMap, kDefenderMaps> defenderMaps;
    C_Camera* camera = nullptr;
    float progress = 0.0f;
    std::uint32_t startTime = 0;
    float fightStart = 0.2f;
    float duration = 0.0f;
    float invDuration = 1.0f / 7000.0f;
    int originTerritory = -1;
    vector3<float> originPosition{0.0f, 0.0f, 0.0f};
    vector3<float> battlePosition{0.0f, 0.0f, 0.0f};
    float formationGap = 0.5f;
    float surfaceFactor = 0.99903f;
    float lowFactor = 1.0001f;
    float flightFactor = 1.06f;
    float fighterFactor = 1.07f;
    TPointList attackerStartPoints;
    TPointList attackerEndPoints;
    TPointList defenderStartPoints;
    TPointList defenderEndPoints;
    TActorList tacticalBomberShots;
    TActorList levelBomberBombs;
    TActorList attackerTorpedoes;
    TActorList defenderTorpedoes;
    TPointList tacticalBomberShotAims;
    TPointList levelBomberBombAims;
    TPointList attackerTorpedoAims;
    TPointList defenderTorpedoAims;
    std::multimap<int, TBattleSceneActor*> attackerTorpedoEffects;
    std::multimap<int, TBattleSceneActor*> defenderTorpedoEffects;
    TActorList attackerDownedList;
    TActorList defenderDownedList;
    int shotsPerTacticalBomber = 6;
    int bombsPerLevelBomber = 6;
    int attackerTorpedoesMax = 3;
    int defenderTorpedoesMax = 3;
    std::multimap<std::uint32_t, std::uint32_t> shakeEvents;  // start (ms) -> length (ms)
    vector3<float> shakeOffset{0.0f, 0.0f, 0.0f};
    int pushedCameras = 0;
    bool defenderHasAntiAircraft = false;
    TBattleSceneActor* focusActor = nullptr;
    float shipSpacing = 0.0005f;
    float globeRadius = 0.0f;
    bool attackerLosesAircraft = false;
    bool defenderLosesAircraft = false;
    int specialWeapon = 0;
    bool firstUpdate = true;
    std::vector<TRefPtr<CTexture>> attackerFlagTextures;
    std::vector<TRefPtr<CTexture>> defenderFlagTextures;
    std::vector<C_Sprite2D*> attackerFlagSprites;
    std::vector<C_Sprite2D*> defenderFlagSprites;
    std::vector<int> sounds;
    bool explosionPending = false;
    float savedVolume = 1.0f;

    // Beyond the record: the nation ids of the battle's sides (read by IsAttackerNation), the
    // battle territory and the ground units counted by the set-up.
    std::vector<int> attackerNations;
    std::vector<int> defenderNations;
    int battleTerritory = -1;
    int attackerGroundUnits = 0;
    int defenderGroundUnits = 0;
    // Actors left out because their model failed to load or their formation was full.
    int droppedActors = 0;

private:
    // Start's steps around the set-up.
    void ResetForStart();
    // The set-up (BattleSceneSetup.cpp): false when it ends before any model is placed.
    bool SetUpActors(const CMANBattle& battle, const CMANRTSBattleData& record);
    bool ChooseOrigin(const CMANBattle& battle);
    void CreateActors(const CMANBattle& battle, const CMANRTSBattleData& record);
    void RemoveShipsInLandBattle();
    bool DecideState();
    void AddAtomicCarrier(int nation);
    void LoadActorModels();
    void BuildAnchors();
    void PlaceActors();
    void PlaceGroup(TActorMap& map, int kind, bool attacker);
    void HideUnitModels();
    void ChooseFocusActor();
    void ReleaseUnshownForSpecialWeapon();
    void ComputeDuration();
    void SetUpFlags();
    void StartSounds();
    void ReleaseSounds();
    void ReleaseFlags();
    void ReleaseProjectiles();
    void ReleaseActors(bool showUnits);

    IBattleSceneServices* services = nullptr;
    std::uint32_t randState = 1;
    int atomicNation = -1;
    bool presenting = false;  // between StartBattle and Close
};
