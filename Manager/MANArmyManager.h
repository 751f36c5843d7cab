// The army manager owns every campaign army in slots 0..1999 (index = army id); everything else
// holds weak references or ids. Ids are handed out per nation block: nation n searches upwards
// from min(n, 7) x 250 and never wraps. Deleted armies stay in their slots (units dead, queued)
// until PurgeDeletedArmies. Every walk visits the slots by id, never by address.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Serialization/Serialization.h"
#include "Services/Singleton.h"

class CMANBaseUnit;
class CSerializer;

// The globe placement every army reads.
struct TGlobeData : public CSerializable<TGlobeData> {
    TGlobeData();

    vector3<float> position{};
    _TQUATERNION rotation;  // from the Euler angles (0, 0, 0)
    float scale = 12.5f;
};
ZR_DECLARE_CLASS_DESCRIPTION(TGlobeData);

// The 2000 owning slots as one saved member: the slots in id order, each as a shared army pointer
// (ArmySerialization.h), no count.
struct TArmySlots {
    static constexpr int kCount = 2000;
    std::array<std::shared_ptr<CMANArmy>, kCount> slots;
};

class CArmySlotsDataDescriptor final : public IDataDescriptor<TArmySlots> {
public:
    void Serialize(const TArmySlots& value, CSerializer& archive) const override;
    void Unserialize(TArmySlots& value, CSerializer& archive) const override;
    const SubDescriptors& GetSubDescriptors() const override;
    using IDescriptor<TArmySlots>::Serialize;
    using IDescriptor<TArmySlots>::Unserialize;
};

template <>
struct TCustomDataDescriptor<TArmySlots> {
    using Type = CArmySlotsDataDescriptor;
};

class CMANArmyManager : public ISingleton<CMANArmyManager>, public CSerializable<CMANArmyManager> {
public:
    static constexpr int kArmySlots = TArmySlots::kCount;
    static constexpr int kNoArmyId = kArmySlots;
    static constexpr int kBlockSize = 250;
    static constexpr int kLastBlockNation = 7;
    static constexpr int kUnitModelCount = 1000;
    static constexpr int kMergeKeyAction = 60;
    static constexpr int kMergeFullAdvice = 21030;
    static constexpr float kMarkerAngleSpeed = 0.523599f;

    CMANArmyManager();
    ~CMANArmyManager() override;
    CMANArmyManager(const CMANArmyManager&) = delete;
    CMANArmyManager& operator=(const CMANArmyManager&) = delete;

    // --- slots and lookup
    // Null outside 0..1999 or for a free id.
    std::shared_ptr<CMANArmy> GetArmy(int armyId) const;
    std::weak_ptr<CMANArmy> GetArmyPtr(int armyId) const { return GetArmy(armyId); }
    // The army in the slot without taking a reference (walks over every slot); null as above.
    CMANArmy* ArmyAt(int armyId) const {
        return armyId >= 0 && armyId < kArmySlots ? m_armies.slots[static_cast<std::size_t>(armyId)].get() : nullptr;
    }
    // First free id at or above min(nation, 7) x 250, 2000 when none (no wrap); 2000 for a
    // nation outside 0..46.
    int FindFreeArmyId(int nation) const;
    // Slot id becomes the owning reference of the army (releasing what it held). Ids outside
    // 0..1999 are refused with a log line (empty result).
    std::weak_ptr<CMANArmy> RegisterArmy(const std::shared_ptr<CMANArmy>& army, int armyId);
    // The army whose unit list holds the unit, scanning ids upwards; empty when none.
    virtual std::weak_ptr<CMANArmy> GetArmyOfUnit(const CMANBaseUnit* unit) const;
    // Unit ids 0..999; false outside.
    bool HasUnitModel(int unitId) const;
    void SetUnitModel(int unitId, bool hasModel);
    int GetArmyCount() const;
    // The army kind the units' battle records give: naval, spy, hero, air, bomb, else land.
    static EMANArmyKind KindOfUnits(int count, const int* unitIds);

