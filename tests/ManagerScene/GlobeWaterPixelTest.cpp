// The globe's water drawn on the OpenGL back end by the shipped tile program, against the same
// globe drawn by the earlier program (two ripple reads and the sky cube) kept here as the
// reference: land and the territory colours stay exactly as they were, the sea differs by a small
// bounded amount and still reads as lit blue water with the sky in it. Every tile holds sea on its
// left half and land (territory 7, its fill and a border line along the coast) on its right half.
// Skipped where the tile meshes or an OpenGL device cannot be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/ObjGlobe.h"
#include "Engine/Scene/ObjGlobeMesh.h"
#include "EngineRender/LooseProgramsTestSupport.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Scene/Globe.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"
#include "tools/MediaGen/LoadingPictures.h"

namespace {

// Renders the same globe twice through one fixture, first with the shipped tile program and then
// with one of the two programs kept here, and compares the frames pixel by pixel. Draw builds the
// whole scene, reads the pixels and drops everything again, so frames share nothing but the files
// in the test's directory. UseReferenceProgram overwrites the shader file there, which is why the
// shipped frame has to be drawn first and why the next Draw picks up the replacement. The water
// textures and the sky cube are generated in SetUp, before any drawing. Land is expected to match
// exactly, while sea is held to limits on its mean and its largest difference.
constexpr int kSide = 96;
// Must be even and at least 4, so that the coast falls between two texels and both border columns
// fit on the land side.
constexpr int kTileSide = 16;
// 0xAARRGGBB. The fill's alpha 0x60 is 96 / 255, about 0.38, so the ground colour still counts in
// the result and an error in either one shows. The border is opaque, so where the border tile is
// 255 its colour replaces the surface entirely, without the sun's shading.
constexpr std::uint32_t kFill = 0x60C02020u, kBorder = 0xFFFFE020u;

// The earlier tile program, as it was.
const char* const kReferenceProgram = R"GLSL(#version 330 core
// Globe tiles. The ground tile's alpha tells land (1) from sea (0): sea is moving bump-mapped water
// reflecting the sky, tinted by the ground colour; land is the ground colour in the sun. Over both
// go the territory fill (fill palette at the id tile's colour code, blended by its alpha) and the
// borders (border palette colour at the code, by the border tile's intensity and its alpha).
// The sun is the scene light; without one the light comes from the eye.
uniform vec4 GlobalVector;    // register(c0)   ambient
uniform vec4 LightDirection;  // register(c1)   direction the light travels
uniform vec4 WaterTime;       // register(c3)   four slow phases in 0..1
uniform vec4 ViewDirection;   // register(c4)   camera view direction, w 1

uniform sampler2D WaterMap;       // register(s0)
uniform sampler2D WaterBump;      // register(s1)
uniform sampler2D GroundTile;     // register(s2)
uniform sampler2D TerritoryIds;   // register(s3)
uniform sampler2D BorderTile;     // register(s4)
uniform sampler2D BorderPalette;  // register(s5)
uniform sampler2D FillPalette;    // register(s6)
uniform samplerCube SkyMap;       // register(s7)

in vec2 vUv;
in vec3 vNormal;
in vec3 vTangent;

out vec4 colour;

// The palette texel of a colour code stored as code / 255.
vec2 PaletteCoord(float code)
{
    float index = floor(code * 255.0 + 0.5);
    return vec2((index + 0.5) / 256.0, 0.5);
}

void main()
{
    vec3 n = normalize(vNormal);
    vec3 t = vTangent - n * dot(vTangent, n);
    t = dot(t, t) > 1e-8 ? normalize(t) : vec3(1.0, 0.0, 0.0);
    vec3 b = cross(n, t);

    vec3 view = dot(ViewDirection.xyz, ViewDirection.xyz) > 1e-8 ? normalize(ViewDirection.xyz) : -n;
    vec3 toLight = dot(LightDirection.xyz, LightDirection.xyz) > 1e-8 ? -normalize(LightDirection.xyz) : -view;
    vec3 ambient = max(GlobalVector.rgb, vec3(0.3));
    float sun = max(dot(n, toLight), 0.0);
    vec3 lit = min(ambient + vec3(0.85) * sun, vec3(1.15));

    vec4 ground = texture(GroundTile, vUv);
    // A sea without a colour of its own (a missing picture) is ocean blue rather than black.
    vec3 seaTint = ground.rgb + (1.0 - step(0.03, ground.r + ground.g + ground.b)) * vec3(0.06, 0.22, 0.5);

    // Sea: two ripple layers drifting against each other (wrapped by hand: the pass clamps stage 1).
    vec2 uvA = fract(vUv * 3.0 + vec2(WaterTime.x, WaterTime.y) * 2.0);
    vec2 uvB = fract(vUv * 5.0 - vec2(WaterTime.w, WaterTime.z) * 3.0);
    vec3 rippleA = texture(WaterBump, uvA).xyz * 2.0 - 1.0;
    vec3 rippleB = texture(WaterBump, uvB).xyz * 2.0 - 1.0;
    vec3 ripple = normalize(vec3(rippleA.xy + rippleB.xy, rippleA.z + rippleB.z) * vec3(0.6, 0.6, 1.0));
    vec3 waterNormal = normalize(t * ripple.x + b * ripple.y + n * ripple.z);
    vec3 waterColour = texture(WaterMap, fract(vUv * 2.0 + WaterTime.yx * 0.5)).rgb;
    vec3 sky = texture(SkyMap, reflect(view, waterNormal)).rgb;
    float facing = max(dot(-view, waterNormal), 0.0);
    float fresnel = 0.08 + 0.5 * pow(1.0 - facing, 4.0);
    vec3 halfway = normalize(toLight - view);
    float glint = pow(max(dot(waterNormal, halfway), 0.0), 80.0) * sun;
    vec3 sea = seaTint * waterColour * (0.55 + 0.6 * sun) * 1.2;
    sea = mix(sea, sky * seaTint * 1.6 + sky * 0.25, fresnel) + vec3(0.3) * glint;
    // Shallow water along the coasts (the soft edge of the land mask) is lighter and greener.
    sea = mix(sea, sea * 1.25 + vec3(0.02, 0.07, 0.06), smoothstep(0.0, 0.5, ground.a) * 0.7);

    vec3 land = ground.rgb * lit;
    vec3 surface = mix(sea, land, ground.a);

    float code = texture(TerritoryIds, vUv).r;
    vec2 entry = PaletteCoord(code);
    vec4 fill = texture(FillPalette, entry);
    surface = mix(surface, fill.rgb * lit, fill.a);

    vec4 border = texture(BorderPalette, entry);
    float edge = texture(BorderTile, vUv).r;
    surface = mix(surface, border.rgb, clamp(edge * border.a, 0.0, 1.0));

    colour = vec4(surface, 1.0);
}
)GLSL";

