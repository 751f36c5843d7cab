// The date panel of the campaign screen: three rows of rolling drums on the interface model's
// right axis, the date (day, month, year), the player's credits and the oil stock.
#pragma once

#include "Interface3D/BaseInterfaceComponent.h"

struct T_Ray;

class CMANDatePanel : public ZRBaseInterfaceComponent {
public:
    CMANDatePanel();
    ~CMANDatePanel() override;
    // The "Eje_Derecha" object; its children "Eje_Rueda_000..002" carry the rows.
    bool Init(CDynamicObject* panel) override;
    void Release() override;
    void Update() override;
    void ProcessInput() override {}
    void Render() override;
    bool IsMouseOver(const T_Ray& ray);
};
