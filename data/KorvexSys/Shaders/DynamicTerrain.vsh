#version 330 core
// The terrain: one vertex program (TerrainVS) and thirteen pixel programs, compiled at load time
// with their entries. A vertex is four 16-bit words read through the colour inputs (declaration
// code 0x1C0): the sample column (along world z), the sample row (along world x), the raw height
// and an unused word. The vertex is placed exactly where the height queries put the ground:
// x = row * fScaleXZ, y = height * fScaleY, z = column * fScaleXZ.
//
// Textures of a pass: s0 the tile's diffuse texture, s1 its normal map (one texel per sample,
// normal = (texel * 255 - 128) / 127), s2 its detail-ID texture, s3 the shadow map (depth codes as
// the objects' shadow pass writes them; outside its border the clear colour reads farthest, lit), s4 the environment detail
// texture, s5 the detail look-up texture. A tile texture's s axis runs along world x (rows) and
// its t axis along world z (columns), one texel per sample.
//
// A tile's patches reach the first samples of the next tiles (512 samples, 513 vertices), which are
// texel 0 of those tiles' textures: s6 holds the diffuse texture of the next tile along x, s7 the one
// along z (vNextTiles says which are there; without one the tile's edge texel is held). The colour of a tile's last texel strip
// blends into them as the linear filter would across one texture, so tiles meet without a seam.

#ifdef ZR_VERTEX

uniform mat4 mWorldViewProj;     // register(c0)
uniform mat4 mShadowMapMatrix;   // register(c4)
uniform vec4 vNearPlane;         // register(c8)
uniform float fTerrainWidth;     // register(c9)
uniform float fScaleXZ;          // register(c10)
uniform float fScaleY;           // register(c11)
uniform vec4 fWaterColorHeight;  // register(c12)
uniform vec4 vFogColor;          // register(c13)
uniform vec4 vFogParam;          // register(c14)
uniform vec4 vOrigin;            // register(c15)

in vec4 aColor0;  // bytes 0..3: column, row (16 bits each, low byte first)
in vec4 aColor1;  // bytes 4..7: raw height, unused

out vec2 vTileUv;
out vec3 vWorld;
out vec4 vFog;        // fog colour, amount of fog in alpha
out vec4 vShadowPos;
out float vViewDepth;

// A 16-bit word from the two normalised bytes of a colour input.
float Word(float low, float high)
{
    return round(low * 255.0) + 256.0 * round(high * 255.0);
}

void TerrainVS()
{
    // D3DCOLOR inputs arrive as (byte 2, byte 1, byte 0, byte 3) of their four bytes.
    float column = Word(aColor0.b, aColor0.g);
    float row = Word(aColor0.r, aColor0.a);
    float height = Word(aColor1.b, aColor1.g);
    vec3 world = vec3(row * fScaleXZ, height * fScaleY, column * fScaleXZ);
    vec4 clip = vec4(world, 1.0) * mWorldViewProj;
    gl_Position = clip;
    vWorld = world;
    vTileUv = (world.xz - vOrigin.xz) / fTerrainWidth + vec2(0.5 / 512.0);
    vShadowPos = vec4(world, 1.0) * mShadowMapMatrix;
    vViewDepth = clip.w;
    // Start, end, end - start, 1 / (end - start); the last is 0 when start and end meet, and the
    // fog then begins at once at the start distance.
    float amount = vFogParam.w != 0.0 ? clamp((clip.w - vFogParam.x) * vFogParam.w, 0.0, 1.0)
                                      : step(vFogParam.x, clip.w);
    vFog = vec4(vFogColor.rgb, amount);
}

// The far landscape around the map: the same vertex words, in far samples (fScaleXZ world units
// apart). vOrigin.xy is where the map starts in far samples (rows, columns), so the map's origin is
// world (0, 0). Its one colour and normal texture cover all 512 far samples; the normal texture
// has four texels per far sample.
void TerrainLandScapeVS()
{
    float column = Word(aColor0.b, aColor0.g);
    float row = Word(aColor0.r, aColor0.a);
    float height = Word(aColor1.b, aColor1.g);
    vec3 world = vec3((row - vOrigin.x) * fScaleXZ, height * fScaleY, (column - vOrigin.y) * fScaleXZ);
    vec4 clip = vec4(world, 1.0) * mWorldViewProj;
    gl_Position = clip;
    vWorld = world;
    vTileUv = vec2(row, column) / 512.0 + vec2(0.5 / 2048.0);
    vShadowPos = vec4(world, 1.0) * mShadowMapMatrix;
    vViewDepth = clip.w;
    float amount = vFogParam.w != 0.0 ? clamp((clip.w - vFogParam.x) * vFogParam.w, 0.0, 1.0)
                                      : step(vFogParam.x, clip.w);
    vFog = vec4(vFogColor.rgb, amount);
}