// The program before the swell became parabolas and the glint a chain of squares: the swell's
// sines, the water normal normalized again and pow for the glint.
const char* const kSineSwellProgram = R"GLSL(#version 330 core
// Globe tiles. The ground tile's alpha tells land (1) from sea (0): sea is moving bump-mapped water
// reflecting the sky, tinted by the ground colour; land is the ground colour in the sun. Over both
// go the territory fill (fill palette at the id tile's colour code, blended by its alpha) and the
// borders (border palette colour at the code, by the border tile's intensity and its alpha).
// The sun is the scene light; without one the light comes from the eye.
uniform vec4 GlobalVector;    // register(c0)   ambient
uniform vec4 LightDirection;  // register(c1)   direction the light travels
uniform vec4 WaterTime;       // register(c3)   four slow phases in 0..1
uniform vec4 ViewDirection;   // register(c4)   camera view direction, w 1

uniform sampler2D WaterMap;       // register(s0)
uniform sampler2D WaterBump;      // register(s1)
uniform sampler2D GroundTile;     // register(s2)
uniform sampler2D TerritoryIds;   // register(s3)
uniform sampler2D BorderTile;     // register(s4)
uniform sampler2D BorderPalette;  // register(s5)
uniform sampler2D FillPalette;    // register(s6)

in vec2 vUv;
in vec3 vNormal;
in vec3 vTangent;

out vec4 colour;

// The palette texel of a colour code stored as code / 255.
vec2 PaletteCoord(float code)
{
    float index = floor(code * 255.0 + 0.5);
    return vec2((index + 0.5) / 256.0, 0.5);
}

