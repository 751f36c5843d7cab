#version 330 core
// Rain streaks drawn by the particle quad renderer, entry mainVS: each quad takes its drop from two
// registers, (top.xyz, bottom.x) and (bottom.y, bottom.z, width, strip cell), and is stretched
// from the top to the bottom end, turned to face the camera. Additive: the colour is the light.
uniform vec4 stConsts[200];         // register(c0)
uniform mat4 mViewProj;             // register(c200)
uniform vec4 v4_fogColor;           // register(c204)
uniform vec4 v4_fogParams;          // register(c205) start, end, end - start, 1 / (end - start)
uniform float f_constsPerParticle;  // register(c206)
uniform float f_kofST;              // register(c207) cells of the texture strip
uniform vec4 v4_rainColor;          // register(c208)
uniform vec4 v4_rainColorParams;    // register(c209) base, contrast, gain, opacity
uniform vec4 v4_camPos;             // register(c210)

in vec3 aPosition;   // corner (+-1, +-1)
in vec2 aTexCoord0;  // corner in the cell
in vec2 aTexCoord1;  // quad number, corner code

out vec2 vUv;
out vec4 vColour;

void mainVS()
{
    int per = max(int(f_constsPerParticle + 0.5), 2);
    int base = clamp(int(aTexCoord1.x + 0.5) * per, 0, 198);
    vec4 a = stConsts[base];
    vec4 b = stConsts[base + 1];
    vec3 top = a.xyz;
    vec3 bottom = vec3(a.w, b.x, b.y);
    float width = b.z;

    vec3 axis = bottom - top;
    vec3 toEye = v4_camPos.xyz - 0.5 * (top + bottom);
    vec3 side = cross(axis, toEye);
    float sideLength = length(side);
    side = sideLength > 1e-6 ? side / sideLength : vec3(1.0, 0.0, 0.0);
    vec3 p = (aPosition.y > 0.0 ? top : bottom) + side * (aPosition.x * width);
    gl_Position = vec4(p, 1.0) * mViewProj;

    float cells = max(f_kofST, 1.0);
    vUv = vec2((aTexCoord0.x + b.w) / cells, aTexCoord0.y);

    // Fades out towards the fog's end; no fog depth means no fading.
    float distance = length(p - v4_camPos.xyz);
    float fog = v4_fogParams.w > 0.0 ? clamp((v4_fogParams.y - distance) * v4_fogParams.w, 0.0, 1.0) : 1.0;
    vec3 light = clamp(v4_rainColorParams.x + v4_rainColor.rgb * v4_rainColorParams.z, 0.0, 1.0);
    vColour = vec4(light, v4_rainColorParams.w * fog);
}
