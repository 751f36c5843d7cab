// The packs a unit model is read through: the nation's unit texture pack selected on the shared
// texture file (it falls back to the shared unit textures) and the auxiliary unit model pack open
// in the resource manager (it falls back to the unit models). Each is taken only when nobody holds
// it already and the game folder has the pack, so a folder of loose files still reads; the scope
// lets go of what it took, and only that.
#pragma once

#include "Engine/Scene/ModelPackScope.h"

class CUnitPackScope : public CModelPackScope {
public:
    explicit CUnitPackScope(int nation);
};
