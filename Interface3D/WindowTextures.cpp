/*
 * Turns interface texture names into paths, loads them with the interface pack selected and wraps
 * a texture in a one-stage material.
 */
#include "Interface3D/WindowTextures.h"

#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/ModelPackScope.h"

namespace uInterface {

std::string WindowTexturePath(const std::string& name) {
    std::string path = kWindowTextureFolder;
    path += name;
    // Any dot counts, so "a.tga" stays as it is here, while WindowTexturePathDds makes it
    // "a.tga.dds".
    if (name.find('.') == std::string::npos) path += ".dds";
    return path;
}

std::string WindowTexturePathDds(const std::string& name) {
    std::string path = kWindowTextureFolder;
    path += name;
    if (name.find(".dds") == std::string::npos) path += ".dds";
    return path;
}

TRefPtr<CTexture> LoadInterfaceTexture(const std::string& path) {
    // Must stay a named local: the scope has to last until the texture has been fetched.
    const CModelPackScope pack(kWindowTexturePack, -1);
    return CTexture::GetTexture(path.c_str(), 8);
}

TRefPtr<CTexture> LoadInterfaceTextureOrWip(const std::string& path) {
    TRefPtr<CTexture> texture = LoadInterfaceTexture(path);
    // The result is still null when the substitute fails to load too.
    if (!texture) texture = LoadInterfaceTexture(std::string(kWindowTextureFolder) + "Work In Progress.dds");
    return texture;
}

TRefPtr<CShader> MakeInterfaceMaterial(CTexture* texture, CPixelShader* pixelShader, int colorOp) {
    T_ShaderDesc desc;
    T_ShaderStage stage;
    stage.colorSource = 1;
    stage.colorOp = colorOp;
    stage.alphaSource = 1;
    stage.addressMode = 1;
    stage.texCoordSet = 0;
    stage.texture = TRefPtr<CTexture>(texture);
    stage.pixelShader = TRefPtr<CPixelShader>(pixelShader);
    desc.AddStage(stage);
    return CShader::FindOrCreate(desc);
}

}  // namespace uInterface
