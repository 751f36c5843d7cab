// The per-pass materials of a loaded model: every mesh of an object tree gets its shadow-map,
// fog, lit and special-purpose materials in its slots, chosen by the model kind, the process-wide
// default-map mode, the object's name and the device's pixel-shader version.
#pragma once

#include <cstdint>

#include "Comun/RefPtr.h"

class CBaseObject;
class CTexture;
class CShader;
struct T_ShaderDesc;

// Material slots of a mesh, as the scene passes pick them.
enum : int {
    MESH_SLOT_SHADOWMAP = 0,      // shadow-map depth
    MESH_SLOT_PENUMBRA_FOG = 1,   // penumbra fog
    MESH_SLOT_LIT = 2,            // lit, normal-mapped when the mesh has tangents
    MESH_SLOT_LIT_PLAIN = 3,      // lit without normal map
    MESH_SLOT_VOLUME_LIGHT = 4,   // penumbra with volume light
    MESH_SLOT_PENUMBRA = 5,       // penumbra
    MESH_SLOT_UNLIT = 6,          // unlit texture without depth test
    MESH_SLOT_FOG_COLOR = 7,      // penumbra fog with colour and transparency
};

// Default-map mode bits: every normal (specular) map is the shared default one.
enum : std::uint8_t {
    DEFAULTMAP_NORMAL = 1,
    DEFAULTMAP_SPECULAR = 2,
};

// Gives every mesh below object (depth first, own meshes before the children) its slot materials.
// kind: the model kind (0 plain, 1 battle, 2 globe, 3 morph parts and factory objects, 5 and 6
// interface, 7 translucent globe layers, 8 globe coasts; others leave slots 2 and 3 alone).
// defaultMapMode: -1 keeps the process-wide mode, anything else replaces it first. custom, when
// given, is the lit material of slots 2 and 3 of every mesh. Always true.
bool SetupModelShaders(CBaseObject* object, int kind, int defaultMapMode, const T_ShaderDesc* custom);

std::uint8_t GetDefaultMapMode();

// The stage of a slot material that samples the mesh's colour map: the normal-mapped lit material
// samples its normal map first and the colour map last. diffuse is the mesh's first material's
// stage-0 texture; 0 when no stage holds it.
int DiffuseStage(const T_ShaderDesc& desc, const CTexture* diffuse);
// The material like material with texture where it sampled diffuse (shared by equal descriptions);
// an empty material comes back as it is.
TRefPtr<CShader> WithColourMap(const TRefPtr<CShader>& material, const CTexture* diffuse, CTexture* texture);
