// Recording stand-ins for what the battle presentation reaches outside itself: the clock, the
// globe and its territories, models (real scene objects with named sub-objects, no device),
// effects, sounds, cameras and flags. Every effect and sound call goes into one text log in order,
// so a run can be compared with another or with a golden file.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comun/Primitives.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Scene/DynamicObject.h"
#include "Manager/BattleScene/BattleSceneServices.h"

namespace battlescenefakes {

// Filled by an aggregate initialiser in CreateEffect, so the members must stay in the order of
// that method's parameters. Swapping two vectors here would still compile.
struct TFakeEffect {
    int definition;
    vector3<float> position, second, a, b, c;
    int duration;
    float scale;
    std::uint32_t word;
    bool flag;
};

// Also filled by position. The handle is the number returned to the scene, which lets a test match
// a sound with releasedSounds.
struct TFakeSound {
    int sound;
    vector3<float> position;
    int owner;
    std::uint32_t flags;
    float volume;
    int handle;
};

// Answers come from public fields that a test may change at any moment, and calls are noted in
// public lists and counters. A test that assigns a field directly leaves no trace in the lists.
class FakeBattleSceneServices : public IBattleSceneServices {
public:
    // Pushed cameras belong to this stack. Popped ones are deleted at once and leave the vector,
    // so just the remaining ones are freed here.
    ~FakeBattleSceneServices() override {
        for (C_Camera* camera : cameraStack) delete camera;
    }

    // ---- set-up by the test
    std::uint32_t clock = 100000;
    std::map<int, vector3<float>> centres;
    std::set<int> seaTerritories;
    int territoryAtPoints = -1;  // what GetTerritoryAtPoint answers
    int playerNation = -1;
    // Model files that fail to load.
    std::set<std::string> failingModels;
    // Model files that exist (for the variant search); empty: only plain names exist.
    std::set<std::string> existingFiles;
    // Named sub-objects given to every loaded model of that file: name -> parent name ("" root).
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> modelChildren;
    bool soundEnabled = true;
    float volume = 0.8f;
    float globeMode = 1.0f;
    int effectSlotsLeft = 2500;  // CreateEffect answers -1 once these run out
    bool effectsAndSoundsStubbed = false;  // record nothing (benchmarks)

    // ---- what the scene did
    std::vector<std::string> log;  // effects and sounds, in order
    std::vector<TFakeEffect> effects;
    std::vector<TFakeSound> soundsPlayed;
    std::vector<int> releasedSounds;
    // Holds what the scene wrote through SetEffectsVolume, repeated values included.
    std::vector<float> volumeChanges;
    std::vector<float> globeModeChanges;
    std::vector<vector3<float>> lightDirections;
    std::vector<vector3<float>> explosionsStarted;
    int explosionStops = 0;
    std::vector<bool> armiesShown;
    // Keeps the last state per unit; earlier changes are overwritten.
    std::map<const CMANBaseUnit*, bool> unitVisible;
    std::vector<std::string> loadedFiles;
    std::vector<std::string> loadedTextureFolders;
    // Owns the loaded models. A pointer from GetObject is valid until DeleteObject removes that
    // instance.
    std::map<int, std::unique_ptr<CDynamicObject>> objects;
    // Every request is noted, even for -1 or an instance already gone, so a double release shows
    // up as a repeated number.
    std::vector<int> deletedObjects;
    std::vector<int> renderedObjects;
    std::vector<C_Camera*> cameraStack;
    int camerasPopped = 0;
    std::vector<int> flagTextures;
    int spritesRendered = 0;
    int effectManagerReleases = 0;
    int modelLoadsBegun = 0;
    int modelLoadsEnded = 0;

    std::uint32_t GetClockMs() const override { return clock; }

    // An unknown territory answers false and leaves centre as it was.
    bool GetTerritoryCentre(int territory, vector3<float>& centre) const override {
        const auto it = centres.find(territory);
        if (it == centres.end()) return false;
        centre = it->second;
        return true;
    }
    bool IsSeaTerritory(int territory) const override { return seaTerritories.count(territory) != 0; }
    // Gives one answer for the whole globe, so a test chooses between land, sea and no territory
    // by setting a single field.
    int GetTerritoryAtPoint(const vector3<float>& /*point*/) const override { return territoryAtPoints; }
    int GetPlayerNation() const override { return playerNation; }
    void SetArmiesShown(bool shown) override { armiesShown.push_back(shown); }
    void SetUnitModelVisible(CMANBaseUnit& unit, bool visible) override { unitVisible[&unit] = visible; }

