#version 330 core
// Terrain decals: one vertex program (SnippetVS) and one pixel program (SnippetPS), compiled at
// load time with their entries. A vertex is 28 bytes (code 0x202): the world position on the
// ground, the texture coordinates, then the decal's opacity and angle in the second set. The
// texture of stage 0 is clamped at its edges and blended over the ground by its alpha.

#ifdef ZR_VERTEX

uniform mat4 mWorldViewProj;  // register(c0)
uniform vec4 vAmbientColor;   // register(c4)
uniform vec4 vFogColor;       // register(c5)
uniform vec4 vFogParam;       // register(c6) start, end, end - start, 1 / (end - start)
uniform vec4 vEyePosition;    // register(c7) the camera's eye in world space

in vec4 aPosition;
in vec2 aTexCoord0;
in vec2 aTexCoord1;  // opacity, angle

out vec2 vUv;
out vec4 vTint;      // ambient colour, opacity in alpha
out vec4 vFog;       // fog colour, amount of fog in alpha
out float vHeight;

void SnippetVS()
{
    // The grid lies on the ground's own samples: drawn a hair nearer the eye along its own line of
    // sight (5 cm and a fifth of a percent of the distance), it never fights the terrain for depth
    // and stays where it is on screen. A fixed step in depth would grow with the square of the
    // distance and show far decals through the hills in front of them.
    vec3 toEye = vEyePosition.xyz - aPosition.xyz;
    float distance = length(toEye);
    vec3 pulled = distance > 0.0 ? aPosition.xyz + toEye * min((0.05 + 0.002 * distance) / distance, 0.5) : aPosition.xyz;
    vec4 clip = vec4(aPosition.xyz, 1.0) * mWorldViewProj;
    vec4 nearer = vec4(pulled, 1.0) * mWorldViewProj;
    gl_Position = vec4(clip.xy, nearer.z * clip.w / nearer.w, clip.w);
    vUv = aTexCoord0;
    vTint = vec4(vAmbientColor.rgb, aTexCoord1.x);
    // A zero inverse span (start and end equal) fogs everything from the start on.
    float amount = vFogParam.w != 0.0 ? clamp((clip.w - vFogParam.x) * vFogParam.w, 0.0, 1.0)
                                      : step(vFogParam.x, clip.w);
    vFog = vec4(vFogColor.rgb, amount);
    vHeight = aPosition.y;
}

#endif

#ifdef ZR_PIXEL

uniform vec4 vWaterColorHeight;  // register(c0) tint under water, water level in w
uniform sampler2D DecalMap;      // register(s0)

in vec2 vUv;
in vec4 vTint;
in vec4 vFog;
in float vHeight;

out vec4 colour;

void SnippetPS()
{
    vec4 texel = texture(DecalMap, vUv);
    vec3 rgb = texel.rgb * vTint.rgb;
    float alpha = texel.a * vTint.a;
    // Under water the decal takes the water's tint and fades out within a unit of depth.
    float below = vWaterColorHeight.w - vHeight;
    if (below > 0.0) {
        rgb *= vWaterColorHeight.rgb;
        alpha *= clamp(1.0 - below, 0.0, 1.0);
    }
    colour = vec4(mix(rgb, vFog.rgb, vFog.a), alpha);
}

#endif
