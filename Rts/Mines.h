// A mine laid on one map cell: set off by an enemy's step or by a blast strong enough nearby, it
// goes up after a short random delay, and its own blast may set off the mines around it. In a
// network game only the server sets mines off; the clients hear of it.
#pragma once

#include <cstdint>

#include "Comun/Randomizer.h"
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
    // The blast a mine makes (the medium explosion).
    static constexpr int kExplosionKind = 9;
    // A blast sets a mine off only on this draw of 0..10.
    static constexpr std::uint32_t kBlastDraws = 11;

    CRTSMine();
    ~CRTSMine() override;
    CRTSMine(const CRTSMine&) = delete;
    CRTSMine& operator=(const CRTSMine&) = delete;
    // Registers the mine on the cell under the position. False when the point is off the map or
    // its cell already holds a scenario object or a mine.
    bool Lay(int id, const vector3<float>& position, const T_MineData& data);
    bool Init(int id, const vector3<float>& position, const T_MineData& data) { return Lay(id, position, data); }
    void SetId(std::int32_t id) override;
    void ReleaseFromWorld() override;
    void GetPosition(float* x, float* y, float* z) const override;
    const vector3<float>& GetPositionVector() const { return m_position; }
    const T_MineData& GetData() const { return m_data; }

    // Sets the mine off at the battle time now; once.
    void Trigger();
    // The same at a given time; false when it already was.
    bool SetOff(std::uint32_t now);
    bool IsTriggered() const { return m_triggered; }
    bool IsSetOff() const { return m_triggered; }
    std::uint32_t GetSetOffTime() const { return m_triggerTime; }
    // The per-frame step: a triggered mine goes up once its delay has passed. True when it went
    // up this frame (it is removed then; the object manager drops it).
    bool Update();
    // Off its cell for good.
    void Remove();
    bool IsRemoved() const { return m_removed; }
    // A blast at the point with its damage and radius in cells (the area damage of explosions):
    // the nearer and stronger, the likelier the mine goes off. Only the server decides.
    virtual void ApplyExplosion(const vector3<float>& point, float damage, int radius);

private:
    // The delay and the blast's draws; seeded from the battle's seed and the mine's id.
    void Seed();
    vector3<float> m_position{};
    T_MineData m_data;
    CRandomizer m_random{0u, 0u, 0u};
    bool m_onMap = false;
    bool m_triggered = false;
    bool m_removed = false;
    std::uint32_t m_triggerTime = 0;
};
