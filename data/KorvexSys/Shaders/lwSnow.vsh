#version 330 core
// Snow flakes drawn by the particle quad renderer, entry mainVS: each quad takes its flake from two
// registers, (position.xyz, size) and (strip cell, unused), and spreads along the camera's right
// and up vectors. Additive: the colour is the light.
uniform vec4 stConsts[200];         // register(c0)
uniform mat4 mViewProj;             // register(c200)
uniform vec4 v4_fogColor;           // register(c204)
uniform vec4 v4_fogParams;          // register(c205) start, end, end - start, 1 / (end - start)
uniform float f_constsPerParticle;  // register(c206)
uniform float f_FranjasTextura;     // register(c207) cells of the texture strip
uniform vec4 v4_right;              // register(c208)
uniform vec4 v4_up;                 // register(c209)

in vec3 aPosition;   // corner (+-1, +-1)
in vec2 aTexCoord0;  // corner in the cell
in vec2 aTexCoord1;  // quad number, corner code

out vec2 vUv;
out float vFade;

void mainVS()
{
    int per = max(int(f_constsPerParticle + 0.5), 2);
    int base = clamp(int(aTexCoord1.x + 0.5) * per, 0, 198);
    vec4 a = stConsts[base];
    vec4 b = stConsts[base + 1];
    vec3 p = a.xyz + (v4_right.xyz * aPosition.x + v4_up.xyz * aPosition.y) * a.w;
    gl_Position = vec4(p, 1.0) * mViewProj;

    float cells = max(f_FranjasTextura, 1.0);
    vUv = vec2((aTexCoord0.x + b.x) / cells, aTexCoord0.y);

    // Depth of the flake in the view: the fog's range along the view axis. No fog depth, no fading.
    vec4 clip = gl_Position;
    float fog = v4_fogParams.w > 0.0 ? clamp((v4_fogParams.y - clip.w) * v4_fogParams.w, 0.0, 1.0) : 1.0;
    vFade = fog;
}
