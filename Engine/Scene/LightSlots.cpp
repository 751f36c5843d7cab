/*
 * Holds a fixed set of lighting slots, each with an ambient colour, a directional light and an
 * optional second light, and switches the video device to the current one. Setters change the
 * stored slot, and Activate makes the current slot's lights the active ones. Every access by index
 * goes through At, which logs a bad index and gives null, so callers fall back to a neutral
 * result. The slots own their lights, while the device list only points to them.
 */
#include "Engine/Scene/LightSlots.h"

#include "Services/Log.h"

// Every slot starts with a white directional light; CLuzDir normalises (1, -1, 1) to about (0.577,
// -0.577, 0.577). The second light stays null until SetSecondLight supplies one.
SceneLightSlots::SceneLightSlots() {
    for (Slot& slot : m_slots) {
        slot.lightA = std::make_unique<CLuzDir>(vector3<float>{1, 1, 1}, vector3<float>{1, 1, 1},
                                                vector3<float>{1, -1, 1}, 1.0f);
    }
}

SceneLightSlots::~SceneLightSlots() {
    // The lights leave the device list before they are destroyed, as that list holds pointers into
    // them.
    if (C_Video* video = C_Video::PeekInstance()) video->DisableAllLights();
    for (Slot& slot : m_slots) {
        slot.lightA.reset();
        slot.lightB.reset();
    }
}

SceneLightSlots::Slot* SceneLightSlots::At(int slot, const char* function) {
    if (slot >= 0 && slot < kSlotCount) return &m_slots[slot];
    ZR_LOG(LOG_LEVEL_ERROR, function, "Light slot %d out of range", slot);
    return nullptr;
}

const SceneLightSlots::Slot* SceneLightSlots::At(int slot, const char* function) const {
    // Reuses the range check of the other overload. Casting const away is harmless because that
    // overload only computes a pointer and changes no member.
    return const_cast<SceneLightSlots*>(this)->At(slot, function);
}

void SceneLightSlots::WriteAmbient(const vector3<float>& colour) {
    float* ambient = C_Video::GetInstancePtr()->GetShaderColor();
    ambient[0] = colour.x, ambient[1] = colour.y, ambient[2] = colour.z, ambient[3] = 1.0f;
}

// Earlier lights are disabled first, so only this slot's can be active afterwards. The first light
// is enabled before the second because FillShaderLightFromDevice reads the front of the device
// list. With skipEnable the ambient colour is still written but no light is left on.
bool SceneLightSlots::Activate(bool skipEnable) {
    Slot* slot = At(m_currentSlot, "SceneLightSlots::Activate");
    if (!slot) return false;
    C_Video::GetInstancePtr()->DisableAllLights();
    WriteAmbient(slot->ambient);
    if (!skipEnable) {
        if (slot->lightA) slot->lightA->Enable();
        if (slot->lightB) slot->lightB->Enable();
    }
    return true;
}

CLuzDir* SceneLightSlots::GetCurrentLight() const {
    const Slot* slot = At(m_currentSlot, "SceneLightSlots::GetCurrentLight");
    return slot ? slot->lightA.get() : nullptr;
}

CLuzDir* SceneLightSlots::GetLight(int index) const {
    const Slot* slot = At(index, "SceneLightSlots::GetLight");
    return slot ? slot->lightA.get() : nullptr;
}

CLuzBase* SceneLightSlots::GetSecondLight(int index) const {
    const Slot* slot = At(index, "SceneLightSlots::GetSecondLight");
    return slot ? slot->lightB.get() : nullptr;
}

void SceneLightSlots::SetSecondLight(int index, std::unique_ptr<CLuzBase> light) {
    Slot* slot = At(index, "SceneLightSlots::SetSecondLight");
    if (!slot) return;
    // The old light must leave the device list before the assignment destroys it. The new one is
    // not enabled here; that happens at the next Activate without skipEnable.
    if (slot->lightB) slot->lightB->Disable();
    slot->lightB = std::move(light);
}

// A bad index gets a shared dummy, set back to black on each such call, so writing through the
// reference cannot touch a real slot. Writing to a real slot this way changes only the stored
// colour, which Activate later sends on.
vector3<float>& SceneLightSlots::GetAmbient(int index) {
    static vector3<float> outside;
    Slot* slot = At(index, "SceneLightSlots::GetAmbient");
    if (slot) return slot->ambient;
    outside = {0.0f, 0.0f, 0.0f};
    return outside;
}

void SceneLightSlots::SetAmbient(const vector3<float>& colour, int index) {
    Slot* slot = At(index, "SceneLightSlots::SetAmbient");
    if (!slot) return;
    slot->ambient = colour;
    WriteAmbient(colour);
}

void SceneLightSlots::SetLightColour(const vector3<float>& colour, int index) {
    Slot* slot = At(index, "SceneLightSlots::SetLightColour");
    if (!slot || !slot->lightA) return;
    slot->lightA->SetLightColour(colour.x, colour.y, colour.z);
    // The second colour always follows the main one by a fixed factor, so a second colour set
    // directly on the light is lost at the next call.
    const vector3<float> second = colour * kSecondColourFactor;
    slot->lightA->SetLightSecondColour(second.x, second.y, second.z);
}

// A zero direction is refused by the light, which keeps its old one. Publishing sends the current
// slot's direction, which is the one just changed only if index names the current slot.
void SceneLightSlots::SetLightDirection(const vector3<float>& direction, int index, bool publish) {
    Slot* slot = At(index, "SceneLightSlots::SetLightDirection");
    if (!slot || !slot->lightA) return;
    slot->lightA->SetDirection(direction);
    if (publish) PublishSunDirection();
}

void SceneLightSlots::SetLightIntensity(float value, int index) {
    Slot* slot = At(index, "SceneLightSlots::SetLightIntensity");
    if (slot && slot->lightA) slot->lightA->SetIntensity(value);
}

// Without a usable light the sun is published as pointing straight down, so readers still get a
// unit vector. GetCurrentLightDirection answers a zero vector in the same case.
void SceneLightSlots::PublishSunDirection() {
    const Slot* slot = At(m_currentSlot, "SceneLightSlots::PublishSunDirection");
    const vector3<float> direction =
        slot && slot->lightA ? slot->lightA->GetDirection() : vector3<float>{0.0f, -1.0f, 0.0f};
    SetGlobalSunDirection(direction, GetGlobalSunIntensity());
}

vector3<float> SceneLightSlots::GetCurrentLightDirection() const {
    const Slot* slot = At(m_currentSlot, "SceneLightSlots::GetCurrentLightDirection");
    return slot && slot->lightA ? slot->lightA->GetDirection() : vector3<float>{0.0f, 0.0f, 0.0f};
}

// Reads the slot's own light whether or not it is enabled, unlike FillShaderLightFromDevice, which
// depends on the device list.
bool SceneLightSlots::FillShaderLight(T_ShaderLight& light) const {
    const Slot* slot = At(m_currentSlot, "SceneLightSlots::FillShaderLight");
    if (!slot || !slot->lightA) return false;
    slot->lightA->FillShaderLight(light);
    return true;
}
