#version 330
// The forest's programs. The forest prepends its macros (NUM_WIND_MATRICES, MAX_NUM_LEAF_ANGLES,
// NUM_360_IMAGES, USE_FOG, ...) and looks techniques and parameters up by name. Positions arrive
// in the runtime's frame; the camera matrix the forest gives already flips z.

#ifndef NUM_WIND_MATRICES
#define NUM_WIND_MATRICES 4
#endif

#ifdef ZR_VERTEX
uniform mat4 g_mModelViewProj;        // register(c0)
// The placement constants stay in the parameter table; the batches carry them per instance.
uniform vec4 g_vTreePos;              // register(c4)
uniform vec4 g_vTreeRotationTrig;     // register(c5)
uniform float g_fTreeScale;           // register(c6)
uniform float g_fWindMatrixOffset;    // register(c7)
uniform vec2 g_vBranchLodValues;      // register(c8)
uniform vec2 g_vCameraAngles;         // register(c9)
uniform vec4 g_vCameraAzimuthTrig;    // register(c10)
uniform vec3 g_vLeafAngleScalars;     // register(c11)
uniform float g_fSpecialAzimuth;      // register(c12)
uniform vec3 g_vLightDir;             // register(c13)
uniform vec2 g_vSelfShadowMotion;     // register(c14)
uniform vec4 g_fBillboardFadeValue;   // register(c15)
uniform mat4 g_amBBNormals;           // register(c16)
uniform mat4 g_amBBBinormals;         // register(c20)
uniform mat4 g_amBBTangents;          // register(c24)
uniform float g_fBillboardLightAdjust; // register(c28)
uniform vec3 g_vFogParams;            // register(c29)
uniform mat4 g_amWindMatrices[8];     // register(c32)
uniform vec4 g_avLeafAngles[16];      // register(c64)
uniform vec4 g_v360TexCoords[128];    // register(c80)

in vec4 aPosition;
in vec3 aNormal;
in vec4 aTexCoord0;
in vec4 aTexCoord1;
in vec4 aTexCoord2;
in vec4 aTexCoord3;
// The near trees come in batches: each tree's placement is an instance stream, position and scale
// in the fifth texture coordinate, rotation (sin, cos, -sin) and wind matrix offset in the sixth,
// the alpha test value of its level in the seventh.
in vec4 aTexCoord4;
in vec4 aTexCoord5;
in vec4 aTexCoord6;
#define VARYING out
#else
uniform vec3 g_vLightDiffuse;         // register(c0)
uniform vec3 g_vMaterialAmbient;      // register(c1)
uniform vec3 g_vMaterialDiffuse;      // register(c2)
uniform float g_fDiffuseScale;        // register(c3)
uniform vec4 g_vFogColor;             // register(c4)
uniform float g_fLeafLightingAdjust;  // register(c5)
uniform float g_fAmbientScale;        // register(c6)
uniform vec4 g_vOverlayColor;         // register(c7)
uniform sampler2D g_tShadowMap;       // register(s6)
out vec4 fragColour;
#define VARYING in
#endif

VARYING vec2 vUv;
VARYING vec2 vDetailUv;
VARYING vec2 vShadowUv;
VARYING float vLight;
VARYING float vFog;
VARYING float vDepth;
VARYING float vAlpha;
// The tree's alpha test value, as the device's test takes it (0 to 255); below 0, no test.
flat VARYING float vAlphaRef;

#ifdef ZR_VERTEX
// One (matrix, weight) wind code: the slot, shifted by the instance's offset, picks the matrix.
vec3 WindPair(vec3 p, float code)
{
#if NUM_WIND_MATRICES > 0
    float slot = mod(floor(code) + aTexCoord5.w, 10.0);
    int m = clamp(int(slot * float(NUM_WIND_MATRICES) / 10.0), 0, NUM_WIND_MATRICES - 1);
    float weight = clamp(fract(code) / 0.98, 0.0, 1.0);
    vec3 moved = (vec4(p, 1.0) * g_amWindMatrices[m]).xyz;
    return mix(p, moved, weight);
#else
    return p;
#endif
}

vec3 Wind(vec3 p, float code1, float code2)
{
    return WindPair(WindPair(p, code1), code2);
}

// About the vertical axis by the instance rotation (sin, cos, -sin).
vec3 Turn(vec3 v)
{
    return vec3(v.x * aTexCoord5.y + v.z * aTexCoord5.x, v.y, v.x * aTexCoord5.z + v.z * aTexCoord5.y);
}