#endif

#ifdef ZR_PIXEL

uniform vec4 fWaterColorHeight;    // register(c0)
uniform vec4 vLightDir;            // register(c1)
uniform vec4 vLightColor;          // register(c2)
uniform vec4 vAmbientColor;        // register(c3)
uniform vec4 CastShadows;          // register(c4)
uniform vec4 vShadowMapsDistances; // register(c5)
uniform vec4 vHalfAngle;           // register(c6)
uniform vec4 vNextTiles;           // register(c7) 1 where the next tile along x / z is bound, else 0
uniform vec4 DepthWindow;          // register(c31) view depths of the current depth slice (x to y)
uniform vec4 vLandScapeDetail;     // register(c8) x: share of the far detail texture (0 without one)

uniform sampler2D DiffuseMap;     // register(s0)
uniform sampler2D NormalMap;      // register(s1)
uniform sampler2D DetailIdMap;    // register(s2)
uniform sampler2D ShadowMap;      // register(s3)
uniform sampler2D EnvDetailMap;   // register(s4)
uniform sampler2D DetailLookUp;   // register(s5)
uniform sampler2D DiffuseMapX;    // register(s6)
uniform sampler2D DiffuseMapZ;    // register(s7)

in vec2 vTileUv;
in vec3 vWorld;
in vec4 vFog;
in vec4 vShadowPos;
in float vViewDepth;

out vec4 colour;

// The slice passes draw the whole terrain once per slice, each with its own shadow map: a pixel is
// kept only by the slice whose depth window holds it. An empty window (never set) keeps all.
void KeepInsideDepthWindow()
{
    if (DepthWindow.y > DepthWindow.x && (vViewDepth < DepthWindow.x || vViewDepth > DepthWindow.y)) discard;
}

const float kShadowBias = 0.002;
// Detail texture repeats per world unit.
const float kDetailRepeat = 0.125;

// The diffuse colour, with the next tiles' first texels past the centre of the tile's last one.
// Their coordinates are held inside the texture by hand: the stages' addressing is not relied on.
// Every texture is read on every pixel so the filter's derivatives stay defined.
vec3 TileDiffuse()
{
    const float first = 0.5 / 512.0, last = 511.5 / 512.0;
    vec3 c = texture(DiffuseMap, vTileUv).rgb;
    vec3 x = texture(DiffuseMapX, vec2(first, clamp(vTileUv.y, first, last))).rgb;
    vec3 z = texture(DiffuseMapZ, vec2(clamp(vTileUv.x, first, last), first)).rgb;
    vec2 w = clamp(vTileUv * 512.0 - vec2(511.5), 0.0, 1.0) * vNextTiles.xy;
    // The one quad at the corner has no texture of the tile along both: the mean of the other two.
    return mix(mix(c, x, w.x), mix(z, 0.5 * (x + z), w.x), w.y);
}

vec3 SurfaceNormal()
{
    vec3 n = texture(NormalMap, vTileUv).rgb * (255.0 / 127.0) - vec3(128.0 / 127.0);
    float len = length(n);
    return len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
}

// The depth a shadow-map texel holds: red the low 8 bits, green the next 3 bits times 32, of
// depth x 2047 (the code the objects' shadow pass writes; the clear colour reads above 1).
float StoredShadowDepth(vec2 uv)
{
    vec4 code = texture(ShadowMap, uv);
    return (floor(code.r * 255.0 + 0.5) + floor(code.g * 255.0 / 32.0 + 0.5) * 256.0) / 2047.0;
}

