#include "Engine/Scene/Primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Comun/Geometry.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Texture.h"

namespace {

constexpr float kCircleStep = 0.3f;
constexpr float kArcStep = 0.2f;

C_Video& Video() { return C_Video::GetInstance(); }

// Stage 0 passes the diffuse colour through.
void FlatColor() {
    C_Video& v = Video();
    v.SetColorOp(0, D3DTOP_SELECTARG1);
    v.SetColorArg(0, 0, D3DTA_DIFFUSE);
}

// The states of the filled quads: the diffuse colour and alpha as they stand, blended, no culling.
void FlatQuadStates(bool zTest) {
    C_Video& v = Video();
    v.SetColorOp(0, D3DTOP_SELECTARG1);
    v.SetColorArg(0, 0, D3DTA_DIFFUSE);
    v.SetAlphaOp(0, D3DTOP_SELECTARG1);
    v.SetAlphaArg(0, 0, D3DTA_DIFFUSE);
    v.SetColorOp(1, D3DTOP_DISABLE);
    v.SetVertexShader(nullptr);
    v.SetPixelShader(nullptr);
    v.SetZEnable(zTest);
    v.SetStencilEnable(false);
    v.SetBlendMode(1);
    v.SetCulling(false);
    v.SetVertexDeclaration(nullptr);
    v.SetWorldMatrix(nullptr, 0);
}

// The point turned about the vertical axis by angle, y kept (headings grow with the angle).
vector3<float> RotateAroundY(const vector3<float>& p, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

void Line(const vector3<float>& a, const vector3<float>& b, D3DCOLOR color) {
    DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z, color);
}

struct ClipPoint {
    double x, y;
};

// Clips the segment to the box [left, right] x [top, bottom]; false when nothing of it is left.
// Coordinates are truncated after each step, as the clipped ends are pixels.
bool ClipSegment(ClipPoint& a, ClipPoint& b, double left, double top, double right, double bottom) {
    if ((a.x < left && b.x < left) || (a.x > right && b.x > right) || (a.y < top && b.y < top) ||
        (a.y > bottom && b.y > bottom))
        return false;
    if (a.x == b.x) {
        for (ClipPoint* p : {&a, &b}) p->y = p->y < top ? top : p->y > bottom ? bottom : p->y;
        return true;
    }
    const double m = (b.y - a.y) / (b.x - a.x);
    const double c = a.y - a.x * m;
    for (ClipPoint* p : {&a, &b}) {
        if (p->x < left) {
            p->y = std::trunc(left * m + c);
            p->x = left;
        }
        if (p->y < top && m != 0.0) {
            p->x = std::trunc((top - c) / m);
            p->y = top;
        }
        if (p->x > right) {
            p->y = std::trunc(right * m + c);
            p->x = right;
        }
        if (p->y > bottom && m != 0.0) {
            p->x = std::trunc((bottom - c) / m);
            p->y = bottom;
        }
    }
    // A segment that passes beside a corner of the box ends up with an end well outside it; one
    // that runs through the corner can land a truncated pixel short of it and is kept there.
    for (ClipPoint* p : {&a, &b}) {
        if (p->x < left - 1.0 || p->x > right + 1.0 || p->y < top - 1.0 || p->y > bottom + 1.0) return false;
        p->x = std::clamp(p->x, left, right);
        p->y = std::clamp(p->y, top, bottom);
    }
    return true;
}

void BoxEdges(const vector3<float> (&corner)[8], D3DCOLOR color) {
    C_Video& v = Video();
    v.ResetRenderStates();
    v.SetTexture(0, nullptr);
    v.SetVertexShader(nullptr);
    v.SetPixelShader(nullptr);
    v.SetFVF(FVF_WORLD_COLOR);
    FlatColor();
    // Bottom face, top face, then the vertical edges.
    static constexpr int kEdges[12][2] = {{4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 1}, {1, 2},
                                          {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    T_WorldColorVertex vertices[24];
    for (int e = 0; e < 12; ++e)
        for (int k = 0; k < 2; ++k) {
            const vector3<float>& p = corner[kEdges[e][k]];
            vertices[e * 2 + k] = {p.x, p.y, p.z, color};
        }
    v.DrawPrimitiveUP(D3DPT_LINELIST, 12, vertices, sizeof(T_WorldColorVertex));
}

}  // namespace

void DrawScreenQuad(float uLeft, float vTop, float uRight, float vBottom, float dx, float dy, bool noZ) {
    C_Video& v = Video();
    IDirect3DDevice9* device = v.GetDevice();
    if (!device) return;
    float w = 0.0f, h = 0.0f;
    IDirect3DSurface9* target = nullptr;
    if (SUCCEEDED(device->GetRenderTarget(0, &target)) && target) {
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(target->GetDesc(&desc))) {
            w = float(desc.Width);
            h = float(desc.Height);
        }
        target->Release();
    }
    const T_ScreenTexVertex quad[4] = {
        {-0.5f + dx, -0.5f + dy, 0.5f, 1.0f, uLeft, vTop},
        {w - 0.5f + dx, -0.5f + dy, 0.5f, 1.0f, uRight, vTop},
        {-0.5f + dx, h - 0.5f + dy, 0.5f, 1.0f, uLeft, vBottom},
        {w - 0.5f + dx, h - 0.5f + dy, 0.5f, 1.0f, uRight, vBottom},
    };
    // Through the state cache, so that later cached setters are not skipped on a stale value.
    if (noZ) v.SetZEnable(false);
    // The corners are already on the screen: a vertex program left by the last object drawn would
    // move them, and under the pixel program it pairs with an unrelated one.
    CVertexShader::Reset();
    v.SetFVF(FVF_SCREEN_TEX);
    v.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(T_ScreenTexVertex));
    if (noZ) v.SetZEnable(true);
}