vec3 Place(vec3 p)
{
    return Turn(p * aTexCoord4.w) + aTexCoord4.xyz;
}

float Lambert(vec3 normal)
{
    return max(dot(normalize(normal), -normalize(g_vLightDir)), 0.0);
}

void Finish(vec3 world)
{
    gl_Position = g_mModelViewProj * vec4(world, 1.0);
    vDepth = gl_Position.z / max(gl_Position.w, 1e-6);
    vAlphaRef = -1.0;
    vFog = 1.0;
#ifdef USE_FOG
    vFog = clamp((g_vFogParams.y - gl_Position.w) / max(g_vFogParams.z, 1e-6), 0.0, 1.0);
#endif
}

void BranchVertex()
{
    vec3 world = Place(Wind(aPosition.xyz, aTexCoord1.z, aTexCoord1.w));
    Finish(world);
    vAlphaRef = aTexCoord6.x;
    vUv = aTexCoord2.xy;
    vDetailUv = aTexCoord2.zw;
    vShadowUv = vec2(aPosition.w, aTexCoord0.w) + g_vSelfShadowMotion;
    vLight = Lambert(Turn(aTexCoord0.xyz));
    vAlpha = 1.0;
}

void FrondVertex()
{
    vec3 world = Place(Wind(aPosition.xyz, aTexCoord1.z, aTexCoord1.w));
    Finish(world);
    vAlphaRef = aTexCoord6.x;
    vUv = aTexCoord1.xy;
    vDetailUv = aTexCoord1.xy;
    vShadowUv = vec2(aPosition.w, aTexCoord0.w) + g_vSelfShadowMotion;
    vLight = Lambert(Turn(aTexCoord0.xyz));
    vAlpha = 1.0;
}

// Cards turn to face the camera and rock by their leaf angle.
void LeafCardVertex()
{
    vec3 centre = Wind(aPosition.xyz, aTexCoord0.z, aTexCoord0.w);
    int angle = clamp(int(aTexCoord2.z), 0, 15);
    float rock = g_avLeafAngles[angle].x * g_vLeafAngleScalars.x;
    float c = cos(rock), s = sin(rock);
    vec3 offset = aTexCoord3.xyz;
    offset = vec3(offset.x * c - offset.y * s, offset.x * s + offset.y * c, offset.z);
    float azimuth = g_vCameraAngles.x;
    vec3 right = vec3(sin(azimuth), 0.0, cos(azimuth));
    vec3 facing = right * offset.x + vec3(0.0, offset.y, 0.0) + Turn(vec3(0.0, 0.0, offset.z)) * g_vLeafAngleScalars.z;
    vec3 world = Place(centre) + facing * aTexCoord4.w;
    Finish(world);
    vAlphaRef = aTexCoord6.x;
    vUv = aTexCoord0.xy;
    vDetailUv = vUv;
    vShadowUv = vec2(0.0);
    vLight = 0.5 + 0.5 * Lambert(Turn(aNormal));
    vAlpha = 1.0;
}

void LeafMeshVertex()
{
    vec3 centre = Wind(aTexCoord3.xyz, aPosition.w, aTexCoord3.w);
    vec3 world = Place(centre + aPosition.xyz);
    Finish(world);
    vAlphaRef = aTexCoord6.x;
    vUv = aTexCoord0.xy;
    vDetailUv = vUv;
    vShadowUv = vec2(0.0);
    vLight = 0.5 + 0.5 * Lambert(Turn(aNormal));
    vAlpha = 1.0;
}

// Billboard vertices carry their tree: position, corner, runtime width and height, rotation,
// fade, size, first image and image count.
vec2 Corner(float corner)
{
    return corner < 0.5 ? vec2(0.5, 1.0) : corner < 1.5 ? vec2(-0.5, 1.0) : corner < 2.5 ? vec2(-0.5, 0.0)
                                                                                          : vec2(0.5, 0.0);
}