    float GetGlobeMode() const override { return globeMode; }
    void SetGlobeMode(float mode) override {
        globeMode = mode;
        globeModeChanges.push_back(mode);
    }
    // A sphere of radius globeRadius (12.5) at the origin.
    bool IntersectGlobe(const T_Ray& ray, vector3<float>& hit, vector3<float>& normal) const override {
        // Counts misses as well as hits, and is mutable because the query is const.
        ++globeTests;
        // Solves t*t + 2bt + c = 0, which requires a direction of length 1. From (0, 0, 14)
        // looking along (0, 0, -1): b is -14, c is 196 - 156.25 = 39.75, d is 156.25, so t is 14 -
        // 12.5 = 1.5 and the hit is (0, 0, 12.5).
        const float b = Dot(ray.origin, ray.direction);
        const float c = ray.origin.LengthSq() - globeRadius * globeRadius;
        const float d = b * b - c;
        if (d < 0.0f) return false;
        // Takes the nearer intersection. A ray that starts inside the sphere gets a negative t and
        // counts as a miss.
        const float t = -b - std::sqrt(d);
        if (t < 0.0f || t > 500.0f) return false;
        hit = ray.origin + ray.direction * t;
        // With the sphere centred on the origin, the hit point itself gives the direction of the
        // normal.
        normal = hit;
        normal.SafeNormalize();
        return true;
    }
    void SetLightDirection(const vector3<float>& direction) override { lightDirections.push_back(direction); }
    void StartGlobeExplosion(const vector3<float>& point) override { explosionsStarted.push_back(point); }
    void StopGlobeExplosion() override { ++explosionStops; }

    int BeginUnitModelLoad(int nation) override {
        ++modelLoadsBegun;
        modelLoadNations.push_back(nation);
        // The value comes back through EndUnitModelLoad, where it is recorded, so a test can check
        // that begin and end belong together.
        return 1;
    }
    void EndUnitModelLoad(int opened) override {
        ++modelLoadsEnded;
        modelLoadsEndedWith.push_back(opened);
    }
    bool ModelFileExists(const std::string& path) const override {
        // Notes the question before answering, which shows the order of the variant search,
        // including names that do not exist.
        askedFiles.push_back(path);
        return existingFiles.count(path) != 0;
    }
    bool IsTestMode() const override { return testMode; }
    bool IsLowQualityUnitTextures() const override { return lowQuality; }
    int LoadObject(const std::string& path, const std::string& textureFolder, int mode) override {
        loadedFiles.push_back(path);
        loadedTextureFolders.push_back(textureFolder);
        loadedModes.push_back(mode);
        if (failingModels.count(path) != 0) return -1;
        // Numbers start at 0, which is therefore a valid instance, and are not used again after a
        // deletion.
        const int instance = nextInstance++;
        auto object = std::make_unique<CDynamicObject>();
        // A prepared model takes the place of the empty object, first in, first out. Sub-objects
        // from modelChildren are then added to it as well.
        if (!nextModels.empty()) {
            object = std::move(nextModels.front());
            nextModels.erase(nextModels.begin());
        }
        object->SetName(path.c_str());
        const auto children = modelChildren.find(path);
        if (children != modelChildren.end()) AddChildren(*object, children->second);
        objects[instance] = std::move(object);
        return instance;
    }
    CDynamicObject* GetObject(int instance) const override {
        const auto it = objects.find(instance);
        return it == objects.end() ? nullptr : it->second.get();
    }
    void DeleteObject(int instance) override {
        deletedObjects.push_back(instance);
        objects.erase(instance);
    }
    void RenderObject(int instance) override { renderedObjects.push_back(instance); }

    int CreateEffect(int definition, const vector3<float>& position, const vector3<float>& second,
                     const vector3<float>& a, const vector3<float>& b, const vector3<float>& c, int duration,
                     float scale, std::uint32_t word, bool flag) override {
        // Comes before the recording and the text formatting, so a benchmark does not pay for
        // either.
        if (effectsAndSoundsStubbed) return -1;
        // Recorded before the slots are checked, so an effect that is refused for lack of a slot
        // still appears in the list and the log.
        effects.push_back({definition, position, second, a, b, c, duration, scale, word, flag});
        char line[256];
        // The log keeps a position to four decimals and leaves out the other vectors, the word and
        // the flag; a difference in those shows only in the effects list.
        std::snprintf(line, sizeof line, "effect %d at %.4f %.4f %.4f dur %d scale %.5f", definition, position.x,
                      position.y, position.z, duration, scale);
        log.push_back(line);
        if (effectSlotsLeft <= 0) return -1;
        // With the initial 2500 slots the handles run 0, 1, 2 and so on. A test that sets one slot
        // gets 2499 and then -1.
        return 2500 - effectSlotsLeft--;
    }
    void ReleaseEffectManagers() override { ++effectManagerReleases; }