    // --- creation
    // An army of the kind its units give, in the nation's first free id, in the territory. Null
    // (logged) for a nation outside 0..46, a count outside 0..16, missing unit ids or no free id.
    std::shared_ptr<CMANArmy> CreateArmy(int nation, int territId, int unitCount, const int* unitIds,
                                         const float* experiences);
    // As above with the kind given (tests and tools whose unit ids have no battle record).
    std::shared_ptr<CMANArmy> CreateArmy(int nation, int territId, int unitCount, const int* unitIds,
                                         const float* experiences, EMANArmyKind kind);
    // A new army around one existing unit (taken over); id -1 searches one. Null when no id.
    std::shared_ptr<CMANArmy> CreateArmyFromUnit(int nation, int territId, std::unique_ptr<CMANBaseUnit> unit,
                                                 int armyId = -1);
    // A saved army again with its saved id, from its first unit id; experience 0.
    std::shared_ptr<CMANArmy> RestoreArmy(int nation, int territId, int unitId, int armyId);

    // --- removal
    // Out of the world, still in its slot; carried armies too, last to first. Armies whose id is
    // outside 0..1999 or whose slot holds another army are skipped (their passengers are not).
    void DetachArmy(CMANArmy* army);
    void DetachArmy(const std::shared_ptr<CMANArmy>& army) { DetachArmy(army.get()); }
    void DetachArmyById(int armyId);
    void DetachArmy(int armyId) { DetachArmyById(armyId); }
    // An army that a territory failed to take in (no square): it leaves the world and is queued
    // for deletion; the territory's front lists stay as they were. Null is ignored.
    void DetachOrphanedArmy(const std::shared_ptr<CMANArmy>& army);
    // Units dead, queued for the purge, hidden; carried armies too, recursively. The army stays
    // in its slot and its territory until PurgeDeletedArmies.
    void DeleteArmy(CMANArmy* army);
    void DeleteArmy(const std::shared_ptr<CMANArmy>& army) { DeleteArmy(army.get()); }
    void DeleteArmyById(int armyId);
    // Empties the slots of the queued armies, then takes each out of its territory.
    void PurgeDeletedArmies();
    int GetDeletionCount() const { return static_cast<int>(m_deleted.size()); }
    bool IsQueuedForDeletion(const CMANArmy* army) const;
    // Deletes and purges every army without units (they are never saved as full slots).
    int DeleteEmptyArmies();
    // Detaches every army, then purges.
    void DetachAllArmies();
    // Frees every slot (the queued ones too) without touching territories or factions.
    void Clear();

    // --- unit transfer
    // True when every unit of source went over to target and source was deleted.
    bool MergeArmies(const std::shared_ptr<CMANArmy>& source, const std::shared_ptr<CMANArmy>& target);
    // Moves the units (indexes into army id's unit list) into one new army.
    bool SplitArmy(int armyId, const std::vector<int>& unitIndexes);

    // --- walks over all armies (ids 0..1999)
    void UpdateArmiesVisibility();
    void ApplyArmiesAlpha(bool all);
    void ShowArmiesAfterBattle();
    void FadeArmies(bool own);
    void ResetFinishedMoves();
    void ResetRestPositions();
    void ApplyArmiesTurnRecovery();
    void RefreshArmyRanks();
    void ResetUnitOrigins();
    void SaveArmiesPos();
    void RestoreArmiesPos();
    void UpdateTransportedArmies(int armyId = -1);
    // The pre-battle step of the switch to a battle (saves the armies' positions).
    void PrepareArmiesForBattle();

    // --- per frame and turn
    void Update(float elapsed);
    void EndTurnArmyStep();
    void ToggleMovementSpeed();
    int GetMovementSpeedMode() const { return m_movementSpeed; }
    void SetMovementSpeedMode(int mode) { m_movementSpeed = mode; }
    float GetMarkerAngle() const { return m_markerAngle; }
    // The frame time step (seconds) of the last Update; moves on the globe are animated frame by
    // frame once a frame with time has been seen, else (headless) a shown move ends at once.
    float GetFrameTimeStep() const { return m_frameTimeStep; }
    bool AnimatesMoves() const { return m_animatesMoves; }
    void SetFrameTimeStep(float seconds);