void Billboard(float next)
{
    vec2 corner = Corner(aPosition.w);
    float size = aTexCoord1.x;
    vec3 right = vec3(sin(g_fSpecialAzimuth), 0.0, cos(g_fSpecialAzimuth));
    vec3 world = aPosition.xyz + (right * corner.x * aTexCoord0.x + vec3(0.0, aTexCoord1.w + corner.y * aTexCoord0.y, 0.0)) * size;
    Finish(world);
    float count = max(aTexCoord1.z, 1.0);
    float turn = mod(g_fSpecialAzimuth - aTexCoord0.z, 6.2831855) / 6.2831855 * count;
    float image = aTexCoord1.y + mod(floor(turn) + next, count);
    vec4 r = g_v360TexCoords[clamp(int(image), 0, 127)];
    vec2 uv = vec2(0.5 - corner.x, 1.0 - corner.y);
    vUv = vec2(r.x - uv.x * r.z, r.y - uv.y * r.w);
    vDetailUv = vUv;
    vShadowUv = vec2(0.0);
    vLight = 1.0 - g_fBillboardLightAdjust * 0.5;
    // The second pass lays the next view over the first as the camera turns towards it.
    vAlpha = aTexCoord0.w * (next > 0.5 ? fract(turn) : 1.0);
}

void Billboard1Vertex() { Billboard(0.0); }
void Billboard2Vertex() { Billboard(1.0); }

void HorzBillboardVertex()
{
    vec3 corner = vec3(aTexCoord0.x, aPosition.w, aTexCoord0.y);
    vec3 t = vec3(sin(aTexCoord0.z), cos(aTexCoord0.z), -sin(aTexCoord0.z));
    vec3 turned = vec3(corner.x * t.y + corner.z * t.x, corner.y, corner.x * t.z + corner.z * t.y);
    Finish(aPosition.xyz + turned * aTexCoord1.x);
    vUv = aTexCoord1.yz;
    vDetailUv = vUv;
    vShadowUv = vec2(0.0);
    vLight = 1.0;
    vAlpha = aTexCoord0.w * (1.0 - g_fBillboardFadeValue.x);
}

void OverlayVertex()
{
    Finish(aPosition.xyz);
    vUv = vec2(0.0);
    vDetailUv = vUv;
    vShadowUv = vUv;
    vLight = 1.0;
    vAlpha = 1.0;
}
#endif

#ifdef ZR_PIXEL
// The batched trees' own alpha test, as the device's (the written alpha in 255ths, greater than
// the value); the device's own value stays 0 for them.
void TreeAlphaTest()
{
    if (vAlphaRef >= 0.0 && !(floor(fragColour.a * 255.0 + 0.5) > vAlphaRef))
        discard;
}

vec4 Lit(vec4 texel, float selfShadow)
{
    vec3 lit = g_vMaterialAmbient + g_vMaterialDiffuse * g_vLightDiffuse * g_fDiffuseScale * vLight * selfShadow;
    vec4 c = vec4(texel.rgb * lit, texel.a * vAlpha);
#ifdef USE_FOG
    c.rgb = mix(g_vFogColor.rgb, c.rgb, vFog);
#endif
    return c;
}

// Shadow casters write the depth code of the table; texels the alpha test drops cast nothing.
void Caster(float alpha)
{
    if (alpha * vAlpha < 0.33)
        discard;
    fragColour = texture(g_tShadowMap, vec2(clamp(vDepth, 0.0, 1.0), 0.5));
}

void OverlayPixel() { fragColour = g_vOverlayColor * g_fAmbientScale; }
void OverlayShadowPixel() { Caster(1.0); }
#endif

