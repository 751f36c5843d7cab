// A picture put on a model piece of its own reaches every pass the piece is drawn with: the lit
// ones of the panels and the unlit one of the interface pass.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelShaders.h"
#include "Interface3D/Button3D.h"
#include "Interface3D/InterfaceTestSupport.h"

namespace {

class OwnTextureTest : public uitest::UITest {};

TEST_F(OwnTextureTest, EveryDrawnPassShowsThePictureAndTheSharedMaterialsStayAsTheyWere) {
    T_ShaderDesc desc;
    T_ShaderStage stage;
    stage.colorSource = 1;
    desc.AddStage(stage);
    const TRefPtr<CShader> plain = CShader::Create(desc);
    // One description is altered between the calls, so the three shaders differ only in colorOp;
    // the checks below can then tell which shader a slot's material came from.
    desc.stages[0].colorOp = 4;
    const TRefPtr<CShader> lit = CShader::Create(desc);
    desc.stages[0].colorOp = 2;
    const TRefPtr<CShader> unlit = CShader::Create(desc);
    auto piece = std::make_unique<CDynamicMeshObject>();
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetShader(plain);
    // Both lit slots hold the same shader, so the picture has to reach a material that is shared
    // within one mesh too.
    for (const int slot : {MESH_SLOT_LIT, MESH_SLOT_LIT_PLAIN}) mesh->SetShaderSlot(lit, slot);
    mesh->SetShaderSlot(unlit, MESH_SLOT_UNLIT);
    piece->AddMesh(mesh);

    TextureDesc picture;
    picture.width = picture.height = 4;
    picture.format = D3DFMT_X8R8G8B8;
    picture.pool = D3DPOOL_MANAGED;
    TRefPtr<CTexture> texture = CTexture::CreateTexture(picture, "own_picture");
    ASSERT_TRUE(texture);
    // The test keeps its own reference to the mesh, so the slots can be read after the call has
    // changed them through the piece.
    uInterface::PutOwnTextureOn(piece.get(), texture.Get());

    EXPECT_EQ(mesh->GetShader()->GetDesc().stages[0].texture.Get(), texture.Get());
    for (const int slot : {MESH_SLOT_LIT, MESH_SLOT_LIT_PLAIN, MESH_SLOT_UNLIT})
        EXPECT_EQ(mesh->GetShaderSlot(slot)->GetDesc().stages[0].texture.Get(), texture.Get()) << slot;
    // Only the texture may change: the unlit pass must keep its colorOp of 2.
    EXPECT_EQ(mesh->GetShaderSlot(MESH_SLOT_UNLIT)->GetDesc().stages[0].colorOp, 2);
    // The three original shaders still have no texture, which shows that the slots were given
    // other shaders instead of having the shared ones edited. Other pieces using those materials
    // would otherwise show this picture.
    for (const TRefPtr<CShader>& shared : {plain, lit, unlit}) EXPECT_EQ(shared->GetDesc().stages[0].texture.Get(), nullptr);
}

}  // namespace
