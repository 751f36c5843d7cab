#include "Engine/Scene/ObjGlobeMesh.h"

#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ObjGlobe.h"

namespace globemesh {

vector3<float> Direction(float, float) { return {0.0f, 1.0f, 0.0f}; }
bool TileAngles(int, float*, float*, float*, float*) { return false; }
void TileTexCoords(int, float, float, float*, float*) {}
void TileAnglesAt(int, float, float, float*, float*) {}
TRefPtr<C_Mesh> BuildTileMesh(int, int, float) { return {}; }
std::unique_ptr<C_ObjGlobe> BuildGlobe(int, float) { return nullptr; }

}  // namespace globemesh