void main()
{
    vec3 n = normalize(vNormal);
    vec3 t = vTangent - n * dot(vTangent, n);
    t = dot(t, t) > 1e-8 ? normalize(t) : vec3(1.0, 0.0, 0.0);
    vec3 b = cross(n, t);

    vec3 view = dot(ViewDirection.xyz, ViewDirection.xyz) > 1e-8 ? normalize(ViewDirection.xyz) : -n;
    vec3 toLight = dot(LightDirection.xyz, LightDirection.xyz) > 1e-8 ? -normalize(LightDirection.xyz) : -view;
    vec3 ambient = max(GlobalVector.rgb, vec3(0.3));
    float sun = max(dot(n, toLight), 0.0);
    vec3 lit = min(ambient + vec3(0.85) * sun, vec3(1.15));

    vec4 ground = texture(GroundTile, vUv);
    // A sea without a colour of its own (a missing picture) is ocean blue rather than black.
    vec3 seaTint = ground.rgb + (1.0 - step(0.03, ground.r + ground.g + ground.b)) * vec3(0.06, 0.22, 0.5);

    // Sea: a ripple layer drifting one way, crossed by a broad swell drifting the other (made
    // here rather than read: one picture read per pixel fewer).
    vec2 uvA = fract(vUv * 3.0 + vec2(WaterTime.x, WaterTime.y) * 2.0);
    vec3 rippleA = texture(WaterBump, uvA).xyz * 2.0 - 1.0;
    vec2 phase = 6.2831853 * (vUv * 5.0 - vec2(WaterTime.w, WaterTime.z) * 3.0);
    vec2 swell = vec2(sin(phase.x + 0.7 * phase.y), cos(phase.y - 0.4 * phase.x)) * 0.35;
    vec3 ripple = normalize(vec3(rippleA.xy + swell, rippleA.z + 0.9) * vec3(0.6, 0.6, 1.0));
    vec3 waterNormal = normalize(t * ripple.x + b * ripple.y + n * ripple.z);
    vec3 waterColour = texture(WaterMap, fract(vUv * 2.0 + WaterTime.yx * 0.5)).rgb;
    // The sky it reflects: the sky picture's gradient (horizon to zenith, paler below) with its
    // clouds averaged in, worked out rather than read from the cube.
    vec3 r = reflect(view, waterNormal);
    vec3 upper = mix(vec3(0.769, 0.871, 0.965), vec3(0.251, 0.502, 0.839), sqrt(max(r.y, 0.0)));
    vec3 lower = mix(vec3(0.769, 0.871, 0.965), vec3(0.659, 0.745, 0.839), min(-r.y * 3.0, 1.0));
    vec3 sky = mix(r.y >= 0.0 ? upper : lower, vec3(0.98), 0.3);
    float facing = max(dot(-view, waterNormal), 0.0);
    float rim = 1.0 - facing;
    rim *= rim;
    float fresnel = 0.08 + 0.5 * rim * rim;
    vec3 halfway = normalize(toLight - view);
    float glint = pow(max(dot(waterNormal, halfway), 0.0), 80.0) * sun;
    vec3 sea = seaTint * waterColour * (0.55 + 0.6 * sun) * 1.2;
    sea = mix(sea, sky * seaTint * 1.6 + sky * 0.25, fresnel) + vec3(0.3) * glint;
    // Shallow water along the coasts (the soft edge of the land mask) is lighter and greener.
    sea = mix(sea, sea * 1.25 + vec3(0.02, 0.07, 0.06), smoothstep(0.0, 0.5, ground.a) * 0.7);

    vec3 land = ground.rgb * lit;
    vec3 surface = mix(sea, land, ground.a);

    float code = texture(TerritoryIds, vUv).r;
    vec2 entry = PaletteCoord(code);
    vec4 fill = texture(FillPalette, entry);
    surface = mix(surface, fill.rgb * lit, fill.a);

    vec4 border = texture(BorderPalette, entry);
    float edge = texture(BorderTile, vUv).r;
    surface = mix(surface, border.rgb, clamp(edge * border.a, 0.0, 1.0));

    colour = vec4(surface, 1.0);
}
)GLSL";