    // --- selection, drag and order state
    std::shared_ptr<CMANArmy> GetSelectedArmy() const { return m_selected.lock(); }
    bool HasSelectedArmy() const { return !m_selected.expired(); }
    void SelectArmy(const std::shared_ptr<CMANArmy>& army);
    bool IsDraggingArmy() const { return m_dragging != 0; }
    void SetDragging(bool dragging) { m_dragging = dragging ? 1 : 0; }
    void SetDraggedArmy(const std::shared_ptr<CMANArmy>& army);
    void SetOrderArmies(const std::shared_ptr<CMANArmy>& first, const std::shared_ptr<CMANArmy>& second);
    void SetOrderMode(bool mode);
    bool GetOrderMode() const { return m_orderMode != 0; }
    std::shared_ptr<CMANArmy> GetOrderArmy() const { return m_orderArmy.lock(); }
    std::shared_ptr<CMANArmy> GetOrderSecondArmy() const { return m_orderSecondArmy.lock(); }
    std::weak_ptr<CMANArmy>& GetHoveredArmyRef() { return m_hovered; }
    void SetHoveredArmy(const std::shared_ptr<CMANArmy>& army) { m_hovered = army; }
    const TGlobeData& GetGlobeData() const { return m_globeData; }
    TGlobeData& GetGlobeData() { return m_globeData; }
    void SetPickRay(const void* ray) { m_pickRay = ray; }

    // The services the manager tells (CampaignServices::ArmyManager); null restores the default.
    static void SetServices(IMANArmyManagerServices* services) { CampaignServices::SetArmyManager(services); }
    static IMANArmyManagerServices& Services() { return CampaignServices::ArmyManager(); }

    // Counters of the battle switch walks (the mode transition's tests read them).
    int GetPreBattleCount() const { return m_preBattles; }
    int GetRestoreCount() const { return m_restores; }
    int GetVisibilityCount() const { return m_visibilityUpdates; }

    // --- moves (ArmyOrderExecution.cpp): the drop of a dragged army and the other players' orders
    // The drop at the release of the button (or at the end of the turn): one order from what lies
    // under the cursor, applied here and sent to the other players. Does nothing unless dragging.
    void ExecuteArmyOrders();
    // What the drag leaves for the drop: the second army under the cursor, the army that would take
    // the dragged one aboard, the one that would receive its units and a spy's target.
    void SetDragTargets(const std::shared_ptr<CMANArmy>& secondHit, const std::shared_ptr<CMANArmy>& transport,
                        const std::shared_ptr<CMANArmy>& merge, const std::shared_ptr<CMANArmy>& hit);
    // Orders of the other players. Each checks that the sending peer plays the nation of every army
    // it names and bounds every id (armies 0..1999, territories 1..600, nations 0..46, units
    // 0..999); false, with a log line, refuses the message.
    bool OnNetMoveArmy(std::uint32_t peer, int armyId, int territId, const std::vector<int>& path);
    bool OnNetAddArmyToTransport(std::uint32_t peer, int transportId, int armyId);
    bool OnNetMergeArmies(std::uint32_t peer, int fromId, int toId);
    bool OnNetSpyOrder(std::uint32_t peer, int spyId, int kind, int territId, int targetNation, int leaderUnitId);
    friend class CArmyDrop;
    // --- end moves

