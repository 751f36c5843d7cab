// Stand-ins for the models-and-camera tests: services that keep in-memory model trees by instance,
// answer file questions from a set, hit a sphere for the globe and own the pushed cameras.
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comun/Primitives.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicObject.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"

// Answers the scene's service calls from plain members that a test sets beforehand, and records
// the calls a test wants to inspect. A load takes the front tree of a queue and stores it under a
// fresh instance number, which GetObject and DeleteObject then look up. Cameras sit on an owning
// stack whose back is the current one. The remaining calls do nothing or return fixed values, so
// sounds, effects and territories play no part in a result.
class MotionTestServices : public IBattleSceneServices {
public:
    struct Load {
        std::string path;
        std::string textures;
        int mode;
    };
    std::set<std::string> files;              // what ModelFileExists answers true for
    std::vector<std::string> asked;           // every ModelFileExists question
    std::vector<Load> loads;
    std::vector<int> begun;                   // nations of BeginUnitModelLoad
    std::vector<int> ended;                   // answers given back to EndUnitModelLoad
    bool testMode = false;
    bool lowQuality = false;
    // The tree the next load hands out (a bare node when none is queued).
    std::vector<std::unique_ptr<CDynamicObject>> nextModels;
    // Owns the loaded trees. A pointer from GetObject stays good until DeleteObject erases its
    // instance.
    std::map<int, std::unique_ptr<CDynamicObject>> objects;
    // Counts upwards and is not reused after a delete, so a stale instance number finds nothing.
    int nextInstance = 10;
    float globeRadius = 12.68f;
    int globeTests = 0;
    std::uint32_t clock = 0;
    std::vector<std::unique_ptr<C_Camera>> cameras;

    std::uint32_t GetClockMs() const override { return clock; }
    bool GetTerritoryCentre(int, vector3<float>&) const override { return false; }
    bool IsSeaTerritory(int) const override { return false; }
    int GetTerritoryAtPoint(const vector3<float>&) const override { return -1; }
    int GetPlayerNation() const override { return 0; }
    void SetArmiesShown(bool) override {}
    void SetUnitModelVisible(CMANBaseUnit&, bool) override {}
    float GetGlobeMode() const override { return 1.0f; }
    void SetGlobeMode(float) override {}
    // A sphere about the origin: the nearest hit in front of the ray.
    bool IntersectGlobe(const T_Ray& ray, vector3<float>& hit, vector3<float>& normal) const override {
        // The interface makes this query const, so the call counter is reached through a cast.
        ++const_cast<MotionTestServices*>(this)->globeTests;
        // Solves the ray and sphere quadratic for a direction of unit length. From (0, 0, 20)
        // along (0, 0, -1) with radius 12.68: b = -20, c = 239.2176, disc = 160.7824, so t = 20 -
        // 12.68 = 7.32 and the hit is (0, 0, 12.68).
        const float b = Dot(ray.origin, ray.direction);
        const float c = ray.origin.LengthSq() - globeRadius * globeRadius;
        const float disc = b * b - c;
        if (disc < 0.0f) return false;
        const float t = -b - std::sqrt(disc);
        // Rejects spheres behind the ray and also origins inside the sphere, where the nearer root
        // is negative.
        if (t < 0.0f) return false;
        hit = ray.origin + ray.direction * t;
        normal = hit / hit.Length();
        return true;
    }
    void SetLightDirection(const vector3<float>&) override {}
    void StartGlobeExplosion(const vector3<float>&) override {}
    void StopGlobeExplosion() override {}
    int BeginUnitModelLoad(int nation) override {
        begun.push_back(nation);
        // The offset keeps the answer distinct from the nation, so a test can tell that
        // EndUnitModelLoad got the returned value back and not the nation: nation 3 gives 103.
        return 100 + nation;
    }
    void EndUnitModelLoad(int opened) override { ended.push_back(opened); }
    bool ModelFileExists(const std::string& path) const override {
        const_cast<MotionTestServices*>(this)->asked.push_back(path);
        return files.count(path) != 0;
    }
    bool IsTestMode() const override { return testMode; }
    bool IsLowQualityUnitTextures() const override { return lowQuality; }
    int LoadObject(const std::string& path, const std::string& textures, int mode) override {
        loads.push_back({path, textures, mode});
        std::unique_ptr<CDynamicObject> model;
        if (!nextModels.empty()) {
            // Trees go out in the order they were queued; ownership moves from the queue to the
            // instance map.
            model = std::move(nextModels.front());
            nextModels.erase(nextModels.begin());
        } else {
            model = std::make_unique<CDynamicObject>();
        }
        objects[nextInstance] = std::move(model);
        return nextInstance++;
    }
    CDynamicObject* GetObject(int instance) const override {
        const auto it = objects.find(instance);
        // An unknown or deleted instance gives null.
        return it != objects.end() ? it->second.get() : nullptr;
    }
    void DeleteObject(int instance) override { objects.erase(instance); }
    void RenderObject(int) override {}
    int CreateEffect(int, const vector3<float>&, const vector3<float>&, const vector3<float>&, const vector3<float>&,
                     const vector3<float>&, int, float, std::uint32_t, bool) override {
        return -1;
    }
    void ReleaseEffectManagers() override {}
    int PlaySound3D(int, const vector3<float>&, int, std::uint32_t, float) override { return -1; }
    void ReleaseSound(int) override {}
    bool IsSoundEnabled() const override { return false; }
    float GetEffectsVolume() const override { return 1.0f; }
    void SetEffectsVolume(float) override {}
    // Takes ownership of the raw pointer, so the caller must hand over a heap camera and not
    // delete it.
    void PushCamera(C_Camera* camera) override { cameras.emplace_back(camera); }
    void PopCamera() override {
        // Destroys the camera as well as removing it; popping an empty stack does nothing.
        if (!cameras.empty()) cameras.pop_back();
    }
    C_Camera* GetCurrentCamera() const override { return cameras.empty() ? nullptr : cameras.back().get(); }
    bool WorldToScreen(const C_Camera&, const vector3<float>&, int& x, int& y) const override {
        x = y = 0;
        return true;
    }
    void GetScreenSize(int& width, int& height) const override { width = height = 1; }
    TRefPtr<CTexture> LoadFlagTexture(int) override { return {}; }
    void RenderSprite(C_Sprite2D&) override {}
};
