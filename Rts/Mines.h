// A mine laid on one map cell: set off by an enemy's step or a blast near enough.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"
#include "Rts/BaseObject.h"

// What a mine does.
struct T_MineData {
    int kind = 0;
    float power = 100.0f;
    float radius = 3.0f;
    int armyId = -1;  // the army that laid it: its units pass
};

class CRTSMine : public CRTSBaseObject {
public:
    CRTSMine() : CRTSBaseObject(2, -1, 0) {}
    ~CRTSMine() override;
    CRTSMine(const CRTSMine&) = delete;
    CRTSMine& operator=(const CRTSMine&) = delete;
    // False when a scenario object or another mine already stands on the cell (or no cell there).
    bool Init(int index, const vector3<float>& position, const T_MineData& data);
    void Control(std::uint32_t elapsedMs) { (void)elapsedMs; }
    void SetId(std::int32_t id) override;
    void ReleaseFromWorld() override;
    void GetPosition(float* x, float* y, float* z) const override;
    const T_MineData& GetData() const { return m_data; }
    // An explosion nearby (RTSControlExplosions.cpp): the mine goes off within its own radius.
    virtual void Blast(const vector3<float>& point, float power, int radius);
    // An enemy stepped on it: set off once, at the battle time given; false when it already was.
    // Its own step makes it go off.
    bool SetOff(std::uint32_t now);
    bool IsSetOff() const { return m_setOff; }
    std::uint32_t GetSetOffTime() const { return m_setOffTime; }


private:
    vector3<float> m_position{};
    T_MineData m_data;
    bool m_onMap = false;
    bool m_setOff = false;
    std::uint32_t m_setOffTime = 0;
};
