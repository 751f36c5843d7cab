// What the objects standing on one map cell answer together: the plane an infantryman jumps
// over, the elements a vehicle pushes over, and the highest model bounds a shot must clear.
#include "Rts/BaseObject.h"
#include "Rts/Mapa.h"
#include "Rts/ScenarioElements.h"
#include "Rts/ScenarioObjects.h"

using namespace mapobject;

namespace {

bool IsJumpable(const CRTSBaseObject* o) {
    CRTSBaseObject::T_ElementEntry entry;
    return IsElement(o) && !o->IsFallen() && (!o->GetElementEntry(&entry) || entry.saltableInfanteria);
}

// Largest x, y, z then smallest x, y, z.
bool ModelBounds(const CRTSBaseObject* o, float bounds[6]) { return o->GetWorldBounds(bounds, bounds + 3); }

// The vertical plane through the middle of the element's box, across its shorter side: a fence or
// a wall is jumped across its length.
bool MidPlane(const float bounds[6], float n[3], float* w) {
    const float cx = (bounds[0] + bounds[3]) * 0.5f, cz = (bounds[2] + bounds[5]) * 0.5f;
    const bool acrossX = bounds[0] - bounds[3] <= bounds[2] - bounds[5];
    n[0] = acrossX ? 1.0f : 0.0f;
    n[1] = 0.0f;
    n[2] = acrossX ? 0.0f : 1.0f;
    *w = -(n[0] * cx + n[2] * cz);
    return true;
}

}  // namespace

float C_Mapa::GetJumpPlaneDistance(int x, int z, const float d[3], const float o[3], float low, float high) const {
    const T_MapCell* cell = GetCell(x, z);
    if (!cell || !cell->Has(mapcell::kScenario)) return 0.0f;
    for (const CRTSBaseObject* object : cell->objects) {
        if (!IsJumpable(object)) continue;
        float bounds[6];
        if (!ModelBounds(object, bounds)) continue;
        const float top = bounds[1] - o[1];
        if (high != 0.0f && !(low < top && top < high)) continue;
        float n[3], w = 0.0f;
        // The element's own mid-plane along its longer side; a box without a turn of its own
        // gives the plane across its shorter world side.
        float plane[4];
        const C_RTSScenarioElement* element = RTSCasts::GetScenarioElement(const_cast<CRTSBaseObject*>(object));
        if (element && element->GetCrossingPlane(plane)) {
            n[0] = plane[0], n[1] = plane[1], n[2] = plane[2];
            w = plane[3];
        } else if (!MidPlane(bounds, n, &w)) {
            continue;
        }
        const float dn = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
        if (dn > 0.00001f || dn < -0.00001f) return -(n[0] * o[0] + n[1] * o[1] + n[2] * o[2] + w) / dn;
    }
    return 0.0f;
}

void C_Mapa::KnockDownElements(int x, int z, const float pusher[3], float speed) {
    T_MapCell* cell = GetCell(x, z);
    if (!cell) return;
    // Falling elements stay on the cell; the copy keeps the walk safe should one leave it.
    const std::vector<CRTSBaseObject*> objects = cell->objects;
    for (CRTSBaseObject* object : objects) {
        CRTSBaseObject::T_ElementEntry entry;
        if (!IsElement(object) || (object->GetElementEntry(&entry) && !entry.transitable)) continue;
        if (C_RTSScenarioElement* element = RTSCasts::GetScenarioElement(object))
            element->KnockOver(vector3<float>{pusher[0], pusher[1], pusher[2]}, speed);
    }
}

bool C_Mapa::GetHighestBounds(int x, int z, float bounds[6]) const {
    const T_MapCell* cell = GetCell(x, z);
    if (!cell) return false;
    bool found = false;
    for (const CRTSBaseObject* object : cell->objects) {
        if (!IsScenario(object) && !IsTerrainUnit(object)) continue;
        float b[6];
        if (!ModelBounds(object, b)) continue;
        if (!found || b[1] > bounds[1]) {
            for (int i = 0; i < 6; ++i) bounds[i] = b[i];
            found = true;
        }
    }
    return found;
}
