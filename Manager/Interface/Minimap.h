// The minimap of the campaign screen: the small globe "Mapamundi" on the interface model's left
// axis, turned with the campaign camera; a click or a drag on it turns the camera.
#pragma once

#include "Interface3D/BaseInterfaceComponent.h"

struct T_Ray;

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
};