    // --- airnaval
    // Another player's unloading of a carried army (armyId -1: every carried army) into a
    // territory; the same checks as the other orders. Manager/MANNavalArmy.cpp.
    bool OnNetUnloadArmy(std::uint32_t peer, int transportId, int territId, int armyId);
    // --- end airnaval
    // --- present (ArmyPicking.cpp): picking, clicks, selection, drag, windows, overlays, tool-tip
    static constexpr std::uint32_t kDragHoldMs = 300;
    static constexpr float kPickStartDistance = 100000.0f;
    static constexpr float kSelectedScale = 1.75f;
    static constexpr int kSoundDragStart = 260;
    static constexpr int kSoundSelect = 281;
    // Nearest and second-nearest armies under the mouse ray (both cleared first); true when a
    // nearest one was found. Without includeHidden, transported armies, armies in territories the
    // fog hides from the player (unless played locally) and enemy spies are skipped.
    bool PickArmyAtCursor(std::shared_ptr<CMANArmy>& first, std::shared_ptr<CMANArmy>& second, bool includeHidden);
    // The same along a given ray from a given eye point.
    bool PickArmyAlongRay(const T_Ray& ray, const vector3<float>& eye, std::shared_ptr<CMANArmy>& first,
                          std::shared_ptr<CMANArmy>& second, bool includeHidden) const;
    // The fog and spy exclusions of the pick for one army. fogCache, when given, holds one entry
    // per territory 0..600 (-1 not yet asked) so that a pick asks the fog once per territory.
    bool IsArmyPickable(const CMANArmy& army, std::int8_t* fogCache = nullptr) const;
    // The input pass of a frame in which the turn waits for the player.
    void HandleInput();
    // Whether a double click at the pointer opens the window of the player's army under it: the
    // territory under the army then leaves the double click to the army.
    bool OpensArmyWindowAtCursor();
    void OnPrimaryClick();
    void OnSecondaryClick();
    // Selection with the advisor's hints by the army's kind (clicks select without).
    void SelectArmy(const std::shared_ptr<CMANArmy>& army, bool withHints);
    void OnDragging();
    bool IsOrderTerritory(int territId) const;
    void ExecuteUnloadOrder(int territId);
    void ShowArmyDetails(const std::shared_ptr<CMANArmy>& army);
    void ShowMergeWindow(const std::shared_ptr<CMANArmy>& first, const std::shared_ptr<CMANArmy>& second);
    // The globe's army step: the shown armies' leader models, their idle animation and the spy
    // chance over a drag hit.
    void DrawArmyOverlays();
    // The tool-tip lines of the army under the cursor (cleared first).
    void GetArmyToolTip(std::vector<std::string>& lines);
    // The text of a nation's general: 1830 + nation, except nations 20-22, whose ids there are
    // the three bombs' names (1850-1852); theirs follow the last nation's (1877-1879).
    static int GeneralNameTextId(int nation);
    // The hint text of selecting the army with hints; -1 for none.
    static int GetSelectionHint(const CMANArmy& army);
    std::shared_ptr<CMANArmy> GetHoveredArmy() const { return m_hovered.lock(); }
    std::shared_ptr<CMANArmy> GetPreviousSelection() const { return m_previousSelection.lock(); }
    std::shared_ptr<CMANArmy> GetDragSecondHit() const { return m_dragSecondHit.lock(); }
    std::shared_ptr<CMANArmy> GetTransportTarget() const { return m_transportTarget.lock(); }
    std::shared_ptr<CMANArmy> GetMergeTarget() const { return m_mergeTarget.lock(); }
    std::shared_ptr<CMANArmy> GetDragHit() const { return m_dragHit.lock(); }
    void SetMarkerAngle(float angle) { m_markerAngle = angle; }
    // --- end present
private:
    friend class CClassDescriptor<CMANArmyManager>;
    friend class CArmySlotsDataDescriptor;
    friend class CSharedPtrArmyDescriptor;

    std::shared_ptr<CMANArmy> ConstructArmy(EMANArmyKind kind, int armyId, int nation, int territId, int unitCount,
                                            const int* unitIds, const float* experiences);
    std::shared_ptr<CMANArmy> FinishCreation(const std::shared_ptr<CMANArmy>& army);
    bool SlotHolds(const CMANArmy* army) const;
    void ForgetInFactions(const std::shared_ptr<CMANArmy>& army);
    void RemoveFromTerritory(const std::shared_ptr<CMANArmy>& army);
    void FillUnitModelTable();

    TArmySlots m_armies;
    std::vector<std::shared_ptr<CMANArmy>> m_deleted;
    std::weak_ptr<CMANArmy> m_selected;
    std::weak_ptr<CMANArmy> m_hovered;
    std::weak_ptr<CMANArmy> m_previousSelection;
    std::weak_ptr<CMANArmy> m_dragSecondHit;
    std::weak_ptr<CMANArmy> m_transportTarget;
    std::weak_ptr<CMANArmy> m_mergeTarget;
    std::weak_ptr<CMANArmy> m_dragHit;
    std::weak_ptr<CMANArmy> m_orderArmy;
    std::weak_ptr<CMANArmy> m_orderSecondArmy;
    std::uint8_t m_orderMode = 0;
    std::uint8_t m_dragging = 0;
    TGlobeData m_globeData;
    const void* m_pickRay = nullptr;
    float m_markerAngle = 0.0f;
    std::array<bool, kUnitModelCount> m_unitModels{};
    std::int32_t m_movementSpeed = 0;
    float m_frameTimeStep = 0.0f;
    bool m_animatesMoves = false;

    int m_preBattles = 0;
    int m_restores = 0;
    int m_visibilityUpdates = 0;
};
ZR_DECLARE_CLASS_DESCRIPTION(CMANArmyManager);
