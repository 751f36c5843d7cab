/*
 * Names scene objects and builds their box corners; a null name keeps the old one and still
 * answers true.
 */
#include "Engine/Scene/BaseObject.h"

#include "Comun/Geometry.h"

T_BBox8 MakeBBox8(const vector3<float>& boxMax, const vector3<float>& boxMin) {
    return GetBoxCorners(T_BBox2{boxMax, boxMin});
}

bool CBaseObject::Assign(const CBaseObject& source) { return SetName(source.m_name.c_str()); }

bool CBaseObject::SetName(const char* name) {
    if (name) m_name = name;
    return true;
}