// 1 lit, 0 in shadow; taps = 0 one sample, else a 3 x 3 box of texels of the given size.
float ShadowTerm(float texel)
{
    if (CastShadows.x == 0.0 || vShadowPos.w <= 0.0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w;
    if (texel <= 0.0) return p.z <= StoredShadowDepth(p.xy) + kShadowBias ? 1.0 : 0.0;
    float lit = 0.0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            lit += p.z <= StoredShadowDepth(p.xy + vec2(i, j) * texel) + kShadowBias ? 1.0 : 0.0;
    return lit / 9.0;
}

// Snow (factor below 1) whitens the ground that faces up.
vec3 Snow(vec3 base, vec3 n)
{
    float cover = (1.0 - vLightColor.w) * smoothstep(0.7, 0.95, n.y);
    return mix(base, vec3(0.95), clamp(cover, 0.0, 1.0));
}

vec3 Lit(vec3 base, vec3 n, float shadow)
{
    float diffuse = max(dot(n, -normalize(vLightDir.xyz)), 0.0);
    return Snow(base, n) * (vAmbientColor.rgb + vLightColor.rgb * diffuse * shadow);
}

// The detail texture blended by the tile's detail weight (green of the detail-ID texel).
vec3 Detailed(vec3 base)
{
    vec4 id = texture(DetailIdMap, vTileUv);
    vec4 look = texture(DetailLookUp, vec2(id.a, 0.5));
    vec3 detail = texture(EnvDetailMap, vWorld.xz * kDetailRepeat).rgb;
    float weight = clamp(id.g * (0.5 + 0.5 * look.g), 0.0, 1.0);
    return base * mix(vec3(1.0), detail * 2.0, weight);
}

vec4 Fogged(vec3 c)
{
    return vec4(mix(c, vFog.rgb, vFog.a), 1.0);
}

void TerrainPS_NoLight()
{
    colour = Fogged(TileDiffuse());
}

void TerrainPS_Light()
{
    colour = Fogged(Lit(TileDiffuse(), SurfaceNormal(), ShadowTerm(0.0)));
}

void TerrainPS_LightDetail()
{
    colour = Fogged(Lit(Detailed(TileDiffuse()), SurfaceNormal(), ShadowTerm(0.0)));
}

// The band forms: the near map is filtered widest, the far one fades out by the third distance.
void TerrainPS_LightDetail_NEAR()
{
    KeepInsideDepthWindow();
    colour = Fogged(Lit(Detailed(TileDiffuse()), SurfaceNormal(), ShadowTerm(1.0 / 2048.0)));
}

void TerrainPS_LightDetail_MID()
{
    KeepInsideDepthWindow();
    colour = Fogged(Lit(Detailed(TileDiffuse()), SurfaceNormal(), ShadowTerm(1.0 / 1024.0)));
}

float FarShadow()
{
    float fade = vShadowMapsDistances.z > vShadowMapsDistances.y
                     ? clamp((vViewDepth - vShadowMapsDistances.y) / (vShadowMapsDistances.z - vShadowMapsDistances.y), 0.0, 1.0)
                     : 0.0;
    return mix(ShadowTerm(0.0), 1.0, fade);
}

void TerrainPS_LightDetail_FAR()
{
    KeepInsideDepthWindow();
    colour = Fogged(Lit(Detailed(TileDiffuse()), SurfaceNormal(), FarShadow()));
}

// The overview picture: no fog, no shadow.
void TerrainPS_LightDetail_MINIMAP()
{
    colour = vec4(Lit(Detailed(TileDiffuse()), SurfaceNormal(), 1.0), 1.0);
}

void TerrainPS_Light_NEAR()
{
    KeepInsideDepthWindow();
    colour = Fogged(Lit(TileDiffuse(), SurfaceNormal(), ShadowTerm(1.0 / 2048.0)));
}

void TerrainPS_Light_MID()
{
    KeepInsideDepthWindow();
    colour = Fogged(Lit(TileDiffuse(), SurfaceNormal(), ShadowTerm(1.0 / 1024.0)));
}

void TerrainPS_Light_FAR()
{
    KeepInsideDepthWindow();
    colour = Fogged(Lit(TileDiffuse(), SurfaceNormal(), FarShadow()));
}

void TerrainPS_Wire()
{
    colour = vec4(1.0, 1.0, 1.0, 1.0);
}

// Depth seen from the light, in red (the other channels repeat it).
void TerrainPS_ShadowMap()
{
    colour = vec4(vec3(gl_FragCoord.z), 1.0);
}

// Below the water surface the ground takes the water's colour with depth, and a faint highlight.
void TerrainPS_Light_SUBWATER()
{
    vec3 n = SurfaceNormal();
    vec3 c = Lit(TileDiffuse(), n, ShadowTerm(0.0));
    float below = clamp((fWaterColorHeight.w - vWorld.y) * 0.25, 0.0, 1.0);
    c = mix(c, c * fWaterColorHeight.rgb, below);
    c += vLightColor.rgb * pow(max(dot(n, normalize(vHalfAngle.xyz)), 0.0), 32.0) * 0.1 * below;
    colour = Fogged(c);
}

// The far landscape: its colour texture lit through its normal texture, a repeating detail
// texture laid over it, and the fog that hides the horizon.
const float kLandScapeDetailRepeat = 1.0 / 64.0;

void TerrainPS_Light_LandScape()
{
    vec3 base = texture(DiffuseMap, vTileUv).rgb;
    vec3 detail = texture(EnvDetailMap, vWorld.xz * kLandScapeDetailRepeat).rgb;
    base *= mix(vec3(1.0), detail * 2.0, vLandScapeDetail.x);
    colour = Fogged(Lit(base, SurfaceNormal(), 1.0));
}

#endif