// Branch and frond samplers live in their own sections: the passes after them leave stage 1 alone.
technique Branches vertex=BranchVertex pixel=BranchPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tBranchDiffuseMap; // register(s0)
uniform sampler2D g_tBranchDetailMap; // register(s1)
uniform sampler2D g_tBranchNormalMap; // register(s2)
uniform sampler2D g_tSelfShadowMap;   // register(s3)
void BranchPixel()
{
    vec4 base = texture(g_tBranchDiffuseMap, vUv);
    vec4 detail = texture(g_tBranchDetailMap, vDetailUv);
    base.rgb = mix(base.rgb, detail.rgb, detail.a);
    float normalBias = texture(g_tBranchNormalMap, vUv).b * 0.0;
    fragColour = Lit(base, texture(g_tSelfShadowMap, vShadowUv).r + normalBias);
    TreeAlphaTest();
}
#endif
technique BranchesShadows vertex=BranchVertex pixel=BranchShadowPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tBranchDiffuseMap; // register(s0)
void BranchShadowPixel() { Caster(texture(g_tBranchDiffuseMap, vUv).a); TreeAlphaTest(); }
#endif
technique Fronds vertex=FrondVertex pixel=FrondPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tBranchDiffuseMap; // register(s0)
uniform sampler2D g_tSelfShadowMap;   // register(s3)
void FrondPixel()
{
    fragColour = Lit(texture(g_tBranchDiffuseMap, vUv), texture(g_tSelfShadowMap, vShadowUv).r);
    TreeAlphaTest();
}
#endif
technique FrondsShadows vertex=FrondVertex pixel=BranchShadowPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tBranchDiffuseMap; // register(s0)
void BranchShadowPixel() { Caster(texture(g_tBranchDiffuseMap, vUv).a); TreeAlphaTest(); }
#endif
technique LeafCards vertex=LeafCardVertex pixel=LeafPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tCompositeDiffuseLeafMap; // register(s4)
uniform sampler2D g_tCompositeNormalLeafMap;  // register(s5)
void LeafPixel()
{
    vec4 texel = texture(g_tCompositeDiffuseLeafMap, vUv);
    texel.rgb *= 1.0 + g_fLeafLightingAdjust * 0.0 + texture(g_tCompositeNormalLeafMap, vUv).b * 0.0;
    fragColour = Lit(texel, 1.0);
    TreeAlphaTest();
}
#endif
technique LeafCardsShadows vertex=LeafCardVertex pixel=LeafShadowPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tCompositeDiffuseLeafMap; // register(s4)
void LeafShadowPixel() { Caster(texture(g_tCompositeDiffuseLeafMap, vUv).a); TreeAlphaTest(); }
#endif
technique LeafMeshes vertex=LeafMeshVertex pixel=LeafPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tCompositeDiffuseLeafMap; // register(s4)
uniform sampler2D g_tCompositeNormalLeafMap;  // register(s5)
void LeafPixel()
{
    fragColour = Lit(texture(g_tCompositeDiffuseLeafMap, vUv) * (1.0 + texture(g_tCompositeNormalLeafMap, vUv).b * 0.0), 1.0);
    TreeAlphaTest();
}
#endif
technique LeafMeshesShadows vertex=LeafMeshVertex pixel=LeafShadowPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tCompositeDiffuseLeafMap; // register(s4)
void LeafShadowPixel() { Caster(texture(g_tCompositeDiffuseLeafMap, vUv).a); TreeAlphaTest(); }
#endif
technique Billboards1 vertex=Billboard1Vertex pixel=BillboardPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tBillboardDiffuseMap; // register(s4)
uniform sampler2D g_tBillboardNormalMap;  // register(s5)
void BillboardPixel()
{
    vec4 texel = texture(g_tBillboardDiffuseMap, vUv);
    texel.rgb *= 1.0 + texture(g_tBillboardNormalMap, vUv).b * 0.0;
    fragColour = Lit(texel, 1.0);
}
#endif
technique Billboards1Shadows vertex=Billboard1Vertex pixel=BillboardShadowPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tBillboardDiffuseMap; // register(s4)
void BillboardShadowPixel() { Caster(texture(g_tBillboardDiffuseMap, vUv).a); }
#endif
technique Billboards2 vertex=Billboard2Vertex pixel=BillboardPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tBillboardDiffuseMap; // register(s4)
uniform sampler2D g_tBillboardNormalMap;  // register(s5)
void BillboardPixel()
{
    vec4 texel = texture(g_tBillboardDiffuseMap, vUv);
    texel.rgb *= 1.0 + texture(g_tBillboardNormalMap, vUv).b * 0.0;
    fragColour = Lit(texel, 1.0);
}
#endif
technique Billboards2Shadows vertex=Billboard2Vertex pixel=BillboardShadowPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tBillboardDiffuseMap; // register(s4)
void BillboardShadowPixel() { Caster(texture(g_tBillboardDiffuseMap, vUv).a); }
#endif
technique HorzBillboards vertex=HorzBillboardVertex pixel=BillboardPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tBillboardDiffuseMap; // register(s4)
void BillboardPixel() { fragColour = Lit(texture(g_tBillboardDiffuseMap, vUv), 1.0); }
#endif
technique HorzBillboardsShadows vertex=HorzBillboardVertex pixel=BillboardShadowPixel
#ifdef ZR_PIXEL
uniform sampler2D g_tBillboardDiffuseMap; // register(s4)
void BillboardShadowPixel() { Caster(texture(g_tBillboardDiffuseMap, vUv).a); }
#endif
technique Overlay vertex=OverlayVertex pixel=OverlayPixel
technique OverlayShadows vertex=OverlayVertex pixel=OverlayShadowPixel
