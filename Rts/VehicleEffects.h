// What a vehicle starts in the scene besides its model: data-driven effects (muzzle flashes,
// exhaust smoke, dust, splashes, fire), explosions, flying debris and ground traces. By default
// they go to the battle's effect managers; tests install a recorder.
#pragma once

#include <cstdint>
#include <string>

#include "Comun/Vector.h"
#include "Engine/Effects/ExplosionServices.h"

class IRTSVehicleEffects {
public:
    virtual ~IRTSVehicleEffects() = default;
    // A data-driven effect of the kind at position pointing along direction (durationMs 0: its
    // own length); its handle, or -1 when none started.
    virtual std::int32_t StartEffect(std::int32_t kind, const vector3<float>& position, const vector3<float>& direction,
                                     std::int32_t durationMs);
    // The definition id a handle holds now, -1 when it holds none: a remembered handle is still
    // ours only while this equals the id it had when started.
    virtual std::int32_t GetEffectId(std::int32_t handle);
    virtual bool IsEffectFinished(std::int32_t handle);
    virtual void MoveEffect(std::int32_t handle, const vector3<float>& position);
    virtual void StopEffect(std::int32_t handle);
    virtual void PauseEffect(std::int32_t handle, bool pause);
    // An impact or explosion of the battle's built-in effects (wreck, air burst, weapon impact).
    virtual void CreateExplosion(const T_ExplosionRequest& request);
    // Flying debris of a unit debris group ("idPEGroup").
    virtual void ThrowDebris(int kind, int group, const vector3<float>& position, const vector3<float>& direction,
                             float spread, float speed, float factor);
    // The weather particles around a point are stirred (nothing yet stirs them).
    virtual void StirWeather(const vector3<float>& position, float radius, float strength) {
        (void)position, (void)radius, (void)strength;
    }
    // A step of a ground trace: a track (texture 23) or a tyre (24) from one point and angle to
    // the next (no ground trace is drawn yet).
    virtual void AddTraceSegment(int strip, int texture, const vector3<float>& from, float fromAngle,
                                 const vector3<float>& to, float toAngle, float width) {
        (void)strip, (void)texture, (void)from, (void)fromAngle, (void)to, (void)toAngle, (void)width;
    }
};

namespace RTSVehicleEffects {
// Not owned; null puts back the battle's own managers.
void SetEffects(IRTSVehicleEffects* effects);
IRTSVehicleEffects& Effects();
}  // namespace RTSVehicleEffects
