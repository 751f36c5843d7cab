// The date panel of the campaign screen: three rows of rolling drums on the interface model's
// right axis, the date (day, month, year), the player's credits and the oil stock.
#pragma once

#include "Interface3D/BaseInterfaceComponent.h"
#include "Manager/Interface/DigitWheels.h"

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
    virtual bool IsReady() const { return true; }
    bool IsMouseOver(const T_Ray& ray);

    // --- date panel rows
    CDynamicObject* GetPanelObject() const { return m_panel; }
    SInterface_Wheel_Score_Manager& GetCreditsRow() { return m_credits; }
    SInterface_Wheel_Score_Manager& GetPetroleumRow() { return m_petroleum; }
    SInterface_Wheel_Date_Manager& GetDateRow() { return m_date; }
    // --- end date panel rows

private:
    CDynamicObject* m_panel = nullptr;
    SInterface_Wheel_Score_Manager m_credits;
    SInterface_Wheel_Score_Manager m_petroleum;
    SInterface_Wheel_Date_Manager m_date;
};
