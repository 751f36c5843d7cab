// The flying debris of the battle. Least body until the debris lands: it keeps what it is asked
// (the elements thrown and the blasts), so the explosions that ask can be checked. Created on the
// first use in a battle, deleted when the battle is released.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Vector.h"
#include "Services/Singleton.h"

class CRTSPhysicElementsManager : public ISingleton<CRTSPhysicElementsManager> {
public:
    struct T_Elements {
        int count = 0;
        int group = 0;
        vector3<float> position{};
        vector3<float> direction{};
        float angle = 0.0f;
        float speed = 0.0f;
        float spread = 0.0f;
        int flags = 0;
    };
    struct T_Blast {
        vector3<float> position{};
        float radius = 0.0f;
        float damage = 0.0f;
    };

    // Throws count elements of the element group from the position.
    void CreateElements(int count, int group, const vector3<float>& position, const vector3<float>& direction,
                        float angle, float speed, float spread, int flags);
    // Pushes the elements within the radius away from the position.
    void ApplyBlast(const vector3<float>& position, float radius, float damage);
    // Forgets every element.
    void Reset();

    const std::vector<T_Elements>& GetElements() const { return m_elements; }
    const std::vector<T_Blast>& GetBlasts() const { return m_blasts; }
    // Elements thrown since the last reset.
    int GetElementCount() const { return m_elementCount; }

private:
    // The records are only for checking; a long battle keeps the latest.
    static constexpr std::size_t kKeptRecords = 4096;

    std::vector<T_Elements> m_elements;
    std::vector<T_Blast> m_blasts;
    int m_elementCount = 0;
};
