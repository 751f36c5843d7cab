// Precompiled program files whose header does not match their bytes: both loaders refuse them
// without reading past the file (the fuzz target runs the same paths under the address sanitizer).
#include <cstring>
#include <string>

#include "Engine/Render/ShaderProgramManager.h"
#include "ShaderTestSupport.h"

namespace {

using shadertest::ShaderTest;

std::string Blob(DWORD kind, DWORD textLength, const std::string& text) {
    const D3DXSHADER_BLOB_HEADER header{D3DXSHADER_BLOB_MAGIC, kind, textLength};
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    return bytes + text;
}

class ShaderBlobFileTest : public ShaderTest {
protected:
    void SetUp() override {
        ShaderTest::SetUp();
        CShaderProgramManager::DestroyInstance();
    }
    void TearDown() override {
        CShaderProgramManager::DestroyInstance();
        ShaderTest::TearDown();
    }
};

struct FileCase {
    const char* what;
    std::string bytes;
};

TEST_F(ShaderBlobFileTest, LyingBlobsAreRefusedByBothLoaders) {
    const FileCase cases[] = {
        {"text length far beyond the file", Blob(D3DXSHADER_KIND_VERTEX, 1000, "abcd")},
        {"text fills the file without its zero", Blob(D3DXSHADER_KIND_VERTEX, 4, "abcd")},
        {"text fills an odd-sized file without its zero", Blob(D3DXSHADER_KIND_VERTEX, 5, "abcde")},
        {"header only", Blob(D3DXSHADER_KIND_VERTEX, 0, "")},
    };
    int n = 0;
    for (const FileCase& c : cases) {
        // The registry takes names inside the shaders folder, the program loader game paths.
        const std::string file = "lie" + std::to_string(n++) + ".vso";
        const std::string name = PutShader(file, c.bytes);
        CShaderProgramManager* registry = CShaderProgramManager::GetInstancePtr();
        EXPECT_EQ(registry->LoadVertexProgram(file.c_str()), -1) << c.what;
        EXPECT_NE(registry->GetLastError().find("not a whole vertex program blob"), std::string::npos) << c.what;
        EXPECT_TRUE(LoadProgramCode(name.c_str(), "vs_2_0").empty()) << c.what;
    }
    EXPECT_NE(m_log.Text().find("Programa precompilado no valido"), std::string::npos);
}

TEST_F(ShaderBlobFileTest, AWholeBlobStillLoads) {
    ID3DXBuffer* code = nullptr;
    ASSERT_EQ(D3DXCompileShader(shadertest::kVertexText, UINT(std::strlen(shadertest::kVertexText)), nullptr, nullptr,
                                "main", "vs_2_0", 0, &code, nullptr, nullptr),
              D3D_OK);
    const std::string bytes(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
    code->Release();
    // The blob as compiled, and cut to just after the zero that ends its text.
    const std::string name = PutShader("whole.vso", bytes);
    D3DXSHADER_BLOB_HEADER header{};
    std::memcpy(&header, bytes.data(), sizeof header);
    const std::string cut = PutShader("cut.vso", bytes.substr(0, sizeof header + header.TextLength + 1));
    EXPECT_GE(CShaderProgramManager::GetInstancePtr()->LoadVertexProgram("whole.vso"), 0);
    EXPECT_GE(CShaderProgramManager::GetInstancePtr()->LoadVertexProgram("cut.vso"), 0);
    EXPECT_FALSE(LoadProgramCode(name.c_str(), "vs_2_0").empty());
    EXPECT_FALSE(LoadProgramCode(cut.c_str(), "vs_2_0").empty());
}

}  // namespace
