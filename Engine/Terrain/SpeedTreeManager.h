// The single entry point to the battle's trees: the manager owns the forest of the current model
// folder, places and removes trees for the tree scene objects (each keeps a handle to its
// instance) and takes the battle scene's per-frame light, fog, culling, wind and draw calls.
// The battle scene reaches it through SpeedTreeInterface, which converts the scene's camera and
// clock into the forest's frame (z reversed).
#pragma once

#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"

class CSpeedTreeForest;
class CTreeInstance;
class IDirect3DDevice9;

// One tree to place: model file path, position, rotation about the vertical axis (radians), scale.
struct SpeedTreePlacement {
    std::string path;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float rotation = 0.0f;
    float scale = 1.0f;
};

// Owned by the caller (the tree scene object): the index of its instance in the forest, -1 when it
// has none, and the model's bounding box (min x, y, z, max x, y, z) filled when it is placed.
struct SpeedTreeHandle {
    int index = -1;
    float box[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

struct SpeedTreeRequest {
    SpeedTreePlacement placement;
    SpeedTreeHandle* handle = nullptr;
    std::string windFolder;  // the environment set's name: "Humid", "Desert", ...
};

struct SpeedTreeSettings {
    float fogStart = 10.0f;
    float fogEnd = 10000.0f;
    float fogColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float lightScale = 1.0f;
    float lodNear = 0.0f;
    float lodFar = 1.0f;
    float nearPlane = 5.0f;
    float farPlane = 1000.0f;
    float fieldOfView = 40.0f;  // degrees
    float aspect = 1.3333334f;
    float ambient[3] = {35.0f / 255.0f, 35.0f / 255.0f, 55.0f / 255.0f};
};

class SpeedTreeManager {
public:
    static SpeedTreeManager& GetInstance();

    SpeedTreeManager();
    virtual ~SpeedTreeManager();
    SpeedTreeManager(const SpeedTreeManager&) = delete;
    SpeedTreeManager& operator=(const SpeedTreeManager&) = delete;

    // 0; a second Init without a Release changes nothing.
    HRESULT Init(IDirect3DDevice9* device, const SpeedTreeSettings& settings);
    // Deletes the forests; every placed tree's handle is set to -1 (its instance is gone).
    HRESULT Release();
    HRESULT Reset();

    // 0, or E_FAIL when the model is not loaded (the handle is left untouched).
    HRESULT AddTree(const SpeedTreeRequest& request);
    // E_FAIL for a null handle or one without an instance; afterwards the handle's index is -1.
    HRESULT RemoveTree(SpeedTreeHandle* handle);
    // Null for a handle without an instance or an index outside the current forest.
    CTreeInstance* GetTreeInstance(const SpeedTreeHandle* handle) const;

    // E_FAIL when no tree is placed.
    HRESULT AdvanceWind(float seconds);
    HRESULT UpdateCamera(const float position[3], const float projection[16], const float view[16]);
    HRESULT Render(const float position[3], const float projection[16], const float view[16], unsigned int flags);

    // fieldOfView in radians; stored in the settings in degrees.
    void SetProjection(float aspect, float fieldOfView, float nearPlane, float farPlane);
    void SetLight(const float direction[3], const float colour[3], const float ambient[3], float lightScale);
    void SetFog(float start, float end, const float colour[4]);
    void SetNormalMapping(bool on);
    bool SetSelfShadow(bool on);
    void SetLodDistances(float nearDistance, float farDistance);
    // The three horizontal billboard values and the leaf-card angle factor the battle scene gives.
    void SetForestLighting(const float values[3], float blend);

    bool IsInitialised() const { return m_initialised; }
    const SpeedTreeSettings& GetSettings() const { return m_settings; }
    CSpeedTreeForest* GetForest() const { return m_current; }
    const std::string& GetCurrentFolder() const { return m_currentFolder; }
    const std::vector<SpeedTreeHandle*>& GetHandles() const { return m_handles; }
    int GetForestCount() const { return m_forestCount; }

private:
    void InvalidateHandles();

    SpeedTreeSettings m_settings;
    bool m_initialised = false;
    CSpeedTreeForest* m_current = nullptr;
    std::vector<CSpeedTreeForest*>* m_bank = nullptr;
    int m_forestCount = 0;
    IDirect3DDevice9* m_device = nullptr;
    std::vector<SpeedTreeHandle*> m_handles;
    std::string m_currentFolder;
};
