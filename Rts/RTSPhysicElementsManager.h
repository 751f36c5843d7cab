// The flying debris of the battle: a fixed pool of 2000 pieces, the debris models (one prototype
// per model number, cloned into the pool) and the 82 debris groups that say which models a broken
// object throws. Whatever breaks asks for pieces of a group; the battle control steps the pool once
// a frame after the objects and empties it when the battle ends.
//
// The manager also keeps a short record of what it was asked (throws and blasts), which the
// explosion code's checks and the scripted runs read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Comun/Vector.h"
#include "Comun/XMLParser.h"
#include "Rts/FrameTicks.h"
#include "Rts/PhysicElement.h"
#include "Services/Singleton.h"

class CDynamicObject;
namespace korvex {
class ISceneManager;
}

// What the debris asks of the world around it: the ground, the water, the scene, effects and
// sounds. The defaults go to the battle map and the battle's effect managers; tests install their
// own.
class IRTSPhysicElementServices {
public:
    virtual ~IRTSPhysicElementServices() = default;
    // The terrain height at a point (bridge decks included).
    virtual float GetGroundHeight(float x, float z);
    // The map's water level; false when the battle has no water surface.
    virtual bool GetWaterLevel(float& level);
    // Puts a model in the battle scene; the scene it went to (null without one).
    virtual korvex::ISceneManager* AddToScene(CDynamicObject* model);
    virtual void RemoveFromScene(CDynamicObject* model, korvex::ISceneManager* scene);
    // The splash of a piece falling into water (built-in effect kind 3).
    virtual void Splash(const vector3<float>& position);
    virtual void PlaySound3D(int sound, const vector3<float>& position);
    // An explosion of the built-in kinds (it pushes the debris about through ApplyBlast).
    virtual void Explode(const vector3<float>& position, int kind);
    // The smoke trail of a thrown piece (data-driven effect 18); its handle or -1.
    virtual std::int32_t StartTrail(const vector3<float>& position);
    virtual void MoveEffect(std::int32_t handle, const vector3<float>& position);
    virtual void EndEffect(std::int32_t handle, std::int32_t fadeMs);
};

class CRTSPhysicElementsManager : public CXMLParser, public ISingleton<CRTSPhysicElementsManager> {
public:
    static constexpr int kPoolSize = 2000;
    static constexpr int kGroupCount = 82;
    static constexpr int kModelCount = 1001;  // model numbers 0..1000
    static constexpr const char* kModelPattern = "RTS\\Models\\PhysicElements\\Pe%04d.e3d";
    // Pack slots of the debris textures and models.
    static constexpr int kTexturePack = 7;
    static constexpr int kModelPack = 6;
    // Models that behave on their own: 36 breaks in a blast, 65, 247 and 248 explode.
    static constexpr int kBreakingModel = 36;
    static constexpr int kBreakingGroup = 46;
    static constexpr int kFirstUnitModel = 500;

    struct T_Elements {
        int count = 0;
        int group = 0;
        vector3<float> position{};
        vector3<float> direction{};
        float angle = 0.0f;
        float speed = 0.0f;
        float spread = 0.0f;
        int flags = 0;
    };
    struct T_Blast {
        vector3<float> position{};
        float radius = 0.0f;
        float damage = 0.0f;
    };

    CRTSPhysicElementsManager();
    ~CRTSPhysicElementsManager() override;

    // Not owned; null puts back the battle's own world.
    static void SetServices(IRTSPhysicElementServices* services);
    static IRTSPhysicElementServices& Services();