void DrawLine2DClipped(POINT a, POINT b, D3DCOLOR color, const VideoRect& clip) {
    C_Video& v = Video();
    ClipPoint p{double(a.x), double(a.y)}, q{double(b.x), double(b.y)};
    const VideoRect& window = v.GetWindowRect();
    if (!ClipSegment(p, q, 0.0, 0.0, double(window.width) - 1.0, double(window.height) - 1.0)) return;
    if (!ClipSegment(p, q, double(clip.x), double(clip.y), double(clip.x) + clip.width - 1.0,
                     double(clip.y) + clip.height - 1.0))
        return;
    v.ResetRenderStates();
    const T_ScreenLineVertex line[2] = {{float(p.x), float(p.y), 0.0f, 1.0f, color},
                                        {float(q.x), float(q.y), 0.0f, 1.0f, color}};
    v.SetFVF(FVF_SCREEN_LINE);
    FlatColor();
    v.DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(T_ScreenLineVertex));
}

void DrawThickLine2D(vector2<float> a, vector2<float> b, D3DCOLOR color, float width) {
    C_Video& v = Video();
    v.ResetRenderStates();
    // A NaN or huge width draws nothing rather than looping for ever.
    if (!(width >= 1.0f) || width > 4096.0f) return;
    const int n = int(width);
    const float dx = a.x - b.x, dy = a.y - b.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A zero-length line has no normal: its lines stay on the one point.
    const vector2<float> normal = length > 0.0f ? vector2<float>{dy / length, -dx / length} : vector2<float>{};
    v.SetFVF(FVF_SCREEN_LINE);
    FlatColor();
    for (int i = 0; i < n; ++i) {
        const T_ScreenLineVertex line[2] = {{a.x, a.y, 0.0f, 0.5f, color}, {b.x, b.y, 0.0f, 0.5f, color}};
        v.DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(T_ScreenLineVertex));
        a += normal;
        b += normal;
    }
}

void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR color) {
    C_Video& v = Video();
    v.ResetRenderStates();
    const T_WorldLineVertex line[2] = {{x1, y1, z1, color, 0.0f, 0.5f}, {x2, y2, z2, color, 0.0f, 0.5f}};
    v.SetFVF(FVF_WORLD_LINE);
    FlatColor();
    v.DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(T_WorldLineVertex));
}

void DrawCircle3D(const vector3<float>& centre, float radius, D3DCOLOR color) {
    const float r = std::fabs(radius);
    const float phi = VectorAngleY({radius, 0.0f, 0.0f});
    const vector3<float> first = centre + vector3<float>{radius, 0.0f, 0.0f};
    vector3<float> previous = first;
    // Steps counted rather than summed, so the segment count does not drift.
    for (int k = 0;; ++k) {
        const float theta = 0.1f + kCircleStep * float(k);
        if (!(theta < geometry::TWO_PI)) break;
        const vector3<float> next = centre + vector3<float>{r * std::sin(phi + theta), 0.0f, r * std::cos(phi + theta)};
        Line(previous, next, color);
        previous = next;
    }
    Line(previous, first, color);
}

void DrawArc3D(const vector3<float>& centre, float radius, D3DCOLOR color, float start, float end) {
    if (!std::isfinite(start) || !std::isfinite(end)) return;
    // One turn at a time until the end lies beyond the start; a far start jumps there at once.
    if (start - end > 64.0f * geometry::TWO_PI)
        end += std::ceil((start - end) / geometry::TWO_PI) * geometry::TWO_PI;
    while (start > end) end += geometry::TWO_PI;
    // More than a turn retraces the circle: one turn draws the same and bounds the segment count.
    if (end - start > geometry::TWO_PI) end = start + geometry::TWO_PI;
    const float r = std::fabs(radius);
    const float phi = VectorAngleY({radius, 0.0f, 0.0f});
    vector3<float> previous = centre + RotateAroundY({radius, 0.0f, 0.0f}, start);
    auto at = [&](float angle) {
        return centre + vector3<float>{r * std::sin(phi + angle), 0.0f, r * std::cos(phi + angle)};
    };
    for (int k = 1;; ++k) {
        const float angle = start + kArcStep * float(k);
        if (!(angle < end)) break;
        const vector3<float> next = at(angle);
        Line(previous, next, color);
        previous = next;
    }
    Line(previous, at(end), color);
}

