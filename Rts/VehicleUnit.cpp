#include "Rts/VehicleUnit.h"

#include "Engine/Scene/DynamicObject.h"

bool C_RTSVehicleUnit::HasGunnerDummies() const {
    if (!m_model) return false;
    for (const char* dummy : kGunnerDummies)
        if (m_model->FindChild(dummy)) return true;
    return false;
}
