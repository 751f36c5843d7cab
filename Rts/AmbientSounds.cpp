/*
 * Keeps at most two loops playing, one for water and one for trees, each placed at the nearest
 * source around the camera. Update reads the camera, returns early while it stays in the cell
 * already searched, and otherwise scans a square of map cells and hands each result to Follow,
 * which starts, moves or stops the loop and sets its level from ComputeVolume. All sound and
 * camera access goes through Output(), either the object given to the constructor or the adapter
 * defined here. A handle of -1 means that no loop is running.
 */
#include "Rts/AmbientSounds.h"

#include <algorithm>
#include <cmath>

#include "Audio/SoundEffect.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/BaseObject.h"
#include "Rts/Mapa.h"

namespace {

constexpr std::uint32_t kAmbientLoopFlags = 4;

// The battle's sound-effect system and the current scene's camera.
class CAmbientSoundSystemOutput final : public IRTSAmbientSoundOutput {
public:
    bool IsEnabled() override { return CSoundSystem::IsEnabled(); }
    float GetEffectsVolume() override { return CSoundSystem::GetEffectsVolume(); }
    bool GetCameraPosition(vector3<float>* position) override {
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
        if (!camera) return false;
        *position = camera->GetPosition();
        return true;
    }
    int StartLoop(int sound, const vector3<float>& position) override {
        // Without a camera the listener stays at the origin, since GetCameraPosition writes
        // nothing when it fails.
        vector3<float> listener{};
        GetCameraPosition(&listener);
        const int voice = CSoundSystem::PlaySound(sound, &position, kAmbientLoopFlags, listener, nullptr, -1, 1.0f);
        if (voice < 0) return -1;
        // Release, SetVolume and SetPan are calls on the sound's buffer set, so the sound number
        // is kept per voice for Set to find it later: voice 300 goes to slot 300 % 256 = 44.
        m_sounds[voice % kSlots] = sound;
        return voice;
    }
    void MoveLoop(int handle, const vector3<float>& position) override {
        if (handle >= 0) CSoundSystem::SetVoicePosition(handle, position);
    }
    void StopLoop(int handle) override {
        if (CSoundBufferSet* set = Set(handle)) set->Release(handle);
    }
    void SetLevels(int handle, long volume, long pan) override {
        if (CSoundBufferSet* set = Set(handle)) {
            set->SetVolume(volume);
            set->SetPan(pan);
        }
    }

private:
    static constexpr int kSlots = 256;
    CSoundBufferSet* Set(int handle) const { return handle >= 0 ? CSoundSystem::GetSet(m_sounds[handle % kSlots]) : nullptr; }
    int m_sounds[kSlots] = {};
};

CAmbientSoundSystemOutput g_ambientSystemOutput;

float AmbientDistanceSq(const vector3<float>& a, const vector3<float>& b) {
    const vector3<float> d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

CRTSAmbientSounds::CRTSAmbientSounds(IRTSAmbientSoundOutput* out) : output(out) {}

CRTSAmbientSounds::~CRTSAmbientSounds() { Stop(); }

IRTSAmbientSoundOutput& CRTSAmbientSounds::Output() { return output ? *output : g_ambientSystemOutput; }

void CRTSAmbientSounds::Stop() {
    if (waterSound >= 0) Output().StopLoop(waterSound);
    if (treeSound >= 0) Output().StopLoop(treeSound);
    waterSound = treeSound = -1;
    searchedCell[0] = searchedCell[1] = -1;
}

void CRTSAmbientSounds::Update() {
    IRTSAmbientSoundOutput& out = Output();
    if (!out.IsEnabled()) return;
    if (!out.GetCameraPosition(&cameraPosition)) return;
    if (!std::isfinite(cameraPosition.x) || !std::isfinite(cameraPosition.z)) return;
    // The clamp comes before the cast because converting a float outside the range of int is
    // undefined. The cast drops the fraction, so 12.7 gives cell 12.
    cameraCell[0] = static_cast<int>(std::clamp(cameraPosition.x, -1.0e6f, 1.0e6f));
    cameraCell[1] = static_cast<int>(std::clamp(cameraPosition.z, -1.0e6f, 1.0e6f));
    // Moves inside one cell cost no search, and they leave positions and levels as they were.
    if (cameraCell[0] == searchedCell[0] && cameraCell[1] == searchedCell[1]) return;
    searchedCell[0] = cameraCell[0];
    searchedCell[1] = cameraCell[1];

    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const float water = map->GetWaterHeight();
    nearestWaterDistanceSq = 1000000000.0f;
    float nearestTreeSq = 1000000000.0f;
    const vector3<float> corner{static_cast<float>(cameraCell[0] - kSearchHalf), water,
                                static_cast<float>(cameraCell[1] - kSearchHalf)};
    // Distance from the camera to a corner of the searched square at water height, at which the
    // sounds reach full fade. With offsets of 50 and 50 and a camera 30 above the water it is
    // sqrt(2500 + 2500 + 900), about 76.8.
    fadeDistance = std::sqrt(AmbientDistanceSq(cameraPosition, corner));
    for (int x = cameraCell[0] - kSearchHalf; x <= cameraCell[0] + kSearchHalf - 2; x += 2)
        for (int z = cameraCell[1] - kSearchHalf; z <= cameraCell[1] + kSearchHalf - 2; z += 2) {
            const T_MapCell* cell = map->GetCell(x, z);
            // The square may reach past the map, and cells without data are skipped.
            if (!cell) continue;
            if (cell->Has(mapcell::kUnderWater)) {
                const vector3<float> p{static_cast<float>(x), water, static_cast<float>(z)};
                const float d = AmbientDistanceSq(p, cameraPosition);
                if (d < nearestWaterDistanceSq) {
                    nearestWaterDistanceSq = d;
                    waterPoint = p;
                }
            }
            if (const CRTSBaseObject* tree = cell->GetTree()) {
                vector3<float> p;
                tree->GetPosition(&p.x, &p.y, &p.z);
                const float d = AmbientDistanceSq(p, cameraPosition);
                if (d < nearestTreeSq) {
                    nearestTreeSq = d;
                    treePoint = p;
                }
            }
        }
    // When nothing was found the distance is still 1000000000, far above the hearing limit, so
    // Follow stops the loop and the old point is not used. Water 60 away gives 3600 < 10000 and is
    // heard.
    Follow(waterSound, kWaterSound, nearestWaterDistanceSq < kHearingDistanceSq, waterPoint);
    Follow(treeSound, kTreeSound, nearestTreeSq < kHearingDistanceSq, treePoint);
}

void CRTSAmbientSounds::Follow(int& handle, int sound, bool heard, const vector3<float>& point) {
    IRTSAmbientSoundOutput& out = Output();
    if (heard) {
        if (handle < 0)
            handle = out.StartLoop(sound, point);
        else
            out.MoveLoop(handle, point);
    } else if (handle >= 0) {
        out.StopLoop(handle);
        handle = -1;
    }
    // Covers both a loop just stopped and a start that failed; a failed start is tried again after
    // the next search.
    if (handle < 0) return;
    long volume = 0, pan = 0;
    ComputeVolume(point, fadeDistance, &volume, &pan);
    out.SetLevels(handle, volume, pan);
}

void CRTSAmbientSounds::ComputeVolume(const vector3<float>& point, float maxDistance, long* volume, long* pan) {
    // The last known position is the fallback if the camera cannot be read now.
    vector3<float> camera = cameraPosition;
    Output().GetCameraPosition(&camera);
    const float d = std::min(std::sqrt(AmbientDistanceSq(camera, point)), maxDistance);
    const float setting = std::clamp(Output().GetEffectsVolume(), 0.0f, 1.0f);
    long v = maxDistance > 0.0f ? static_cast<long>(-7000.0f * d / maxDistance) : 0;
    // Distance and setting add up: 25 of 100 away gives -1750, a setting of 0.5 takes off 3500
    // more, and the result is -5250. Sums below -7000 drop to -10000, which is silence.
    v -= static_cast<long>((1.0f - setting) * 7000.0f);
    if (v < -7000) v = -10000;
    if (v > 0) v = 0;
    *volume = v;
    *pan = 0;
}