void DrawCross3D(const vector3<float>& centre, float length, D3DCOLOR color) {
    const float half = length / 2.0f;
    Line(centre - vector3<float>{0.0f, half, 0.0f}, centre + vector3<float>{0.0f, half, 0.0f}, color);
    Line(centre - vector3<float>{half, 0.0f, 0.0f}, centre + vector3<float>{half, 0.0f, 0.0f}, color);
    Line(centre - vector3<float>{0.0f, 0.0f, half}, centre + vector3<float>{0.0f, 0.0f, half}, color);
}

void DrawPolygonFan(const vector3<float>* points, int count, D3DCOLOR color) {
    C_Video& v = Video();
    v.ResetRenderStates();
    // Fewer than three points make no triangle (and count - 2 would wrap).
    if (!points || count < 3) return;
    std::vector<T_WorldColorVertex> vertices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) vertices[std::size_t(i)] = {points[i].x, points[i].y, points[i].z, color};
    v.SetFVF(FVF_WORLD_COLOR);
    FlatColor();
    v.SetBlendMode(1);
    v.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, UINT(count - 2), vertices.data(), sizeof(T_WorldColorVertex));
}

void DrawFlatQuad(vector2<float> a, vector2<float> b, D3DCOLOR color, float y) {
    C_Video& v = Video();
    const T_WorldColorVertex quad[4] = {
        {a.x, y, a.y, color}, {b.x, y, a.y, color}, {b.x, y, b.y, color}, {a.x, y, b.y, color}};
    FlatQuadStates(true);
    v.SetFVF(FVF_WORLD_COLOR);
    v.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(T_WorldColorVertex));
}

void DrawBox3D(const T_PrimitiveBox& box, D3DCOLOR color) {
    const vector3<float>& m = box.min;
    const vector3<float>& M = box.max;
    DrawFlatQuad({m.x, m.z}, {M.x, M.z}, color, m.y);
    DrawFlatQuad({m.x, m.z}, {M.x, M.z}, color, M.y);
    DrawLine3D(m.x, m.y, m.z, m.x, M.y, m.z, color);
    DrawLine3D(M.x, m.y, m.z, M.x, M.y, m.z, color);
    DrawLine3D(M.x, m.y, M.z, M.x, M.y, M.z, color);
    DrawLine3D(m.x, m.y, M.z, m.x, M.y, M.z, color);
}

void DrawBoxEdges3D(const T_PrimitiveBox& box, D3DCOLOR color) {
    const vector3<float>& m = box.min;
    const vector3<float>& M = box.max;
    const vector3<float> corner[8] = {{M.x, M.y, M.z}, {M.x, M.y, m.z}, {m.x, M.y, m.z}, {m.x, M.y, M.z},
                                      {M.x, m.y, M.z}, {M.x, m.y, m.z}, {m.x, m.y, m.z}, {m.x, m.y, M.z}};
    BoxEdges(corner, color);
}

void DrawBBox3D(const T_BBox8& box, D3DCOLOR color) { BoxEdges(box.corner, color); }

void DrawScreenRect2D(vector2<float> a, vector2<float> b, D3DCOLOR color) {
    C_Video& v = Video();
    const T_ScreenLineVertex quad[4] = {{a.x, a.y, 0.0f, 1.0f, color},
                                        {b.x, a.y, 0.0f, 1.0f, color},
                                        {b.x, b.y, 0.0f, 1.0f, color},
                                        {a.x, b.y, 0.0f, 1.0f, color}};
    FlatQuadStates(false);
    v.SetFVF(FVF_SCREEN_LINE);
    v.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(T_ScreenLineVertex));
}

void DrawTexturedQuad2D(vector2<float> posMin, vector2<float> uvMin, vector2<float> posMax, vector2<float> uvMax,
                        CTexture* texture) {
    C_Video& v = Video();
    IDirect3DDevice9* device = v.GetDevice();
    if (!device) return;
    const T_ScreenTexVertex quad[4] = {{posMin.x, posMin.y, 0.0f, 1.0f, uvMin.x, uvMin.y},
                                       {posMax.x, posMin.y, 0.0f, 1.0f, uvMax.x, uvMin.y},
                                       {posMax.x, posMax.y, 0.0f, 1.0f, uvMax.x, uvMax.y},
                                       {posMin.x, posMax.y, 0.0f, 1.0f, uvMin.x, uvMax.y}};
    FlatQuadStates(false);
    v.SetColorArg(0, 0, D3DTA_TEXTURE);
    v.SetAlphaArg(0, 0, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    if (texture)
        texture->Bind(0);
    else
        v.SetTexture(0, nullptr);
    v.SetTextureClamp(0, false);
    v.SetFVF(FVF_SCREEN_TEX);
    v.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(T_ScreenTexVertex));
}