// Sea on the left half of every tile, land of territory 7 (code 3) on the right, a border line on
// the land side of the coast. allLand: land everywhere, the same territory and border.
class SeaLandPictures : public IGlobeTilePictures {
public:
    // allLand changes the ground and the ids only. The border columns are the same either way, so
    // the border is drawn in both sets.
    explicit SeaLandPictures(bool allLand) {
        ground.format = T_GlobeTileImage::kA8R8G8B8;
        ground.width = ground.height = kTileSide;
        ground.pitch = kTileSide * 4;
        ground.bytes.resize(std::size_t(ground.pitch) * kTileSide);
        ids = Plain(0);
        borders = Plain(0);
        for (int y = 0; y < kTileSide; ++y)
            for (int x = 0; x < kTileSide; ++x) {
                // Columns 0 to 7 are sea and 8 to 15 land, unless allLand makes every column land.
                const bool land = allLand || x >= kTileSide / 2;
                std::uint8_t* texel = &ground.bytes[std::size_t(y) * ground.pitch + std::size_t(x) * 4];
                // The sea's channels add up to (0x70 + 0x40 + 0x18) / 255, about 0.78. That is
                // well above the 0.03 below which the programs kept here substitute their own
                // ocean blue, so the tint under test is this one.
                texel[0] = land ? 0x40 : 0x70;  // B
                texel[1] = land ? 0x80 : 0x40;  // G
                texel[2] = land ? 0x60 : 0x18;  // R
                // Alpha is the land mask the programs mix by: 1 takes the land colour alone, 0 the
                // water alone. Values in between can come only from filtering along the coast.
                texel[3] = land ? 0xFF : 0x00;
                // Code 3 must match the code Draw gives territory 7. Code 0 belongs to no
                // territory set up here, so the sea gets neither this fill nor this border.
                ids.bytes[std::size_t(y) * kTileSide + x] = land ? 3 : 0;
                // Columns 8 and 9, the first two of the land half. The tile is 255 there and 0
                // elsewhere, so the border is either fully on or off except where filtering blends
                // the two.
                if (x == kTileSide / 2 || x == kTileSide / 2 + 1) borders.bytes[std::size_t(y) * kTileSide + x] = 255;
            }
    }
    // One picture of each kind serves all levels and tiles, so the level of detail the globe picks
    // has no influence on the texels. The pointers are to members, so the pictures must outlive
    // the globe made from them.
    const T_GlobeTileImage* GetPicture(int kind, int, int) const override {
        return kind == kGlobeGround ? &ground : kind == kGlobeTerritoryId ? &ids : &borders;
    }

private:
    static T_GlobeTileImage Plain(std::uint8_t value) {
        T_GlobeTileImage p;
        p.format = T_GlobeTileImage::kL8;
        p.width = p.height = p.pitch = kTileSide;
        p.bytes.assign(std::size_t(kTileSide) * kTileSide, value);
        return p;
    }
    T_GlobeTileImage ground, ids, borders;
};

// Doubles, so that differences may go negative and sums over thousands of pixels keep their
// fractions when averaged.
struct Rgb {
    double r, g, b;
};
// 0xC08040 becomes 192, 128, 64. The top byte is ignored.
Rgb Colour(DWORD c) { return {double((c >> 16) & 0xFF), double((c >> 8) & 0xFF), double(c & 0xFF)}; }

class GlobeWaterPixel : public pixeltest::LooseProgramsTest {
protected:
    GlobeWaterPixel() { windowWidth = windowHeight = kSide; }
    // The pictures go into the directory that m_log provides, so the base SetUp comes first. The
    // path cache is cleared last, so that lookups see the files just written.
    void SetUp() override {
        LooseProgramsTest::SetUp();
        WriteWaterPictures();
        ClearLoosePathCache();
    }
    void TearDown() override {
        // Releases the scene while the base fixture is still up. Draw has usually dropped it
        // already, so Drop has to work with nothing left to release.
        Drop();
        LooseProgramsTest::TearDown();
    }

