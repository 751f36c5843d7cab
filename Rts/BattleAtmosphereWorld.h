// The battle around the weather's droplet splashes: the field's water and ground, the camera
// they fall around, and the data-driven splash effects they start.
#pragma once

#include "Engine/Effects/Weather/AtmosphericManager.h"

class C_Camera;
class IField;

class CBattleAtmosphereWorld final : public Shared::IAtmosphereWorld {
public:
    // Neither is owned; without either no droplet lands.
    CBattleAtmosphereWorld(const IField* field, const C_Camera* camera) : m_field(field), m_camera(camera) {}

    float GetWaterLevel() const override;
    // The field's terrain straight below origin, within maxDistance.
    bool IntersectDown(const vector3<float>& origin, float maxDistance, vector3<float>& hit) const override;
    bool GetCamera(vector3<float>& position, vector3<float>& direction) const override;
    // CVisualFXManager's start with the definition's own lifetime, size and colour.
    void StartEffect(int id, const vector3<float>& point) override;

    int GetStartedCount() const { return m_started; }

private:
    const IField* m_field;
    const C_Camera* m_camera;
    int m_started = 0;
};