    // ---- Battle life
    // Battle load: makes the pool (every slot free) and, with LOAD_PHYSIC_ELEMENTS, loads the
    // common groups and those the map's objects asked for.
    void Init();
    // The groups a map's objects throw, asked for while the map loads.
    void RequestGroup(int group);
    // The debris group of a scenario object of the type and model number, or of a unit record, as
    // their tables name it.
    void RequestObjectGroup(int scenarioType, int model);
    void RequestUnitGroup(int unitModel);
    // Reads the files of the common and requested groups and their models.
    void LoadGroups();
    // One frame: every piece in the pool moves, settles or fades; exploding pieces go off last.
    void Update(std::uint32_t elapsedMs);
    // Battle unload: releases every piece; with LOAD_PHYSIC_ELEMENTS also the models and groups.
    void Clear();
    // Clear, and forgets the record of what was asked.
    void Reset();

    // ---- Throwing
    // A piece of the model (or the given object, then owned) at the point; its slot or -1.
    int Spawn(std::unique_ptr<CDynamicObject> object, int model, float x, float y, float z, bool snap, int state);
    bool SetMotion(int slot, const vector3<float>& velocity, const vector3<float>& axis, float speed);
    // count random pieces of the group from origin (within radius), along direction spread over
    // the cone angle; flat (1) keeps them at the origin's height.
    void CreateElements(int count, int group, const vector3<float>& position, const vector3<float>& direction,
                        float angle, float speed, float spread, int flags);
    // Every piece of the group once, turned along the direction, with smoke trails unless noTrail.
    void CreateGroupElements(int group, const vector3<float>& origin, const vector3<float>& direction, float speed,
                             float radius, bool flat, bool noTrail);
    // An explosion at the point: pieces of model 36 within 6 break, others within 10 are thrown.
    // Radius and damage are kept in the record only: the reach of a blast is the debris's own.
    void ApplyBlast(const vector3<float>& position, float radius, float damage);
    // Debug view: every piece's box.
    void DrawBoxes();

    // ---- State
    bool IsInitialised() const { return !m_pool.empty(); }
    const CRTSPhysicElement* GetElement(int slot) const;
    CRTSPhysicElement* GetElement(int slot);
    int GetActiveCount() const;
    const std::vector<std::int32_t>& GetGroup(int group) const;
    const std::string& GetGroupFileName(int group) const;
    const std::vector<std::int32_t>& GetRequestedGroups() const { return m_requested; }
    CDynamicObject* GetPrototype(int model) const;
    // A model of our own as the prototype of a number (tools and checks; the old one goes).
    void SetPrototype(int model, std::unique_ptr<CDynamicObject> prototype);
    // The first free slot after the last one used, wrapping; -1 when none. At most one probe a
    // slot: the pool is never searched twice round.
    int FindFreeSlot() const;
    int GetLastSlot() const { return m_lastSlot; }
    void SetLastSlot(int slot) { m_lastSlot = slot; }
    CRandomizer& GetRandomizer() { return m_random; }

    // ---- Record of the requests
    const std::vector<T_Elements>& GetElements() const { return m_elements; }
    const std::vector<T_Blast>& GetBlasts() const { return m_blasts; }
    // Pieces asked for since the last reset.
    int GetElementCount() const { return m_elementCount; }

    // Group file handler: "pelement_id" rows with a model "id".
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

private:
    void LoadModel(int model);
    T_PhysicTuning ReadTuning() const;
    void Record(const T_Elements& request);
    // Three uniform numbers in [-1, 1), normalised (zero stays zero).
    vector3<float> RandomAxis();

    std::vector<std::unique_ptr<CRTSPhysicElement>> m_pool;
    std::vector<std::vector<std::int32_t>> m_groups;
    std::vector<std::unique_ptr<CDynamicObject>> m_prototypes;
    std::vector<std::string> m_groupFiles;
    std::vector<std::int32_t> m_requested;
    int m_lastSlot = -1;
    CRandomizer m_random;
    CRTSFrameTicks m_ticks;
    // Pieces that go off once the frame's step is over: slot and creation time (the slot's owner).
    std::vector<int> m_exploding;
    bool m_updating = false;

    static constexpr std::size_t kKeptRecords = 4096;
    std::vector<T_Elements> m_elements;
    std::vector<T_Blast> m_blasts;
    int m_elementCount = 0;
};