    // Rippled water colours, a ripple map with slopes both ways, and a sky cube running from a
    // pale horizon to a blue zenith, greyer below, as the game's pictures do.
    void WriteWaterPictures() {
        loadingpictures::Canvas water(32, 32), bump(32, 32);
        for (std::uint32_t y = 0; y < 32; ++y)
            for (std::uint32_t x = 0; x < 32; ++x) {
                // One full turn over 32 texels. The waves below use whole multiples of fx and fy,
                // so the picture repeats without a seam when the programs wrap its coordinates
                // with fract.
                const double fx = x * 6.2831853 / 32.0, fy = y * 6.2831853 / 32.0;
                // The weights 0.6 and 0.4 add up to 1, so wave stays within -1 and 1 and the
                // colours within 20 to 60, 70 to 120 and 140 to 200. Nothing is clipped.
                const double wave = 0.6 * std::sin(fx + 2.0 * fy) + 0.4 * std::sin(3.0 * fx - fy + 1.3);
                water.Set(x, y, {int(40 + 20 * wave), int(95 + 25 * wave), int(170 + 30 * wave)});
                // Slopes of at most 0.35 each way leave sz at 0.86 or more, so the normals are of
                // unit length and lean only gently.
                const double sx = 0.35 * std::cos(fx + 2.0 * fy), sy = 0.35 * std::sin(3.0 * fx - fy + 1.3);
                const double sz = std::sqrt(std::max(0.0, 1.0 - sx * sx - sy * sy));
                // Packs -1..1 into 0..255, which the programs undo with * 2 - 1. A flat slope of 0
                // is stored as 127 and comes back as about -0.004.
                bump.Set(x, y, {int(127.5 + 127.5 * sx), int(127.5 + 127.5 * sy), int(127.5 + 127.5 * sz)});
            }
        ASSERT_TRUE(loadingpictures::WriteBytes(m_log.Dir() / "MAN/Textures/Ground/Water.dds", loadingpictures::EncodeDds(water)));
        ASSERT_TRUE(loadingpictures::WriteBytes(m_log.Dir() / "MAN/Textures/Ground/WaterBump.tga", loadingpictures::EncodeTga(bump)));

        constexpr std::uint32_t side = 16;
        Platform::ImageData cube;
        cube.width = cube.height = side;
        cube.format = Platform::ImageFormat::A8R8G8B8;
        cube.faces = 6;
        cube.resourceType = Platform::ImageResourceType::CubeTexture;
        // Faces run +X, -X, +Y, -Y, +Z, -Z, the order of a Direct3D cube map. The rows of dirs
        // follow it, and so must the order in which levels are added.
        for (int face = 0; face < 6; ++face) {
            Platform::ImageLevel level = Platform::MakeLevel(cube.format, side, side);
            for (std::uint32_t y = 0; y < side; ++y)
                for (std::uint32_t x = 0; x < side; ++x) {
                    // Texel centres mapped onto -1..1: with side 16, x = 0 gives -0.9375 and x =
                    // 15 gives 0.9375.
                    const double s = 2.0 * (x + 0.5) / side - 1.0, t = 2.0 * (y + 0.5) / side - 1.0;
                    const double dirs[6][3] = {{1, -t, -s}, {-1, -t, s}, {s, 1, t}, {s, -1, -t}, {s, -t, 1}, {-s, -t, -1}};
                    const double* d = dirs[face];
                    // The height of the texel's direction, from -1 straight down to 1 straight up.
                    // One component is always 1 or -1, so the length is never zero.
                    const double dy = d[1] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    // How far the colour has moved away from the horizon. Above, it rises quickly
                    // at first and reaches 1 at the zenith. Below, it reaches 1 already at dy =
                    // -1/3 and stays there.
                    const double k = dy >= 0.0 ? std::pow(dy, 0.6) : std::min(1.0, -dy * 3.0);
                    const Rgb to = dy >= 0.0 ? Rgb{64, 128, 214} : Rgb{168, 190, 214};
                    std::uint8_t* texel = &level.bytes[y * level.rowPitch + x * 4];
                    // At k = 0 the texel is the horizon colour (196, 222, 246), and at k = 1 it is
                    // the zenith or lower colour chosen above. kSineSwellProgram has the same end
                    // colours as constants: 196 / 255 is its 0.769 and 64 / 255 its 0.251.
                    texel[0] = std::uint8_t(246 + (to.b - 246) * k);
                    texel[1] = std::uint8_t(222 + (to.g - 222) * k);
                    texel[2] = std::uint8_t(196 + (to.r - 196) * k);
                    texel[3] = 255;
                }
            cube.levels.push_back(std::move(level));
        }
        // Written only once all six faces are in, since the cube is encoded as a whole.
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(Platform::WriteDds(cube, bytes), Platform::ImageResult::Ok);
        ASSERT_TRUE(loadingpictures::WriteBytes(m_log.Dir() / "MAN/Textures/Globe/CloudsCubeMap.dds", bytes));
    }

