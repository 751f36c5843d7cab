#include "Engine/Scene/ObjGlobe.h"

#include "Engine/Render/Shader.h"

C_ObjGlobe::C_ObjGlobe() = default;
C_ObjGlobe::~C_ObjGlobe() = default;

bool C_ObjGlobe::Load(CModelStream& stream, const char* textureFolder) {
    return ReadGlobe(stream, textureFolder, nullptr, true);
}
bool C_ObjGlobe::LoadAsChild(CModelStream& stream, const char* textureFolder, CDynamicObject* parent) {
    return ReadGlobe(stream, textureFolder, parent, false);
}
bool C_ObjGlobe::ReadGlobe(CModelStream&, const char*, CDynamicObject*, bool) { return false; }
std::unique_ptr<C_ObjGlobe> C_ObjGlobe::LoadFile(const char*, const char*) { return nullptr; }
std::unique_ptr<C_ObjGlobe> C_ObjGlobe::LoadFromBytes(const void*, std::size_t, const char*, const char*) {
    return nullptr;
}
bool C_ObjGlobe::SetTileMeshes(std::vector<TRefPtr<C_Mesh>>) { return false; }
C_Mesh* C_ObjGlobe::GetTileMesh(int tile) const { return GetMesh(static_cast<std::size_t>(tile)); }
bool C_ObjGlobe::GetTileBox(int, vector3<float>*, vector3<float>*) const { return false; }
bool C_ObjGlobe::SetTileMaterial(int, TRefPtr<CShader>) { return false; }
void C_ObjGlobe::RenderTiles(const std::uint8_t*, int, const TileCallback&) {}
bool C_ObjGlobe::IntersectRay(const T_Ray&, float, vector3<float>*) const { return false; }
void C_ObjGlobe::CacheTileGeometry() {}
