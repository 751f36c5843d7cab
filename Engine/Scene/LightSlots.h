// Three lighting set-ups of a scene: each a directional sun, an optional second light and an
// ambient colour. Exactly one is current; activating it turns every device light off, loads its
// ambient colour into the device's shader colour and turns its lights on.
#pragma once

#include <memory>

#include "Comun/Vector.h"
#include "Engine/Render/Program.h"
#include "Engine/Scene/Light.h"

class SceneLightSlots {
public:
    static constexpr int kSlotCount = 3;
    // Second colour = diffuse x this (SetLightColour).
    static constexpr float kSecondColourFactor = 0.5625f;

    // Current slot 0; every slot ambient 0.75 grey and a white sun along (1, -1, 1), intensity 1.
    SceneLightSlots();
    // Turns every device light off, then deletes the slots' lights.
    ~SceneLightSlots();
    SceneLightSlots(const SceneLightSlots&) = delete;
    SceneLightSlots& operator=(const SceneLightSlots&) = delete;

    // The current slot's set-up into the device; with skipEnable its lights stay off. False (with a
    // log line and nothing changed) when the current index is not a slot.
    bool Activate(bool skipEnable);

    // Light A of the current slot; null when the index is not a slot.
    CLuzDir* GetCurrentLight() const;
    CLuzDir* GetLight(int slot) const;
    CLuzBase* GetSecondLight(int slot) const;
    // Owned from then on; enabled with the slot and deleted with the slots.
    void SetSecondLight(int slot, std::unique_ptr<CLuzBase> light);

    // A slot outside 0..2 reads a zero colour that is not kept.
    vector3<float>& GetAmbient(int slot);
    // Stored and written into the device at once, whatever the current slot.
    void SetAmbient(const vector3<float>& colour, int slot);
    void SetLightColour(const vector3<float>& colour, int slot);
    void SetLightDirection(const vector3<float>& direction, int slot, bool publish);
    void SetLightIntensity(float value, int slot);
    // The current sun direction, or straight down without one, with the global sun intensity.
    void PublishSunDirection();
    // (0, 0, 0) without a current light.
    vector3<float> GetCurrentLightDirection() const;

    // The current slot's sun in the shader programs' form; false without one.
    bool FillShaderLight(T_ShaderLight& light) const;

    // Written directly by the scene before Activate.
    int m_currentSlot = 0;

private:
    struct Slot {
        std::unique_ptr<CLuzDir> lightA;
        std::unique_ptr<CLuzBase> lightB;
        vector3<float> ambient{0.75f, 0.75f, 0.75f};
    };
    // Null (with a log line naming the caller) for an index outside 0..2.
    Slot* At(int slot, const char* function);
    const Slot* At(int slot, const char* function) const;
    static void WriteAmbient(const vector3<float>& colour);

    Slot m_slots[kSlotCount];
};
