// Immediate drawing: lines, outlines and quads built on the stack and drawn from memory through the
// device object, with no vertex buffer. Meant for debug views and single full-screen passes; every
// call must be made inside a scene.
#pragma once

#include "Comun/Primitives.h"
#include "Comun/Vector.h"
#include "Engine/Render/Video.h"

class CTexture;

// An axis-aligned box given minimum corner first.
struct T_PrimitiveBox {
    vector3<float> min;
    vector3<float> max;
};

// Vertex layouts of the primitives.
struct T_ScreenLineVertex {  // pre-transformed position, diffuse
    float x, y, z, rhw;
    D3DCOLOR color;
};
struct T_WorldLineVertex {  // position, diffuse, one texture coordinate pair
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
struct T_WorldColorVertex {  // position, diffuse
    float x, y, z;
    D3DCOLOR color;
};
struct T_ScreenTexVertex {  // pre-transformed position, one texture coordinate pair
    float x, y, z, rhw;
    float u, v;
};
static_assert(sizeof(T_ScreenLineVertex) == 20);
static_assert(sizeof(T_WorldLineVertex) == 24);
static_assert(sizeof(T_WorldColorVertex) == 16);
static_assert(sizeof(T_ScreenTexVertex) == 24);

constexpr DWORD FVF_SCREEN_LINE = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;                // 0x44
constexpr DWORD FVF_WORLD_LINE = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;      // 0x142
constexpr DWORD FVF_WORLD_COLOR = D3DFVF_XYZ | D3DFVF_DIFFUSE;                   // 0x42
constexpr DWORD FVF_SCREEN_TEX = D3DFVF_XYZRHW | D3DFVF_TEX1;                    // 0x104

// A quad over the whole current render target with the given texture rectangle, moved by (dx, dy)
// pixels; the half-pixel offset puts texel centres on pixel centres. noZ draws without the z test.
void DrawScreenQuad(float uLeft, float vTop, float uRight, float vBottom, float dx, float dy, bool noZ);

// One screen line clipped to the window area, then to the rectangle {x, y, width, height}.
void DrawLine2DClipped(POINT a, POINT b, D3DCOLOR color, const VideoRect& clip);

// trunc(width) parallel one-pixel screen lines, stepping along the normal of a - b.
void DrawThickLine2D(vector2<float> a, vector2<float> b, D3DCOLOR color, float width);

void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR color);

// A horizontal circle of 22 world lines.
void DrawCircle3D(const vector3<float>& centre, float radius, D3DCOLOR color);

// A horizontal arc from start to end (radians, headings about y); an end below the start is taken
// one turn further.
void DrawArc3D(const vector3<float>& centre, float radius, D3DCOLOR color, float start, float end);

// Three axis-parallel lines of the given length through the centre.
void DrawCross3D(const vector3<float>& centre, float length, D3DCOLOR color);

// A filled convex polygon of count points (at least three).
void DrawPolygonFan(const vector3<float>* points, int count, D3DCOLOR color);

// A filled horizontal rectangle between corners a and b (x, z) at height y.
void DrawFlatQuad(vector2<float> a, vector2<float> b, D3DCOLOR color, float y);

// Filled bottom and top faces and the four vertical edges.
void DrawBox3D(const T_PrimitiveBox& box, D3DCOLOR color);

// The twelve edges of an axis-aligned box.
void DrawBoxEdges3D(const T_PrimitiveBox& box, D3DCOLOR color);

// The twelve edges of a box given by its corners (0-3 one face, 4-7 the other, i above i + 4).
void DrawBBox3D(const T_BBox8& box, D3DCOLOR color);

// A filled screen rectangle spanned by a and b.
void DrawScreenRect2D(vector2<float> a, vector2<float> b, D3DCOLOR color);

// A textured screen rectangle; a null texture draws the rectangle with no texture bound.
void DrawTexturedQuad2D(vector2<float> posMin, vector2<float> uvMin, vector2<float> posMax, vector2<float> uvMax,
                        CTexture* texture);
