// Where the interface's textures live and how they are fetched: the window texture folder, the
// interface texture pack selected for the load when nobody holds it, and the "Work In Progress"
// picture in place of a texture that cannot be loaded.
#pragma once

#include <string>

#include "Comun/RefPtr.h"

class CTexture;
class CShader;
class CPixelShader;

namespace uInterface {

inline constexpr const char* kWindowTextureFolder = "MAN\\Textures\\Interface\\Screen Interface\\Window\\";
inline constexpr const char* kWindowModelFolder = "MAN\\Models\\Interface\\Screen Interface\\Window\\";
inline constexpr int kWindowModelPack = 33;
inline constexpr int kWindowTexturePack = 36;

// The folder plus the name, with ".dds" appended when the name has no dot.
std::string WindowTexturePath(const std::string& name);
// The same, appending ".dds" unless the name contains ".dds" (the rule of the image setters).
std::string WindowTexturePathDds(const std::string& name);
// The texture of a full path (flags 8), null when it cannot be loaded.
TRefPtr<CTexture> LoadInterfaceTexture(const std::string& path);
// The same, falling back to "Work In Progress.dds" of the window folder.
TRefPtr<CTexture> LoadInterfaceTextureOrWip(const std::string& path);
// The shared one-stage material of the interface: the texture blended, clamped, set 0. The video
// item asks for colour operation 0 (select) and no pixel shader.
TRefPtr<CShader> MakeInterfaceMaterial(CTexture* texture, CPixelShader* pixelShader, int colorOp = 5);

}  // namespace uInterface
