// Two looping sounds that follow the camera over a battle map: one at the nearest water, one at
// the nearest tree, found by a search of the map's cells whenever the camera enters another cell.
#pragma once

#include "Comun/Vector.h"

// What the ambience plays through; the battle's own sound system unless another is given.
class IRTSAmbientSoundOutput {
public:
    virtual ~IRTSAmbientSoundOutput() = default;
    virtual bool IsEnabled() = 0;
    // The effects volume setting, 0..1.
    virtual float GetEffectsVolume() = 0;
    // False without a camera.
    virtual bool GetCameraPosition(vector3<float>* position) = 0;
    // A looping sound at the point: its handle, -1 when none started.
    virtual int StartLoop(int sound, const vector3<float>& position) = 0;
    virtual void MoveLoop(int handle, const vector3<float>& position) = 0;
    virtual void StopLoop(int handle) = 0;
    // Volume in hundredths of a decibel (0 full, -10000 silent) and pan.
    virtual void SetLevels(int handle, long volume, long pan) = 0;
};

class CRTSAmbientSounds {
public:
    static constexpr int kWaterSound = 150;
    static constexpr int kTreeSound = 151;
    // Half the side of the searched square, in cells; the search steps two cells at a time.
    static constexpr int kSearchHalf = 50;
    static constexpr float kHearingDistanceSq = 10000.0f;

    // Not owned; null: the battle's sound system and camera.
    explicit CRTSAmbientSounds(IRTSAmbientSoundOutput* output = nullptr);
    ~CRTSAmbientSounds();
    CRTSAmbientSounds(const CRTSAmbientSounds&) = delete;
    CRTSAmbientSounds& operator=(const CRTSAmbientSounds&) = delete;

    void Update();
    // The volume and pan of a sound at the point heard from the camera, r the fading distance.
    void ComputeVolume(const vector3<float>& point, float maxDistance, long* volume, long* pan);
    // Both sounds off; the next update searches again.
    void Stop();

    int GetWaterSound() const { return waterSound; }
    int GetTreeSound() const { return treeSound; }
    const vector3<float>& GetWaterPoint() const { return waterPoint; }
    const vector3<float>& GetTreePoint() const { return treePoint; }

private:
    IRTSAmbientSoundOutput& Output();
    void Follow(int& handle, int sound, bool heard, const vector3<float>& point);

    IRTSAmbientSoundOutput* output;
    int treeSound = -1;
    vector3<float> cameraPosition{};
    int waterSound = -1;
    float nearestWaterDistanceSq = 1000000000.0f;
    int cameraCell[2] = {-1, -1};
    // The cell of the last search: each ambience its own.
    int searchedCell[2] = {-1, -1};
    float fadeDistance = 0.0f;
    vector3<float> waterPoint{};
    vector3<float> treePoint{};
};
