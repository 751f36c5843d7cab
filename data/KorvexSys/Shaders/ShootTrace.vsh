#version 330 core
// Gunfire streaks, entry mainVS. Each streak is i_constsPerParticle (3) registers at c0 upwards,
// the quad's index in the batch is aTexCoord1.x:
//   +0 tail xyz, head x     +1 head yz, width, kind     +2 alpha, spare
// The quad runs from tail (corner y -1) to head (corner y +1), width wide, turned to face the eye.
// The picture holds one row per kind (4 rows); u runs tail to head. The first 1/f_kofST of the
// streak fades in from its tail.
uniform vec4 stConsts[200];          // register(c0)
uniform mat4 mViewProj;              // register(c200)
uniform vec4 v4_camPos;              // register(c204)
uniform vec4 v4_fogColor;            // register(c205)
uniform vec4 v4_fogParams;           // register(c206)
uniform float i_constsPerParticle;   // register(c207)
uniform float f_kofST;               // register(c208)

in vec4 aPosition;   // corner: (-1, 1), (1, 1), (1, -1), (-1, -1)
in vec2 aTexCoord0;  // corner in the cell, inset 0.05
in vec2 aTexCoord1;  // quad index in the batch, corner code

out vec4 vColour;
out vec2 vUv;
out float vFadeIn;  // clamped per pixel
out float vFog;
out vec3 vFogColour;

void mainVS()
{
    int k = int(i_constsPerParticle + 0.5);
    int base = int(aTexCoord1.x + 0.5) * k;
    vec4 c0 = stConsts[base];
    vec4 c1 = stConsts[base + 1];
    vec4 c2 = stConsts[base + 2];
    vec3 tail = c0.xyz;
    vec3 head = vec3(c0.w, c1.x, c1.y);
    float width = c1.z;
    float kind = clamp(floor(c1.w + 0.5), 0.0, 3.0);
    vec2 corner = aPosition.xy;
    float along = (corner.y + 1.0) * 0.5;
    vec3 axis = head - tail;
    vec3 point = tail + axis * along;
    vec3 side = cross(axis, v4_camPos.xyz - (tail + head) * 0.5);
    float len = length(side);
    side = len > 1e-6 ? side / len : vec3(1.0, 0.0, 0.0);
    vec3 world = point + side * (corner.x * width * 0.5);
    gl_Position = vec4(world, 1.0) * mViewProj;

    // u along the streak (tail 0, head 1), v across inside the kind's row.
    vUv = vec2(1.0 - aTexCoord0.y, (kind + aTexCoord0.x) * 0.25);
    vFadeIn = along * max(f_kofST, 1.0);
    vColour = vec4(1.0, 1.0, 1.0, c2.x);
    float distance = length(world - v4_camPos.xyz);
    // No fog range (equal ends) means no fog.
    vFog = v4_fogParams.w > 0.0 ? clamp((v4_fogParams.y - distance) * v4_fogParams.w, 0.0, 1.0) : 1.0;
    vFogColour = v4_fogColor.rgb;
}
