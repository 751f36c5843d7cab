// The light's camera for the shadow map: a box-shaped (orthographic) view volume whose width and
// height sit in the horizontal and vertical fields of the engine camera.
#pragma once

#include "Engine/Render/Camera.h"

class CShadowMapCamera : public C_Camera {
public:
    CShadowMapCamera(const vector3<float>* eye, const vector3<float>* target, const vector3<float>* up, float width,
                     float height, float zNear, float zFar);
    CShadowMapCamera(const CShadowMapCamera& other);

    void CalculateFrustum() override;
    void UpdateMatrices() override;
    // Also raises matrices changed for the reader of the view-projection.
    void Invalidate() override;

    // The light cameras of the cascades choose another up for a light along the y axis.
    void SetUpVector(const vector3<float>& up) {
        m_up = up;
        Invalidate();
    }
    float GetWidth() const { return m_fovX; }
    float GetHeight() const { return m_fovY; }
    bool GetMatricesChanged() const { return m_matricesChanged; }
    // The reader calls this once it has taken the new view-projection.
    void ClearMatricesChanged() { m_matricesChanged = false; }

private:
    bool m_matricesChanged = true;
};
