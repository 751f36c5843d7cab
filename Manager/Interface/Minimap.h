// The minimap of the campaign screen: the small globe "Mapamundi" on the interface model's left
// axis, turned with the campaign camera; a click or a drag on it turns the camera.
#pragma once

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Interface3D/BaseInterfaceComponent.h"

struct T_Ray;
class CTexture;

class CMANMinimap : public ZRBaseInterfaceComponent {
public:
    CMANMinimap();
    ~CMANMinimap() override;
    // The "Eje_Izquierda" object.
    bool Init(CDynamicObject* axis) override;
    void Release() override;
    void Update() override;
    // Clicks and drags on the globe turn the campaign camera (the interface camera is pushed).
    void ProcessInput() override;
    void Render() override;
    bool IsMouseOver(const T_Ray& ray);

    // --- minimap helpers
    // How far the globe turns beyond the camera's heading (3 degrees).
    static constexpr float kGlobeOffset = 0.05235988f;
    // 2 pi / 100 radians of longitude per pixel dragged.
    static constexpr float kDragRadiansPerPixel = 0.06283186f;
    static constexpr float kMinPolar = 0.17453294f;
    static constexpr float kMaxPolar = 2.9670599f;
    // The camera longitude that looks at a direction of the globe's own frame, in [0, 2 pi).
    static float LongitudeFromDirection(const vector3<float>& local);
    // The polar angle of a unit direction, kept 10 degrees off either pole.
    static float PolarFromDirection(const vector3<float>& local);
    static float WrapTwoPi(float angle);
    bool IsInitialised() const { return m_initialised; }
    bool IsDragging() const { return m_dragging; }
    CDynamicObject* GetGlobe() const { return m_globe; }
    // --- end minimap helpers

private:
    bool HitGlobe(const T_Ray& ray, vector3<float>* hit) const;
    void Click(const vector3<float>& hit);

    bool m_initialised = false;
    CDynamicObject* m_globe = nullptr;
    int m_lastMouseX = 0;
    int m_lastMouseY = 0;
    bool m_dragging = false;
    vector3<float> m_pressPoint;
    CDynamicObject* m_axis = nullptr;
    TRefPtr<CTexture> m_texture;
};