    // Puts an earlier program in place of the shipped one.
    void UseReferenceProgram(const char* program = kReferenceProgram) {
        const std::string text = program;
        // Twelve bytes of header, then the text padded with zeros to a multiple of 4. At least one
        // zero always follows the text: 5 characters take 8 bytes, and 8 characters take 12.
        std::vector<std::uint8_t> blob(12 + (text.size() + 4) / 4 * 4, 0);
        // The last word is the length of the text itself, without the padding.
        const std::uint32_t header[3] = {0x4C53475Au, 1u, std::uint32_t(text.size())};
        std::memcpy(blob.data(), header, sizeof header);
        std::memcpy(blob.data() + 12, text.data(), text.size());
        // Replaces the program file in the test's own directory, so the change lasts for the rest
        // of the test. A frame of the shipped program therefore has to be drawn before this call.
        ASSERT_TRUE(loadingpictures::WriteBytes(m_log.Dir() / "Shaders/GlobeWater_HLSL.pso", blob));
        ClearLoosePathCache();
    }

    void Drop() {
        // The globe goes first, because it holds pointers to the manager and the camera and draws
        // with the shared model.
        globe.reset();
        GetGlobeModel()->ReleaseModels();
        CMANGlobeTexturesManager::ReleaseInstance();
        // The shader classes keep state across globes. Resetting them is what lets the next Draw
        // use a program file that has been replaced in the meantime.
        CPixelShader::Reset();
        CVertexShader::Reset();
        CTexture::SetDevice(nullptr);
        T_PassSet::ForgetLastApplied();
    }

    // One frame of a globe of the pictures, from a camera looking down on it from the side of the
    // sun; its pixels without alpha. Empty when the tile meshes cannot be made.
    std::vector<DWORD> Draw(const SeaLandPictures& pictures) {
        CTexture::SetDevice(nullptr);
        // Returns before a camera or globe exists. An empty list is the callers' sign to skip the
        // test; a frame that was drawn is never empty.
        if (!GetGlobeModel()->SetModels(globemesh::BuildGlobe(6, globemesh::kModelRadius), nullptr)) return {};
        CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
        textures->SetColorCode(7, 3);
        // Territory 7 goes into every slot, so whichever tiles face the camera have its colours in
        // their palettes.
        for (int slot = 0; slot < C_Globe::kTiles; ++slot) textures->AddTerritoryToSlot(slot, 7);
        textures->SetFillColor(7, kFill);
        textures->SetBorderColor(7, kBorder);
        // The eye is about 26 units from the centre (14 up, 22 back), well inside the 0.25 to 100
        // depth range. The same numbers on each call keep two frames comparable pixel by pixel.
        const vector3<float> eye{0.0f, 14.0f, -22.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 1.0f, 0.25f, 100.0f);
        camera->Update();
        globe = std::make_unique<C_Globe>();
        globe->SetTexturesManager(textures);
        globe->SetTilePictures(&pictures);
        globe->SetCreateParts(false);
        globe->SetCamera(camera.get());
        globe->Init();
        globe->SetScale({0.05f, 0.05f, 0.05f});
        globe->SetPosition({0.0f, 0.0f, 0.0f});
        T_Ray ray{{0.0f, 0.0f, 1.0f}, eye};
        // Updated with zero elapsed time, so no animation step separates one Draw from the next.
        globe->Update(0.0f, ray);

        T_PassSet::ForgetLastApplied();
        EXPECT_TRUE(BeginFrame());
        camera->UpdateAndApply();
        globe->Render(0, nullptr);
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        // Leaves 0 for the black background, which is how the tests tell undrawn pixels from drawn
        // ones.
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        // The pixels are already copied out, so the scene can go. Each Draw thus starts from
        // nothing, and a second call shows whether the result depends on anything left over.
        Drop();
        return pixels;
    }

