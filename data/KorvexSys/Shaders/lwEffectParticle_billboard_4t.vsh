#version 330 core
// Billboard particles of the battle effects, entry mainVS. Each particle is a run of registers at
// c0 upwards (i_constsPerParticle of them, the quad's index in the batch is aTexCoord1.x):
//   +0 position xyz, size        +1 colour rgba        +2 rotation, atlas u, atlas v, atlas value
//   stretched (kind 1): +3 tail point xyz
//   oriented (kind 2):  +3 axis A xyz, +4 axis B xyz
// The corner (aPosition.xy, -1..1) is placed facing the camera (kind 0), along head-tail (kind 1,
// the picture's top at the head)
// or in the plane of the two axes (kind 2). The cell size of atlas i is v4_atlasDescs[i].xy; the
// atlas value is 0.1 x the atlas index.
uniform vec4 stConsts[200];          // register(c0)
uniform mat4 mViewProj;              // register(c200)
uniform mat4 mView;                  // register(c204)
uniform mat4 mProj;                  // register(c208)
uniform vec4 v4_camPos;              // register(c212)
uniform vec4 v4_fogColor;            // register(c213)
uniform vec4 v4_fogParams;           // register(c214)
uniform float i_constsPerParticle;   // register(c215)
uniform float i_kindOfAlignement;    // register(c216)
uniform vec4 v4_atlasDescs[8];       // register(c217)

in vec4 aPosition;   // corner: (-1, 1), (1, 1), (1, -1), (-1, -1)
in vec2 aTexCoord0;  // corner in the cell, inset 0.05
in vec2 aTexCoord1;  // quad index in the batch, corner code

out vec4 vColour;
out vec2 vUv;
out float vAtlas;
out float vFog;
out vec3 vFogColour;

vec2 Rotate(vec2 p, float angle)
{
    float s = sin(angle);
    float c = cos(angle);
    return vec2(p.x * c - p.y * s, p.x * s + p.y * c);
}

void mainVS()
{
    int k = int(i_constsPerParticle + 0.5);
    int kind = int(i_kindOfAlignement + 0.5);
    int base = int(aTexCoord1.x + 0.5) * k;
    vec4 c0 = stConsts[base];
    vec4 c1 = stConsts[base + 1];
    vec4 c2 = stConsts[base + 2];
    vec3 centre = c0.xyz;
    float size = c0.w;
    vec2 corner = aPosition.xy;
    vec3 world;
    if (kind == 1) {
        vec3 tail = stConsts[base + 3].xyz;
        vec3 axis = tail - centre;
        vec3 middle = (centre + tail) * 0.5;
        vec3 toEye = v4_camPos.xyz - middle;
        vec3 side = cross(axis, toEye);
        float len = length(side);
        side = len > 1e-6 ? side / len : mView[0].xyz;
        // The picture's top at the head (the particle's position), its bottom at the tail.
        world = middle - axis * (0.5 * corner.y) + side * (size * corner.x);
    } else if (kind == 2) {
        vec3 a = stConsts[base + 3].xyz;
        vec3 b = stConsts[base + 4].xyz;
        vec2 r = Rotate(corner, c2.x) * size;
        world = centre + b * r.x + a * r.y;
    } else {
        vec2 r = Rotate(corner, c2.x) * size;
        world = centre + mView[0].xyz * r.x + mView[1].xyz * r.y;
    }
    gl_Position = vec4(world, 1.0) * mViewProj;

    int atlas = clamp(int(c2.w * 10.0 + 0.5), 0, 7);
    vUv = c2.yz + aTexCoord0 * v4_atlasDescs[atlas].xy;
    vAtlas = c2.w;
    vColour = c1;
    float distance = length(world - v4_camPos.xyz);
    vFog = clamp((v4_fogParams.y - distance) * v4_fogParams.w, 0.0, 1.0);
    vFogColour = v4_fogColor.rgb;
}
