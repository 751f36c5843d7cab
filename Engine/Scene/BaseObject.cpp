#include "Engine/Scene/BaseObject.h"

T_BBox8 MakeBBox8(const vector3<float>& M, const vector3<float>& m) {
    return {{{M.x, M.y, M.z}, {M.x, M.y, m.z}, {m.x, M.y, m.z}, {m.x, M.y, M.z},
             {M.x, m.y, M.z}, {M.x, m.y, m.z}, {m.x, m.y, m.z}, {m.x, m.y, M.z}}};
}

bool CBaseObject::Assign(const CBaseObject& source) { return SetName(source.m_name.c_str()); }

bool CBaseObject::SetName(const char* name) {
    if (name) m_name = name;
    return true;
}
