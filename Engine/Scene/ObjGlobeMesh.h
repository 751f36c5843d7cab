// The tile grid of the globe surface and the meshes that cover it. A tile's picture covers its
// heading/polar cell exactly: u runs along the heading, v along the polar angle. The pictures are
// cut from a map that is 10.5 tiles tall (the last row holds half a tile), so a row spans 2π/21 of
// polar angle, as a column spans 2π/21 of heading, and the last row stops at the pole.
// A direction of heading φ and polar angle θ is d = (−sin φ·sin θ, cos θ, sin θ·cos φ), so that
// φ = 2π − VectorAngleY(d) and θ = acos(d.y), the look-up of the globe textures.
#pragma once

#include <memory>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"

class C_Mesh;
class C_ObjGlobe;

namespace globemesh {

inline constexpr int kRows = 11;
inline constexpr int kColumns = 21;
inline constexpr int kTiles = kRows * kColumns;
inline constexpr float kHeadingStep = 0.29919930f;  // 2π / 21
inline constexpr float kPolarStep = 0.29919930f;    // π / 10.5
// The model's radius: 12.68 in the world after the globe's model scale of 0.127.
inline constexpr float kModelRadius = 99.84f;
inline constexpr float kModelScale = 0.127f;

// The unit direction of (heading, polar).
vector3<float> Direction(float heading, float polar);
// The heading and polar bounds of a tile's cell (the last row ends at π); false off the grid.
bool TileAngles(int tile, float* headingMin, float* headingMax, float* polarMin, float* polarMax);
// The texture coordinates of (heading, polar) on a tile's picture.
void TileTexCoords(int tile, float heading, float polar, float* u, float* v);
// The heading and polar angle of a texture coordinate of a tile's picture (the inverse).
void TileAnglesAt(int tile, float u, float v, float* heading, float* polar);

// One tile's mesh: (steps + 1)² vertices (position, normal, texture coordinates, tangent) on the
// sphere of the radius, two triangles per quad; its material names no texture (the renderer gives
// every tile its own). Null for a tile off the grid or steps outside 1..100.
TRefPtr<C_Mesh> BuildTileMesh(int tile, int steps, float radius);
// The whole globe object: 231 tile meshes, named "Globe". Null when a mesh cannot be made.
std::unique_ptr<C_ObjGlobe> BuildGlobe(int steps, float radius);

}  // namespace globemesh