    std::unique_ptr<C_Camera> camera;
    std::unique_ptr<C_Globe> globe;
};

TEST_F(GlobeWaterPixel, LandAndTerritoryColoursStayExactlyAsTheyWere) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device";
    // With alpha 1 on every texel the mix of sea and land yields land alone, so whatever the two
    // programs do for water cannot reach the pixels.
    const SeaLandPictures land(true);
    const std::vector<DWORD> now = Draw(land);
    if (now.empty()) GTEST_SKIP() << "no tile meshes";
    // Comes after the first Draw, which needs the shipped program, and before the second, which
    // needs this one.
    UseReferenceProgram();
    const std::vector<DWORD> before = Draw(land);
    ASSERT_EQ(before.size(), now.size());
    int drawn = 0;
    for (DWORD p : now) drawn += p != 0;
    // At least a quarter of the 9216 pixels, 2304, must be covered. Without this, two black frames
    // would count as equal.
    EXPECT_GT(drawn, kSide * kSide / 4);
    // No tolerance here: one channel of one pixel off by 1 fails the test.
    EXPECT_EQ(now, before);
}

TEST_F(GlobeWaterPixel, SeaStaysCloseToTheEarlierWaterAndStillShowsTheSky) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device";
    const SeaLandPictures seaAndLand(false);
    const std::vector<DWORD> now = Draw(seaAndLand);
    if (now.empty()) GTEST_SKIP() << "no tile meshes";
    // The same frame again: the water is a function of the pose and the clock alone.
    EXPECT_EQ(Draw(seaAndLand), now);
    UseReferenceProgram();
    // The same pictures, camera and size as the frame in now, so index i is the same point of the
    // globe in both.
    const std::vector<DWORD> before = Draw(seaAndLand);
    ASSERT_EQ(before.size(), now.size());

    // Pixels the two programs colour differently are sea; the rest (land, fill, border) match.
    int drawn = 0, same = 0, sea = 0, blue = 0, border = 0;
    double difference = 0.0, largest = 0.0;
    Rgb meanNow{0, 0, 0}, meanBefore{0, 0, 0};
    for (std::size_t i = 0; i < now.size(); ++i) {
        // Background only when both frames are black there. A pixel that just one program colours
        // still counts as drawn, and as a difference.
        if (now[i] == 0 && before[i] == 0) continue;
        ++drawn;
        const Rgb a = Colour(now[i]), b = Colour(before[i]);
        // Compares the upper four bits of each channel, so a slightly blended border still counts:
        // 0xF8E42A matches 0xFFE020, both giving 0xF0E020.
        if ((now[i] & 0xF0F0F0) == (kBorder & 0xF0F0F0)) ++border;
        if (now[i] == before[i]) {
            ++same;
            continue;
        }
        ++sea;
        // The mean over the three channels: differences of 10, 4 and 1 give 5.
        const double d = (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b)) / 3.0;
        difference += d;
        largest = std::max(largest, d);
        // Running sums for now, over differing pixels only. They become means when divided by sea
        // further down.
        meanNow = {meanNow.r + a.r, meanNow.g + a.g, meanNow.b + a.b};
        meanBefore = {meanBefore.r + b.r, meanBefore.g + b.g, meanBefore.b + b.b};
        // Blue must exceed red and come to more than 0.8 of green, which leaves room for greenish
        // water: (40, 100, 90) counts, since 90 is above both 40 and 80.
        blue += a.b > a.r && a.b > a.g * 0.8;
    }
    ASSERT_GT(drawn, kSide * kSide / 4);
    // About half of what is drawn is sea, and the other half is exactly as it was.
    EXPECT_GT(sea, drawn / 4);
    // Both shares are checked, because a frame that is all sea or all land would satisfy the
    // colour limits without testing the other half.
    EXPECT_GT(same, drawn / 4);
    EXPECT_GT(border, 0);
    // Mean absolute difference per channel over the sea, and no pixel far off.
    difference /= sea;
    // The first limit bounds the average change, the second any single pixel, so a small glaring
    // spot cannot hide in a good mean. Had no pixel differed, the mean would be 0.0 / 0, which is
    // NaN, and this comparison would fail too.
    EXPECT_LT(difference, 14.0);
    EXPECT_LT(largest, 80.0);
    // The sea keeps its overall colour (mean within a few levels per channel) and stays blue.
    EXPECT_NEAR(meanNow.r / sea, meanBefore.r / sea, 10.0);
    // Signed means, unlike the absolute difference above: ripples that only moved cancel out here,
    // while an overall shift in colour does not.
    EXPECT_NEAR(meanNow.g / sea, meanBefore.g / sea, 10.0);
    EXPECT_NEAR(meanNow.b / sea, meanBefore.b / sea, 10.0);
    // More than nine in ten of the differing pixels must be blue by the rule in the loop.
    EXPECT_GT(blue, sea * 9 / 10);
    std::printf("sea pixels %d of %d, mean difference %.2f, largest %.1f, mean now (%.1f %.1f %.1f) before (%.1f %.1f %.1f)\n",
                sea, drawn, difference, largest, meanNow.r / sea, meanNow.g / sea, meanNow.b / sea, meanBefore.r / sea,
                meanBefore.g / sea, meanBefore.b / sea);
}