    int PlaySound3D(int sound, const vector3<float>& position, int owner, std::uint32_t flags, float vol) override {
        if (effectsAndSoundsStubbed) return -1;
        // Handles start at 1 and grow. soundEnabled is not looked at here, so a sound played while
        // it is false is still recorded.
        const int handle = nextSound++;
        soundsPlayed.push_back({sound, position, owner, flags, vol, handle});
        char line[256];
        std::snprintf(line, sizeof line, "sound %d at %.4f %.4f %.4f flags %u", sound, position.x, position.y,
                      position.z, flags);
        log.push_back(line);
        return handle;
    }
    void ReleaseSound(int handle) override { releasedSounds.push_back(handle); }
    bool IsSoundEnabled() const override { return soundEnabled; }
    float GetEffectsVolume() const override { return volume; }
    void SetEffectsVolume(float value) override {
        volume = value;
        volumeChanges.push_back(value);
    }

    void PushCamera(C_Camera* camera) override {
        // Without a scene the engine's stack frees what it is given.
        if (noCameraStack) {
            // The caller's pointer is dead after this, and GetCurrentCamera does not return it.
            delete camera;
            return;
        }
        cameraStack.push_back(camera);
    }
    void PopCamera() override {
        // Counts the call even when the stack is empty.
        ++camerasPopped;
        if (cameraStack.empty()) return;
        delete cameraStack.back();
        cameraStack.pop_back();
    }
    C_Camera* GetCurrentCamera() const override { return cameraStack.empty() ? nullptr : cameraStack.back(); }
    bool WorldToScreen(const C_Camera& camera, const vector3<float>& point, int& x, int& y) const override {
        float fx = 0.0f;
        float fy = 0.0f;
        // Recorded before the projection, so points that cannot be projected are in the list too;
        // for those x and y stay unchanged.
        projectedPoints.push_back(point);
        if (!camera.ProjectToScreenFraction(&point, &fx, &fy)) return false;
        // The fraction of the screen becomes whole pixels, cut towards zero: 0.5 of 800 is 400,
        // and 0.3333 of 800 is 266.
        x = static_cast<int>(fx * static_cast<float>(screenWidth));
        y = static_cast<int>(fy * static_cast<float>(screenHeight));
        return true;
    }
    void GetScreenSize(int& width, int& height) const override {
        width = screenWidth;
        height = screenHeight;
    }

    TRefPtr<CTexture> LoadFlagTexture(int nation) override {
        flagTextures.push_back(nation);
        // An empty reference, since there is no device to create a texture on.
        return {};
    }
    void RenderSprite(C_Sprite2D& /*sprite*/) override { ++spritesRendered; }

    bool testMode = false;
    bool lowQuality = false;
    // Models and motion: the trees the next loads hand out (placed sub-objects), the questions of
    // the variant search, the load modes and pack scopes, the globe's radius and its ray tests.
    std::vector<std::unique_ptr<CDynamicObject>> nextModels;
    mutable std::vector<std::string> askedFiles;
    std::vector<int> loadedModes;
    std::vector<int> modelLoadNations;
    std::vector<int> modelLoadsEndedWith;
    // Used by IntersectGlobe alone. The scene has a radius of its own, and a test with another
    // globe must set both.
    float globeRadius = 12.5f;
    bool noCameraStack = false;
    mutable int globeTests = 0;
    int screenWidth = 800;
    int screenHeight = 600;
    // Every point given to WorldToScreen, in order.
    mutable std::vector<vector3<float>> projectedPoints;

private:
    // Adds the children in list order, so a parent must come before its children. With a under the
    // root and then b under a, b ends up below a; in the reverse order a is not found yet and b
    // goes to the root.
    static void AddChildren(CDynamicObject& root, const std::vector<std::pair<std::string, std::string>>& children) {
        for (const auto& [name, parent] : children) {
            CDynamicObject* owner = parent.empty() ? &root : root.FindChild(parent.c_str());
            if (owner == nullptr) owner = &root;
            auto child = std::make_unique<CDynamicObject>();
            child->SetName(name.c_str());
            owner->AddChild(std::move(child));
        }
    }

    int nextInstance = 0;
    int nextSound = 1;
};

}  // namespace battlescenefakes
