#version 330 core
// Grass tufts drawn by instancing through constants: the static mesh holds 200 tufts, each vertex
// carries the number of its tuft, and a draw hands up to 80 grass items (x, y, z, w) in
// vTerrainGrass. Tuft k of the mesh is placed, sized and bent by item k.
//
// An item's w holds its state: w > 0 an upright tuft of that height; w < 0 a bent one,
// -(10 x hundredths of bend + height); w = 0 a removed tuft, which collapses to nothing.
//
// Vertex (FVF 0x202): position relative to the item (tuft top at y 0.5), atlas coordinates inside
// column 0, then (tuft number, sway). Sway is 0 at the root and up to 1 at the tips: it says how
// far the vertex follows the wind, the point force and the bend. The atlas has eight columns;
// vXTexDisplacement moves u to the chunk's column.

#ifdef ZR_VERTEX

uniform mat4 mWorldViewProj;     // register(c0)
uniform mat4 mShadowMapMatrix;   // register(c4)
uniform vec4 vWindRandom;        // register(c8)
uniform vec4 vStandardWind;      // register(c9)
uniform vec4 vWindPointForce;    // register(c10) x, y, z and signed strength
uniform vec4 vWindDirForce;      // register(c11)
uniform float GrassDistance;     // register(c12) where the fade begins (0.8 x the grass distance)
uniform float AbsortionFactor;   // register(c13) how fast the point force weakens with distance
uniform float vXTexDisplacement; // register(c14)
uniform vec4 vTerrainGrass[80];  // register(c16)

in vec3 aPosition;
in vec2 aTexCoord0;
in vec2 aTexCoord1;

out vec2 vUv;
out float vFade;
out float vShade;

void MainVSDirectional()
{
    int k = clamp(int(aTexCoord1.x + 0.5), 0, 79);
    vec4 item = vTerrainGrass[k];
    float a = abs(item.w);
    float hundredths = floor(a / 10.0);
    float height = a - 10.0 * hundredths;
    float bend = item.w < 0.0 ? hundredths / 100.0 : 0.0;
    float sway = aTexCoord1.y;

    // The mesh's tuft is half a unit tall: twice the item's height makes the top reach it.
    float size = 2.0 * height;
    vec3 local = aPosition * size;

    // Two wind vectors; the random one varies over the ground so neighbours do not move as one.
    float local1 = sin(item.x * 0.37 + item.z * 0.23);
    vec2 wind = vStandardWind.xz + vWindRandom.xz * local1 + vWindDirForce.xz;

    // The point force pushes away from its centre and fades with distance.
    vec2 away = item.xz - vWindPointForce.xz;
    float distance = length(away);
    vec2 push = distance > 0.001 ? away / distance : vec2(0.0);
    float reach = exp(-distance / max(AbsortionFactor, 0.001));
    wind += push * vWindPointForce.w * reach;

    // A bent tuft leans over in its own direction and gets lower.
    float angle = fract(sin(dot(item.xz, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
    vec2 lean = vec2(cos(angle), sin(angle)) * bend * 1.5;
    local.xz += (wind + lean) * sway * size;
    local.y *= 1.0 - 0.7 * min(bend, 1.0) * sway;

    vec3 world = item.xyz + local;
    vec4 clip = vec4(world, 1.0) * mWorldViewProj;
    gl_Position = clip;
    vUv = vec2(aTexCoord0.x + vXTexDisplacement, aTexCoord0.y);
    // Fully there up to GrassDistance, gone at the grass distance itself (GrassDistance / 0.8).
    float end = GrassDistance * 1.25;
    vFade = clamp((end - clip.w) / max(end - GrassDistance, 0.001), 0.0, 1.0) * step(0.0001, a);
    // Roots darker than tips.
    vShade = 0.6 + 0.4 * clamp(aPosition.y * 2.0 + 0.2, 0.0, 1.0);
}

#endif

#ifdef ZR_PIXEL

uniform vec4 vAmbientColor;      // register(c0)
uniform sampler2D GrassAtlas;    // register(s0)

in vec2 vUv;
in float vFade;
in float vShade;

out vec4 colour;

void MainPS()
{
    vec4 texel = texture(GrassAtlas, vUv);
    colour = vec4(texel.rgb * vAmbientColor.rgb * 2.0 * vShade, texel.a * vFade);
}

#endif