// The cheap swell and glint stay within a few levels of the sines and pow they replace: land and
// territory colours are exact, the sea's mean moves by under a level.
TEST_F(GlobeWaterPixel, ParabolicSwellAndSquaredGlintStayCloseToTheSinesAndPow) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device";
    const SeaLandPictures seaAndLand(false);
    const std::vector<DWORD> now = Draw(seaAndLand);
    if (now.empty()) GTEST_SKIP() << "no tile meshes";
    // This program differs from the default reference in working out the sky and the second ripple
    // itself, so the comparison is much closer and the limits below are far tighter.
    UseReferenceProgram(kSineSwellProgram);
    const std::vector<DWORD> before = Draw(seaAndLand);
    ASSERT_EQ(before.size(), now.size());
    int drawn = 0, changed = 0;
    double difference = 0.0, largest = 0.0;
    Rgb meanNow{0, 0, 0}, meanBefore{0, 0, 0};
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] == 0 && before[i] == 0) continue;
        ++drawn;
        const Rgb a = Colour(now[i]), b = Colour(before[i]);
        // Matching pixels are not skipped here. They add 0 to the difference, and their colours go
        // into the means too.
        const double d = (std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b)) / 3.0;
        changed += d > 0.0;
        difference += d;
        largest = std::max(largest, d);
        meanNow = {meanNow.r + a.r, meanNow.g + a.g, meanNow.b + a.b};
        meanBefore = {meanBefore.r + b.r, meanBefore.g + b.g, meanBefore.b + b.b};
    }
    // Also guards the divisions below, as drawn is above 2304 from here on.
    ASSERT_GT(drawn, kSide * kSide / 4);
    difference /= drawn;
    std::printf("changed %d of %d, mean difference %.2f, largest %.1f, mean now (%.1f %.1f %.1f) before (%.1f %.1f %.1f)\n",
                changed, drawn, difference, largest, meanNow.r / drawn, meanNow.g / drawn, meanNow.b / drawn,
                meanBefore.r / drawn, meanBefore.g / drawn, meanBefore.b / drawn);
    // Only sea pixels move (about half of what is drawn), by little on average and on any pixel.
    EXPECT_LT(changed, drawn * 3 / 4);
    // The average is over all drawn pixels, land included. With about half of them sea, a limit of
    // 1.0 here allows about 2 levels over the sea itself.
    EXPECT_LT(difference, 1.0);
    // The worst single pixel, against 80 in the comparison with the default reference.
    EXPECT_LT(largest, 12.0);
    // Land contributes equally to both means, so with half the pixels sea, 0.5 here corresponds to
    // about one level of shift in the sea's own mean.
    EXPECT_NEAR(meanNow.r / drawn, meanBefore.r / drawn, 0.5);
    EXPECT_NEAR(meanNow.g / drawn, meanBefore.g / drawn, 0.5);
    EXPECT_NEAR(meanNow.b / drawn, meanBefore.b / drawn, 0.5);
}

}  // namespace
