// Vertex and pixel programs on the OpenGL device (Mesa, no display): creation from code blobs,
// the driver's messages, drawing with constants, samplers and the fixed-function halves, and the
// game's own programs.
#include "Platform/D3D9/D3DX.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GL/GLCallCounter.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "GLTestSupport.h"

#include <gtest/gtest.h>


#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Compiles program text or loads shipped blobs, binds the programs to a Direct3D 9 device, draws,
// and compares the pixels read back with ARGB values. The fixture turns text into code words,
// creates programs from them and keeps their references until teardown, while the tests set device
// state, clear, draw and read. Constants and links take effect at a draw, so values must be set
// before the draw whose pixels are checked. Some tests look at results, log text or the count of
// GL calls instead of pixels. kSize is the side of the square target and also the row length used
// to index its pixels.
constexpr UINT kSize = 64;

using gltest::kRhwFvf;
using gltest::kXyzFvf;
using gltest::RhwVertex;
using gltest::XyzVertex;

// Takes over the caller's reference: the bytes are copied out first and the buffer is then
// released, so it must not be used afterwards. The size is rounded up to whole words, and value
// initialisation leaves the spare bytes zero; 10 bytes, for example, become 3 words with 2 zero
// bytes at the end.
std::vector<DWORD> Code(ID3DXBuffer* buffer)
{
    std::vector<DWORD> code((buffer->GetBufferSize() + 3) / 4);
    std::memcpy(code.data(), buffer->GetBufferPointer(), buffer->GetBufferSize());
    buffer->Release();
    return code;
}

// GoogleTest builds a new fixture object for each test, so owned_ starts empty every time. Tests
// get programs through Vertex and Pixel and leave their release to TearDown; textures, buffers,
// declarations, state blocks and constant tables are released by the test itself.
class GLShaderTest : public gltest::DeviceTest {
protected:
    GLShaderTest() : DeviceTest(kSize, true) {}

    // The programs go first, before the base class does its own teardown, because they were
    // created from the device that the base class provides.
    void TearDown() override
    {
        for (IUnknown* o : owned_) o->Release();
        DeviceTest::TearDown();
    }

    // Compiles text with an entry and profile; the constant table goes to table when asked for.
    std::vector<DWORD> Compile(const std::string& text, const char* entry, const char* profile,
                               ID3DXConstantTable** table = nullptr)
    {
        // Both pointers start as null because either may stay unset: errors is read only if it was
        // filled, and a null shader becomes an empty vector at the end. A failed compile is
        // recorded here without stopping the test, so callers go on to check what they got.
        ID3DXBuffer* shader = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr = D3DXCompileShader(text.c_str(), UINT(text.size()), nullptr, nullptr, entry, profile, 0,
                                             &shader, &errors, table);
        EXPECT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        if (errors) errors->Release();
        // Code releases the shader buffer, so only the copied words outlive this call. When a
        // constant table was asked for, its reference belongs to the caller.
        return shader ? Code(shader) : std::vector<DWORD>{};
    }
    // The returned pointer is borrowed: owned_ keeps the one reference, so a test must not release
    // it. A failed creation is recorded as a test failure and yields null, which callers assert on
    // before drawing.
    IDirect3DVertexShader9* Vertex(const std::vector<DWORD>& code)
    {
        IDirect3DVertexShader9* shader = nullptr;
        EXPECT_EQ(device_->CreateVertexShader(code.data(), &shader), D3D_OK);
        if (shader) owned_.push_back(shader);
        return shader;
    }
    // Follows the same ownership rule as Vertex. Tests that expect creation to fail call the
    // device directly instead, since this helper counts any result but D3D_OK as a failure.
    IDirect3DPixelShader9* Pixel(const std::vector<DWORD>& code)
    {
        IDirect3DPixelShader9* shader = nullptr;
        EXPECT_EQ(device_->CreatePixelShader(code.data(), &shader), D3D_OK);
        if (shader) owned_.push_back(shader);
        return shader;
    }

    // Each call reads the target again, so a vector kept from an earlier call does not see later
    // draws. Width and height are dropped because At relies on the target being kSize wide.
    std::vector<DWORD> Pixels()
    {
        std::vector<DWORD> pixels;
        UINT w = 0, h = 0;
        EXPECT_EQ(gltest::ReadBack(device_, pixels, w, h), D3D_OK);
        return pixels;
    }
    // Pixels are stored row by row from the top: (10, 10) is element 10 * 64 + 10 = 650.
    // Coordinates are not checked, so x and y must stay below kSize.
    DWORD At(const std::vector<DWORD>& p, UINT x, UINT y) { return p[y * kSize + x]; }

    // Covers the whole target with pre-transformed vertices, so no vertex program or matrix is
    // involved and a test can look at the pixel half alone. The vertex format stays set
    // afterwards. A failed ASSERT here leaves only this helper, not the calling test.
    void ScreenQuad(D3DCOLOR color = 0xFFFFFFFF)
    {
        const float s = float(kSize);
        RhwVertex v[4];
        gltest::RhwQuad(v, 0, 0, s, s, 0.5f, color);
        ASSERT_EQ(device_->SetFVF(kRhwFvf), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(RhwVertex)), D3D_OK);
    }
    // The unit square (0..1, 0..1) in object space.
    HRESULT UnitSquare(D3DCOLOR color)
    {
        // Where the square lands is up to the vertex program or transform in force. The draw
        // result is returned rather than asserted, so that callers can check it in their own
        // context, as the pair loop does when a draw links two programs.
        const XyzVertex v[4] = {{0, 0, 0.5f, color}, {1, 0, 0.5f, color}, {0, 1, 0.5f, color}, {1, 1, 0.5f, color}};
        device_->SetFVF(kXyzFvf);
        return device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(XyzVertex));
    }
    // Resets depth to 1.0 along with the colour, so geometry at depth 0.5 lies in front of the
    // cleared value. Tests that redraw over earlier output on purpose leave this call out.
    void Clear(D3DCOLOR color = 0xFF000000)
    {
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0), D3D_OK);
    }

    // One reference for each program that Vertex or Pixel created, as plain pointers that TearDown
    // releases. Device getters add a reference of their own, which the test must release
    // separately.
    std::vector<IUnknown*> owned_;
};

// The register comment is part of what the tests rely on: it ties Colour to c3, which tests write
// by number as well as by name. The entry is called mainPS, not main, so the name passed to
// Compile has to match it.
const char kConstantColour[] =
    "#version 330 core\n"
    "uniform vec4 Colour;  // register(c3)\n"
    "out vec4 colour;\n"
    "void mainPS() { colour = Colour; }\n";

// Writes the colour by two routes, first by name through the constant table and then straight to
// register 3. Both must end in the same uniform, which shows that the table and the register
// comment agree.
TEST_F(GLShaderTest, PixelProgramDrawsItsConstantColour)
{
    ID3DXConstantTable* table = nullptr;
    IDirect3DPixelShader9* ps = Pixel(Compile(kConstantColour, "mainPS", "ps_2_0", &table));
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(table, nullptr);
    Clear();
    ASSERT_EQ(device_->SetPixelShader(ps), D3D_OK);
    // 128/255 is chosen because it converts to exactly 0x80 in an 8-bit channel. The comparison
    // with 0xFFFF8000 can then be exact, where 0.5 would give 127.5 and could round either way.
    const float colour[4] = {1.0f, 128.0f / 255.0f, 0.0f, 1.0f};
    ASSERT_EQ(table->SetVector(device_, "Colour", colour), D3D_OK);
    ScreenQuad();
    std::vector<DWORD> p = Pixels();
    // Opposite corners are read so that a quad that misses an edge of the target shows up as the
    // clear colour.
    EXPECT_EQ(At(p, 0, 0), 0xFFFF8000u);
    EXPECT_EQ(At(p, kSize - 1, kSize - 1), 0xFFFF8000u);
    // A new value reaches the program at the next draw.
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_EQ(device_->SetPixelShaderConstantF(3, blue, 1), D3D_OK);
    ScreenQuad();
    EXPECT_EQ(At(Pixels(), 10, 10), 0xFF0000FFu);
    // Without the program the fixed-function pipeline draws again.
    ASSERT_EQ(device_->SetPixelShader(nullptr), D3D_OK);
    ScreenQuad(0xFF00FF00);
    EXPECT_EQ(At(Pixels(), 10, 10), 0xFF00FF00u);
    table->Release();
}

TEST_F(GLShaderTest, PixelProgramSamplesTheTextureOnS0)
{
    // Image is tied to stage 0 by its register comment, and vTex0 is the texture coordinate that
    // the fixed-function vertex half passes on. The program declares no varying of its own, so its
    // input name must match that half.
    const char text[] =
        "#version 330 core\n"
        "uniform sampler2D Image;  // register(s0)\n"
        "in vec4 vTex0;\n"
        "out vec4 colour;\n"
        "void main() { colour = texture(Image, vTex0.xy); }\n";
    IDirect3DPixelShader9* ps = Pixel(Compile(text, "main", "ps_2_0"));
    ASSERT_NE(ps, nullptr);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Four different colours, one for each texel, make a swapped row, a swapped column or
    // exchanged red and blue visible in the corner checks.
    const DWORD top[2] = {0xFFFF0000, 0xFF00FF00}, bottom[2] = {0xFF0000FF, 0xFFFFFFFF};
    std::memcpy(locked.pBits, top, 8);
    // The second row starts Pitch bytes after the first, and Pitch may be larger than the 8 bytes
    // of two texels. Each row is therefore copied on its own.
    std::memcpy(static_cast<char*>(locked.pBits) + locked.Pitch, bottom, 8);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    Clear();
    device_->SetTexture(0, texture);
    // Stage 0's colour operation is off: the program samples s0 all the same.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
    ASSERT_EQ(device_->SetPixelShader(ps), D3D_OK);
    ScreenQuad();
    std::vector<DWORD> p = Pixels();
    // Each texel covers a 32 x 32 block of the target, so pixel 0 falls in the first texel and
    // pixel 63 in the second. Row 0 of the texture has to appear at the top of the screen.
    EXPECT_EQ(At(p, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(p, kSize - 1, 0), 0xFF00FF00u);
    EXPECT_EQ(At(p, 0, kSize - 1), 0xFF0000FFu);
    EXPECT_EQ(At(p, kSize - 1, kSize - 1), 0xFFFFFFFFu);
    // The stage is cleared before the test gives up its own reference, so the texture is no longer
    // bound when it is released.
    device_->SetTexture(0, nullptr);
    texture->Release();
}

// The position stands on the left of the matrix, so each result component is the dot product of
// the position with one GLSL column, which is one register. Register n must therefore hold column
// n of the Direct3D row-vector matrix, and raw uploads have to be transposed. vDiffuse is the name
// under which the fixed-function pixel half receives the colour.
const char kTransform[] =
    "#version 330 core\n"
    "uniform mat4 Transform;  // register(c0)\n"
    "in vec4 aPosition;\n"
    "in vec4 aColor0;\n"
    "out vec4 vDiffuse;\n"
    "void mainVS()\n"
    "{\n"
    "    gl_Position = vec4(aPosition.xyz, 1.0) * Transform;\n"
    "    vDiffuse = aColor0;\n"
    "}\n";

// Row-vector matrix taking the unit square to Direct3D clip x -1..0, y -1..0: the bottom-left
// quarter of the screen.
constexpr float kToBottomLeft[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};

TEST_F(GLShaderTest, VertexProgramTransformsByItsConstantsWithTheFixedFunctionPixelStage)
{
    ID3DXConstantTable* table = nullptr;
    IDirect3DVertexShader9* vs = Vertex(Compile(kTransform, "mainVS", "vs_2_0", &table));
    ASSERT_NE(vs, nullptr);
    Clear();
    ASSERT_EQ(device_->SetVertexShader(vs), D3D_OK);
    // SetMatrix takes the row-vector matrix as it stands and does the transposing, unlike the raw
    // register writes in the next test. With this matrix (0, 0) goes to clip (-1, -1) and (1, 1)
    // goes to (0, 0).
    ASSERT_EQ(table->SetMatrix(device_, "Transform", kToBottomLeft), D3D_OK);
    // Argument 2 of stage 0 is by default the vertex colour, so the fixed-function pixel half
    // shows the program's vDiffuse unchanged, with no texture bound.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    ASSERT_EQ(UnitSquare(0xFF00FF00), D3D_OK);
    std::vector<DWORD> p = Pixels();
    // The square should cover x 0 to 31 and y 32 to 63. The first two points, (2, 61) and (30,
    // 34), lie inside near opposite corners, and the last two lie in quarters it must not touch.
    // Together they catch a wrong offset, scale or vertical flip.
    EXPECT_EQ(At(p, 2, kSize - 3), 0xFF00FF00u);              // bottom left
    EXPECT_EQ(At(p, kSize / 2 - 2, kSize / 2 + 2), 0xFF00FF00u);
    EXPECT_EQ(At(p, 2, 2), 0xFF000000u);                      // top left
    EXPECT_EQ(At(p, kSize - 3, kSize - 3), 0xFF000000u);      // bottom right
    table->Release();
}

TEST_F(GLShaderTest, VertexAndPixelProgramsDrawTogetherThroughTheirOwnVaryings)
{
    // vPlace is a varying that only these two programs share, so the pair must be linked directly,
    // without the names used by the fixed-function halves.
    const char vsText[] =
        "#version 330 core\n"
        "uniform mat4 Transform;  // register(c0)\n"
        "in vec4 aPosition;\n"
        "out vec2 vPlace;\n"
        "void main() { gl_Position = vec4(aPosition.xyz, 1.0) * Transform; vPlace = aPosition.xy; }\n";
    const char psText[] =
        "#version 330 core\n"
        "uniform vec4 Left;   // register(c0)\n"
        "uniform vec4 Right;  // register(c1)\n"
        "in vec2 vPlace;\n"
        "out vec4 colour;\n"
        "void main() { colour = vPlace.x < 0.5 ? Left : Right; }\n";
    IDirect3DVertexShader9* vs = Vertex(Compile(vsText, "main", "vs_2_0"));
    IDirect3DPixelShader9* ps = Pixel(Compile(psText, "main", "ps_2_0"));
    ASSERT_TRUE(vs && ps);
    // The whole screen: x' = 2x - 1, y' = 2y - 1.
    const float full[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    float columns[16];
    // The element at row r, column c moves to register c, component r. The offset -1 in full[12]
    // ends up in columns[3], which is c0.w, so x' is the dot product of (x, y, z, 1) with (2, 0,
    // 0, -1), or 2x - 1.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) columns[c * 4 + r] = full[r * 4 + c];  // as the engine uploads: transposed
    ASSERT_EQ(device_->SetVertexShaderConstantF(0, columns, 4), D3D_OK);
    // The eight floats fill c0 with red and c1 with blue. Pixel constants are a separate set from
    // vertex constants, so this write to register 0 must not disturb the matrix uploaded to vertex
    // register 0 just before.
    const float sides[8] = {1, 0, 0, 1, 0, 0, 1, 1};
    ASSERT_EQ(device_->SetPixelShaderConstantF(0, sides, 2), D3D_OK);
    Clear();
    device_->SetVertexShader(vs);
    device_->SetPixelShader(ps);
    ASSERT_EQ(UnitSquare(0xFFFFFFFF), D3D_OK);
    std::vector<DWORD> p = Pixels();
    EXPECT_EQ(At(p, 3, 30), 0xFFFF0000u);
    EXPECT_EQ(At(p, kSize - 4, 30), 0xFF0000FFu);
    // The getters give back what the device holds.
    IDirect3DVertexShader9* current = nullptr;
    ASSERT_EQ(device_->GetVertexShader(&current), D3D_OK);
    EXPECT_EQ(current, vs);
    // The getter added a reference of its own. Releasing it here leaves the one in owned_ for
    // TearDown.
    current->Release();
}

TEST_F(GLShaderTest, AlphaTestAppliesToThePixelProgramsOutput)
{
    IDirect3DPixelShader9* ps = Pixel(Compile(kConstantColour, "mainPS", "ps_2_0"));
    ASSERT_NE(ps, nullptr);
    // Alpha 64 lies below the reference 0x80, which is 128. GREATER therefore rejects the pixel
    // and LESS passes it, while NEVER and ALWAYS ignore the values.
    const float translucent[4] = {0.0f, 1.0f, 0.0f, 64.0f / 255.0f};
    device_->SetPixelShaderConstantF(3, translucent, 1);
    device_->SetPixelShader(ps);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
    // Pairs a compare function with whether the quad should show. Taking GREATER first and LESS
    // second proves that the comparison has the program's alpha on the left and the reference on
    // the right.
    struct Case {
        DWORD func;
        bool drawn;
    };
    for (const Case& c : {Case{D3DCMP_GREATER, false}, Case{D3DCMP_LESS, true}, Case{D3DCMP_NEVER, false},
                          Case{D3DCMP_ALWAYS, true}}) {
        SCOPED_TRACE(c.func);
        Clear();
        device_->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        ScreenQuad();
        // A rejected quad leaves the black of the clear. Expected pixels carry alpha 0xFF although
        // the program outputs 64/255, so the result of the test is seen in the green channel.
        EXPECT_EQ(At(Pixels(), 20, 20), c.drawn ? 0xFF00FF00u : 0xFF000000u);
    }
}

TEST_F(GLShaderTest, BlobsThatAreNoProgramsAreRefused)
{
    std::vector<DWORD> good = Compile(kConstantColour, "mainPS", "ps_2_0");
    ASSERT_FALSE(good.empty());
    // The names describe the header's claim, not the text: longer has a header that promises 100
    // bytes too many, so its message says that the text is shorter than the header says, and
    // shorter gives the opposite message. The copies leave good intact for the wrong-stage check
    // further down.
    std::vector<DWORD> longer = good, shorter = good, badMagic = good;
    reinterpret_cast<D3DXSHADER_BLOB_HEADER*>(longer.data())->TextLength += 100;
    reinterpret_cast<D3DXSHADER_BLOB_HEADER*>(shorter.data())->TextLength -= 10;
    badMagic[0] = 0xFFFF0200u;
    // A blob of bare Direct3D byte code: the first word equals D3DPS_VERSION(2, 0) and the second
    // is the end token. It carries no program text, so this device has nothing to compile.
    const DWORD tokens[] = {0xFFFF0200u, 0x0000FFFFu};
    // Refusals are reported on stderr, so the capture has to start before the first creation call.
    // It runs until GetCapturedStderr, which returns the messages of all the attempts together.
    testing::internal::CaptureStderr();
    const DWORD* codes[] = {longer.data(), shorter.data(), badMagic.data(), tokens, nullptr};
    for (const DWORD* code : codes) {
        // The pointer starts as a non-null dummy, so the null check below proves that a failed
        // creation clears the output. Starting from null would pass even if the call never touched
        // it.
        IDirect3DPixelShader9* ps = reinterpret_cast<IDirect3DPixelShader9*>(1);
        EXPECT_EQ(device_->CreatePixelShader(code, &ps), D3DERR_INVALIDCALL);
        EXPECT_EQ(ps, nullptr);
    }
    // A pixel blob is no vertex program.
    IDirect3DVertexShader9* vs = nullptr;
    // The blob itself is valid and would make a pixel program; only the stage is wrong. This shows
    // that creation checks the kind of program and not just the header's lengths.
    EXPECT_EQ(device_->CreateVertexShader(good.data(), &vs), D3DERR_INVALIDCALL);
    EXPECT_EQ(vs, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("pixel program refused: program text is shorter than its header says"), std::string::npos) << log;
    EXPECT_NE(log.find("pixel program refused: program text is longer than its header says"), std::string::npos);
    EXPECT_NE(log.find("vertex program refused: a pixel program where a vertex program is expected"), std::string::npos);
}

TEST_F(GLShaderTest, GlslErrorFailsCreationWithTheDriversMessage)
{
    // Passes the structural checks; the driver finds the type error on line 5.
    const char text[] =
        "#version 330 core\n"
        "out vec4 colour;\n"
        "void main()\n"
        "{\n"
        "    colour = vec3(1.0);\n"
        "}\n";
    // Compile expects D3D_OK even for this text, so the type error is not found at this step. It
    // comes out only when the device hands the text to the driver at creation.
    std::vector<DWORD> code = Compile(text, "main", "ps_2_0");
    ASSERT_FALSE(code.empty());
    // The capture starts after the compile, so the log holds only what creation writes.
    testing::internal::CaptureStderr();
    IDirect3DPixelShader9* ps = nullptr;
    EXPECT_EQ(device_->CreatePixelShader(code.data(), &ps), D3DERR_INVALIDCALL);
    EXPECT_EQ(ps, nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("pixel program failed to compile"), std::string::npos) << log;
    // The driver's own text, with the line of the file.
    EXPECT_NE(log.find("0:5("), std::string::npos) << log;
    EXPECT_NE(log.find("error"), std::string::npos) << log;
}

TEST_F(GLShaderTest, ProgramsAreDeviceStateInStateBlocksAndCapsSayTwoZero)
{
    D3DCAPS9 caps{};
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_EQ(caps.VertexShaderVersion, D3DVS_VERSION(2, 0));
    EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(2, 0));
    // 256 registers means that c255 is the last one, the same limit that the constant range test
    // probes.
    EXPECT_EQ(caps.MaxVertexShaderConst, 256u);

    IDirect3DPixelShader9* ps = Pixel(Compile(kConstantColour, "mainPS", "ps_2_0"));
    ASSERT_NE(ps, nullptr);
    const float red[4] = {1, 0, 0, 1};
    // Red is written before recording starts, so it goes to the device and not into the block. The
    // later draw in red therefore also shows that applying the block brings in the program and
    // leaves c3 alone.
    device_->SetPixelShaderConstantF(3, red, 1);
    // Between BeginStateBlock and EndStateBlock, setters are recorded instead of taking effect.
    // That is why GetPixelShader still returns null after the recording ends, and returns the
    // program only after Apply.
    ASSERT_EQ(device_->BeginStateBlock(), D3D_OK);
    device_->SetPixelShader(ps);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device_->EndStateBlock(&block), D3D_OK);
    IDirect3DPixelShader9* current = nullptr;
    device_->GetPixelShader(&current);
    EXPECT_EQ(current, nullptr);  // recorded, not applied
    ASSERT_EQ(block->Apply(), D3D_OK);
    device_->GetPixelShader(&current);
    EXPECT_EQ(current, ps);
    // Released only if set, because the expectation above does not stop the test when the getter
    // returned null.
    if (current) current->Release();
    Clear();
    ScreenQuad();
    EXPECT_EQ(At(Pixels(), 5, 5), 0xFFFF0000u);
    block->Release();
    device_->SetPixelShader(nullptr);
}

// The game's programs ------------------------------------------------------------------------

std::vector<DWORD> ReadCode(const fs::path& path)
{
    // A file that can't be opened is not reported here: the string stays empty and the result is a
    // single zero word.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Rounds up to whole words and adds one more, so the file's bytes are always followed by at
    // least four zero bytes. A file of 10 bytes gives 4 words: 3 that hold the data and 1 that is
    // all zero.
    std::vector<DWORD> code((bytes.size() + 3) / 4 + 1, 0);
    std::memcpy(code.data(), bytes.data(), bytes.size());
    return code;
}

// Every program shipped in the shaders folder: precompiled blobs (.vso/.pso) are created as they
// are, text programs (.vsh/.psh) compiled with their entry; each is linked in the pairs it is
// drawn in ("" for the fixed-function half) and draws.
TEST_F(GLShaderTest, EveryShippedProgramCompilesAndLinks)
{
    const fs::path folder = fs::path(ZRHAB_SOURCE_DIR) / "data" / "KorvexSys" / "Shaders";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    // Names are keys into the map made: a file name, or "file:entry" for files that hold several
    // entries. An empty string stands for no program, which leaves that half to the fixed-function
    // pipeline.
    struct Pair {
        const char* vertex;
        const char* pixel;
    };
    // Each program made from the folder must occur here at least once, or the last loop of the
    // test fails. Adding a shader file or an entry therefore also means adding a pair for it. A
    // name that matches no program stops the test when its pair is reached.
    const Pair pairs[] = {
        {"ShadowMap.vso", "ShadowMap.pso"},
        {"ShadowMap_vb.vso", "ShadowMap.pso"},
        {"Standar_ivb.vso", ""},
        {"DiffuseBlinn_NMAP_HLSL.vso", "DiffuseBlinn_NMAP_HLSL.pso"},
        {"DiffuseBlinn_NP_vb.vso", "DiffuseBlinn_NMAP_HLSL.pso"},
        {"DiffuseBlinn_morph_NMAP_HLSL.vso", "DiffuseBlinn_NMAP_HLSL.pso"},
        {"DiffuseBlinn_NMAP_HLSL.vso", "DiffuseBlinn_NP.pso"},
        {"DiffuseBlinn_NP_vb.vso", "DiffuseBlinn_NP.pso"},
        {"DiffuseBlinn_NMAP_HLSL.vso", "DiffuseBlinn_NMAP_RTSInterface_HLSL.pso"},
        {"DiffuseBlinn_NP_vb.vso", "DiffuseBlinn_NMAP_RTSInterface_HLSL.pso"},
        {"Interface2D.vso", "Interface2D.pso"},
        {"Interface2D.vso", ""},
        {"", "Interface2D.pso"},
        {"Skybox.vso", "Skybox.pso"},
        {"Skybox.vso", "SkyboxHDR.pso"},
        {"", "Skybox.pso"},
        {"", "SimpleTexture.pso"},
        {"", "SimpleTextureBloom.pso"},
        {"", "HBlur.pso"},
        {"", "VBlur.pso"},
        {"", "SimpleTextureGrow.pso"},
        {"", "SimpleTextureSaturation.pso"},
        {"", "Ambient.pso"},
        {"Particle.vso", "Particle.pso"},
        {"", "Particle.pso"},
        {"", "blank.pso"},
        {"DiffuseBlinn_NMAP_HLSL.vso", "blank.pso"},
        {"ShootTrace.vsh", "ShootTrace.psh"},
        {"lwEffectParticle_billboard_4t.vsh", "lwEffectParticle_billboard_4t.psh"},
        {"lwEffectParticle_billboard_4t.vsh", "lwEffectParticle_billboard_wire_4t.psh"},
        {"ShadowMap_Alpha.vso", "ShadowMap_Alpha.pso"},
        {"PenumbraFog.vso", "PenumbraFog.pso"},
        {"PenumbraFog.vso", "PenumbraFog_wColorAndTransp.pso"},
        {"PenumbraFog.vso", "PenumbraFog_wColorAndTransp2.pso"},
        {"Penumbra.vso", "Penumbra.pso"},
        {"Penumbra.vso", "VolumeLight.pso"},
        {"PenumbraFog_vb.vso", "PenumbraFog.pso"},
        {"SMSS_Diffuse_fog.vso", "SMSS_Diffuse_fog.pso"},
        {"SMSS_Blinn_fog.vso", "SMSS_Blinn_fog.pso"},
        {"SMSS_Blinn_fog.vso", "SMSS_Blinn_fog_RTSInterface.pso"},
        {"SMSS_Blinn_fog.vso", "DiffuseBlinn_NMAP_RTSInterface_HLSL.pso"},
        {"WaterHQ.vso", "WaterHQ.pso"},
        {"WaterHQ.vso", "blank.pso"},
        {"WaterSpecHQ.vso", "WaterSpecHQ.pso"},
        {"WaterSubHQ.vso", "WaterSubHQ.pso"},
        {"lwRain.vsh", "lwRain.psh"},
        {"lwSnow.vsh", "lwSnow.psh"},
        {"CloudShader1.vso", "CloudShader1.pso"},
        {"CloudShader1.vso", "CloudShader2.pso"},
        {"CloudShader1.vso", "CloudShader3.pso"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_NoLight"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_Light"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_LightDetail"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_LightDetail_NEAR"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_LightDetail_MID"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_LightDetail_FAR"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_LightDetail_MINIMAP"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_Light_NEAR"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_Light_MID"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_Light_FAR"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_Wire"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_ShadowMap"},
        {"DynamicTerrain.vsh:TerrainVS", "DynamicTerrain.vsh:TerrainPS_Light_SUBWATER"},
        {"DynamicTerrain.vsh:TerrainLandScapeVS", "DynamicTerrain.vsh:TerrainPS_NoLight"},
        {"DynamicTerrain.vsh:TerrainLandScapeVS", "DynamicTerrain.vsh:TerrainPS_Light_LandScape"},
        {"DynamicTerrain.vsh:TerrainLandScapeVS", "DynamicTerrain.vsh:TerrainPS_LightDetail"},
        {"DynamicTerrain.vsh:TerrainLandScapeVS", "DynamicTerrain.vsh:TerrainPS_Wire"},
        {"DynamicTerrain.vsh:TerrainLandScapeVS", "DynamicTerrain.vsh:TerrainPS_ShadowMap"},
        {"DynamicTerrain.vsh:TerrainLandScapeVS", "DynamicTerrain.vsh:TerrainPS_Light_SUBWATER"},
        {"TerrainSnippet.vsh:SnippetVS", "TerrainSnippet.vsh:SnippetPS"},
        {"TerrainGrass.vsh:MainVSDirectional", "TerrainGrass.vsh:MainPS"},
        {"ApplyPathTexture.vsh:mainVS", "ApplyPathTexture.vsh:mainPS"},
        {"ApplyPathTexture.vsh:mainVSIDTexturaDetalle", "ApplyPathTexture.vsh:mainPSIDTexturaDetalle"},
        {"ApplyPathTexture.vsh:mainVSIDTexturaDetalle", "ApplyPathTexture.vsh:mainPSBlendingIDTexturaDetalle"},
    };
    // Text files that hold several entries, each compiled on its own ("file:entry"); the others
    // hold mainVS or mainPS.
    struct Entries {
        // Compared with the bare file name, extension included.
        const char* file;
        std::vector<const char*> vertex, pixel;
    };
    // A text file that is not listed here is compiled once, with mainVS or mainPS chosen by its
    // extension. A listed file is compiled once for each entry, and each of those results needs a
    // pair of its own under the key "file:entry".
    const Entries entries[] = {
        {"DynamicTerrain.vsh",
         {"TerrainVS", "TerrainLandScapeVS"},
         {"TerrainPS_NoLight", "TerrainPS_Light", "TerrainPS_LightDetail", "TerrainPS_LightDetail_NEAR",
          "TerrainPS_LightDetail_MID", "TerrainPS_LightDetail_FAR", "TerrainPS_LightDetail_MINIMAP",
          "TerrainPS_Light_NEAR", "TerrainPS_Light_MID", "TerrainPS_Light_FAR", "TerrainPS_Wire",
          "TerrainPS_ShadowMap", "TerrainPS_Light_SUBWATER", "TerrainPS_Light_LandScape"}},
        {"TerrainSnippet.vsh", {"SnippetVS"}, {"SnippetPS"}},
        {"TerrainGrass.vsh", {"MainVSDirectional"}, {"MainPS"}},
        {"ApplyPathTexture.vsh",
         {"mainVS", "mainVSIDTexturaDetalle"},
         {"mainPS", "mainPSIDTexturaDetalle", "mainPSBlendingIDTexturaDetalle"}},
    };
    // Holds borrowed pointers, since the references are in owned_. Both stages share one map
    // through their common base IUnknown, so the stage is known from the key and not from the
    // stored type.
    std::map<std::string, IUnknown*> made;
    // The order in which a directory is walked is unspecified, so all programs are made first and
    // looked up by name afterwards.
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        const std::string ext = e.path().extension().string();
        SCOPED_TRACE(name);
        if (ext == ".vso" || ext == ".pso") {
            const std::vector<DWORD> code = ReadCode(e.path());
            ID3DXConstantTable* table = nullptr;
            // A shipped blob must also carry a constant table that can be read back, because that
            // is how callers set its constants by name. The table is only tested for being there
            // and is released at once.
            EXPECT_EQ(D3DXGetShaderConstantTable(code.data(), &table), D3D_OK);
            if (table) table->Release();
            // The cast on the first branch gives both branches the common type IUnknown*. Without
            // it the conditional would mix two unrelated interface pointers and not compile.
            made[name] = ext == ".vso" ? static_cast<IUnknown*>(Vertex(code)) : Pixel(code);
        } else if (ext == ".vsh" || ext == ".psh") {
            std::ifstream in(e.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const Entries* several = nullptr;
            // Keeps the last match and stays null if no listed file has this name.
            for (const Entries& x : entries) several = name == x.file ? &x : several;
            if (several) {
                // The lists decide the stage here, not the extension: DynamicTerrain.vsh ends in
                // .vsh but holds pixel entries as well.
                for (const char* entry : several->vertex) {
                    made[name + ":" + entry] = Vertex(Compile(text, entry, "vs_2_0"));
                    EXPECT_NE(made[name + ":" + entry], nullptr) << entry;
                }
                for (const char* entry : several->pixel) {
                    made[name + ":" + entry] = Pixel(Compile(text, entry, "ps_2_0"));
                    EXPECT_NE(made[name + ":" + entry], nullptr) << entry;
                }
                // Skips the null check after the branches. That check looks up made[name], and
                // operator[] would insert a null entry under the bare file name, which then fails
                // both that check and the one for unpaired programs.
                continue;
            }
            made[name] = ext == ".vsh" ? static_cast<IUnknown*>(Vertex(Compile(text, "mainVS", "vs_2_0")))
                                       : Pixel(Compile(text, "mainPS", "ps_2_0"));
        } else {
            // The folder may hold programs only. Any other file is reported under its name, and
            // the null check below then fails for it as well.
            ADD_FAILURE() << "not a program";
        }
        EXPECT_NE(made[name], nullptr);
    }
    // Without a lower bound, a folder that is empty would pass, because the loops over its
    // contents would have nothing to check.
    EXPECT_GE(made.size(), 20u);
    std::set<std::string> paired;
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(std::string(pair.vertex) + " + " + pair.pixel);
        // The cast back from IUnknown is right only because the vertex name of a pair always leads
        // to an object made by Vertex, and the pixel name to one made by Pixel. A name that was
        // never made yields null, since operator[] inserts an empty entry.
        auto* vs = static_cast<IDirect3DVertexShader9*>(*pair.vertex ? made[pair.vertex] : nullptr);
        auto* ps = static_cast<IDirect3DPixelShader9*>(*pair.pixel ? made[pair.pixel] : nullptr);
        // Null is allowed only when the name was empty on purpose. A mistyped or unbuilt name
        // stops here instead of quietly drawing with the fixed-function half.
        ASSERT_TRUE(vs || !*pair.vertex);
        ASSERT_TRUE(ps || !*pair.pixel);
        paired.insert(pair.vertex);
        paired.insert(pair.pixel);
        device_->SetVertexShader(vs);
        device_->SetPixelShader(ps);
        // Only the result of the draw counts here. The constants and textures that these programs
        // expect are not set, so the pixels would say nothing.
        EXPECT_EQ(UnitSquare(0xFFFFFFFF), D3D_OK);  // links on first use
    }
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    // The reverse check: each program that was made must have been drawn. If the pair with
    // TerrainPS_Wire were removed, for example, the entry would still compile, but this loop would
    // report its key.
    for (const auto& [name, object] : made) EXPECT_TRUE(paired.count(name)) << name << " is drawn in no pair";
}

}  // namespace

namespace {

// Two streams, one frame each: POSITION on stream 0, POSITION1 on stream 1, blended by c14.
TEST_F(GLShaderTest, DeclarationUsagesReachTheirNamedInputs)
{
    // Inputs are matched by name to usage and usage index. Position 0 is plain aPosition and
    // position 1 is aPosition1, whereas the first colour is aColor0 with its digit. Blend.x = 0
    // gives the first stream's position and 1 gives the second's.
    const char vsText[] =
        "#version 330 core\n"
        "uniform vec4 Blend;  // register(c14)\n"
        "in vec4 aPosition;\n"
        "in vec4 aPosition1;\n"
        "void main() { gl_Position = vec4(mix(aPosition.xyz, aPosition1.xyz, Blend.x), 1.0); }\n";
    IDirect3DVertexShader9* vs = Vertex(Compile(vsText, "main", "vs_2_0"));
    IDirect3DPixelShader9* ps = Pixel(Compile(kConstantColour, "mainPS", "ps_2_0"));
    ASSERT_TRUE(vs && ps);
    // The first number of each element is its stream. Both elements start at offset 0 of their own
    // buffer, so only the stream and the usage index tell the two frames apart.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {1, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 1},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    // Clip space: the left half of the screen in frame 0, the right half in frame 1.
    const float left[12] = {-1, 1, 0.5f, 0, 1, 0.5f, -1, -1, 0.5f, 0, -1, 0.5f};
    const float right[12] = {0, 1, 0.5f, 1, 1, 0.5f, 0, -1, 0.5f, 1, -1, 0.5f};
    IDirect3DVertexBuffer9* buffers[2] = {};
    for (int i = 0; i < 2; ++i) {
        // The format argument is 0 because the layout comes from the declaration, not from a
        // flexible vertex format. Each buffer takes 48 bytes: four vertices of three floats, read
        // with the stride of 12 that is set below.
        ASSERT_EQ(device_->CreateVertexBuffer(sizeof left, 0, 0, D3DPOOL_MANAGED, &buffers[i], nullptr), D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(buffers[i]->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, i == 0 ? left : right, sizeof left);
        buffers[i]->Unlock();
        device_->SetStreamSource(UINT(i), buffers[i], 0, 12);
    }
    device_->SetVertexDeclaration(declaration);
    device_->SetVertexShader(vs);
    device_->SetPixelShader(ps);
    const float white[4] = {1, 1, 1, 1};
    device_->SetPixelShaderConstantF(3, white, 1);
    // Only the blend constant changes between the two draws; buffers, declaration and programs
    // stay bound. If both inputs were fed from the same stream, the square would not move from the
    // left half to the right.
    for (float blend : {0.0f, 1.0f}) {
        SCOPED_TRACE(blend);
        const float b[4] = {blend, blend, blend, blend};
        device_->SetVertexShaderConstantF(14, b, 1);
        Clear();
        ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        std::vector<DWORD> p = Pixels();
        // Pixel x = 5 lies in the left half and x = 58 in the right. Checking both shows that the
        // square is in the expected half and absent from the other.
        EXPECT_EQ(At(p, 5, 30), blend == 0.0f ? 0xFFFFFFFFu : 0xFF000000u);
        EXPECT_EQ(At(p, kSize - 6, 30), blend == 0.0f ? 0xFF000000u : 0xFFFFFFFFu);
    }
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    device_->SetVertexDeclaration(nullptr);
    // Each round unbinds both streams before it releases a buffer, so neither buffer is still
    // attached when its reference is given up. The second round repeats the unbinding without
    // effect.
    for (IDirect3DVertexBuffer9* b : buffers) {
        device_->SetStreamSource(0, nullptr, 0, 0);
        device_->SetStreamSource(1, nullptr, 0, 0);
        b->Release();
    }
    declaration->Release();
}

}  // namespace

namespace {

// A declaration of colours only (no position) is accepted: the vertex program places the vertices
// from a colour input. Drawing it without a vertex program is refused.
TEST_F(GLShaderTest, DeclarationWithoutPositionFeedsAVertexProgramOnly)
{
    // Maps a colour channel from 0..1 to clip space -1..1. The corner 0xFF80FF00 has red 128/255,
    // so x is about 0.004, and green 1, so y is 1: the top middle of the screen.
    const char vsText[] =
        "#version 330 core\n"
        "in vec4 aColor0;\n"
        "void main() { gl_Position = vec4(aColor0.r * 2.0 - 1.0, aColor0.g * 2.0 - 1.0, 0.5, 1.0); }\n";
    IDirect3DVertexShader9* vs = Vertex(Compile(vsText, "main", "vs_2_0"));
    IDirect3DPixelShader9* ps = Pixel(Compile(kConstantColour, "mainPS", "ps_2_0"));
    ASSERT_TRUE(vs && ps);
    // A vertex is nothing but this one colour, hence the stride of 4 bytes. D3DCOLOR lies in
    // memory as blue, green, red, alpha, so the device must reorder it for aColor0.r to be red. If
    // red and blue were exchanged, all four corners would get x = -1 and nothing would be drawn.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    // Red 0 or 0x80 gives x = -1 or about 0: the left half of the screen.
    const DWORD corners[4] = {0xFF000000, 0xFF800000, 0xFF00FF00, 0xFF80FF00};
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof corners, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, corners, sizeof corners);
    buffer->Unlock();
    device_->SetStreamSource(0, buffer, 0, 4);
    device_->SetVertexDeclaration(declaration);
    device_->SetVertexShader(vs);
    device_->SetPixelShader(ps);
    const float white[4] = {1, 1, 1, 1};
    device_->SetPixelShaderConstantF(3, white, 1);
    Clear();
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    std::vector<DWORD> p = Pixels();
    EXPECT_EQ(At(p, 5, 30), 0xFFFFFFFFu);
    EXPECT_EQ(At(p, kSize - 6, 30), 0xFF000000u);
    // The declaration, the stream and the pixel program stay bound, so the vertex half is all that
    // changed. The fixed-function vertex stage needs a position, which this declaration can't
    // supply, and the draw that succeeded a moment ago must now be refused.
    device_->SetVertexShader(nullptr);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    device_->SetPixelShader(nullptr);
    device_->SetVertexDeclaration(nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
    declaration->Release();
}

}  // namespace

namespace {

// Row-major D3D matrices go to the registers transposed, as the engine uploads them.
void UploadTransposed(IDirect3DDevice9* device, UINT reg, const float (&m)[16])
{
    // Fills four registers from reg on, one for each column of m. For a translation, m[12], m[13]
    // and m[14] end up in t[3], t[7] and t[11], the w components of the first three registers.
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t[c * 4 + r] = m[r * 4 + c];
    device->SetVertexShaderConstantF(reg, t, 4);
}

// The shipped skinned program, drawn as the skeleton draws: view-projection in c0..c3, palette
// entry j in c10 + 4j, bone indices and weights from an FVF with five betas, the last one UBYTE4.
TEST_F(GLShaderTest, ShippedSkinningProgramUsesThePaletteFromC10)
{
    const fs::path folder = fs::path(ZRHAB_SOURCE_DIR) / "data" / "KorvexSys" / "Shaders";
    IDirect3DVertexShader9* vs = Vertex(ReadCode(folder / "Standar_ivb.vso"));
    ASSERT_NE(vs, nullptr);
    // The order and sizes of the members must follow the flexible vertex format exactly: 12 bytes
    // of position, 16 of weights, 4 of bone indices, 4 of colour and 8 of texture coordinates, 44
    // in all. Reordering a member would feed the program wrong data without an error from the
    // draw.
    struct SkinVertex {
        float x, y, z;
        float weights[4];
        BYTE bones[4];
        D3DCOLOR color;
        float u, v;
    };
    // XYZB5 puts five blend values after the position. LASTBETA_UBYTE4 makes the fifth one four
    // packed bytes, which are the bone indices, and leaves the first four as float weights.
    constexpr DWORD kSkinFvf = D3DFVF_XYZB5 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    static_assert(sizeof(SkinVertex) == 44);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float still[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The view-projection is the identity, so the clip position is exactly what the palette entry
    // makes of the vertex.
    UploadTransposed(device_, 0, identity);
    UploadTransposed(device_, 10, still);          // entry 0
    // Each entry takes four registers, so entry 1 starts at 10 + 4 * 1 = 14. If the program read
    // the palette from another base or with another step, bone 1 would not land in the bottom-left
    // quarter.
    UploadTransposed(device_, 10 + 4, kToBottomLeft);  // entry 1: to the bottom-left quarter
    device_->SetVertexShader(vs);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);  // the program's white
    for (BYTE bone : {BYTE(0), BYTE(1)}) {
        SCOPED_TRACE(int(bone));
        // The whole weight is on the first bone index, so the other three indices have no
        // influence. The vertex colour is 0, which means that the white checked below can't come
        // from the vertices.
        const SkinVertex v[4] = {{0, 0, 0.5f, {1, 0, 0, 0}, {bone, 0, 0, 0}, 0, 0, 0},
                                 {1, 0, 0.5f, {1, 0, 0, 0}, {bone, 0, 0, 0}, 0, 0, 0},
                                 {0, 1, 0.5f, {1, 0, 0, 0}, {bone, 0, 0, 0}, 0, 0, 0},
                                 {1, 1, 0.5f, {1, 0, 0, 0}, {bone, 0, 0, 0}, 0, 0, 0}};
        Clear();
        ASSERT_EQ(device_->SetFVF(kSkinFvf), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(SkinVertex)), D3D_OK);
        std::vector<DWORD> p = Pixels();
        // Bone 0 leaves the square at clip 0..1 (top right); bone 1 moves it to the bottom left.
        EXPECT_EQ(At(p, kSize - 4, 4), bone == 0 ? 0xFFFFFFFFu : 0xFF000000u);
        // Both places are checked for both bones: (60, 4) must be white only with bone 0, and (4,
        // 60) only with bone 1.
        EXPECT_EQ(At(p, 4, kSize - 4), bone == 1 ? 0xFFFFFFFFu : 0xFF000000u);
    }
    device_->SetVertexShader(nullptr);
}

// The shipped copy and depth-window programs with the fixed-function vertex stage.
TEST_F(GLShaderTest, ShippedCopyAndBlankProgramsDrawWhatTheySay)
{
    const fs::path folder = fs::path(ZRHAB_SOURCE_DIR) / "data" / "KorvexSys" / "Shaders";
    IDirect3DPixelShader9* copy = Pixel(ReadCode(folder / "SimpleTexture.pso"));
    IDirect3DPixelShader9* blank = Pixel(ReadCode(folder / "blank.pso"));
    ASSERT_TRUE(copy && blank);
    IDirect3DTexture9* texture = nullptr;
    // With a single texel, the copy gives the same colour whatever texture coordinate the quad has
    // there.
    ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    *static_cast<DWORD*>(locked.pBits) = 0xFF336699;
    texture->UnlockRect(0);
    device_->SetTexture(0, texture);
    Clear(0xFF000000);
    device_->SetPixelShader(copy);
    ScreenQuad(0xFFFFFFFF);
    EXPECT_EQ(At(Pixels(), 9, 9), 0xFF336699u);
    // Pre-transformed vertices have w = 1: eye depth 1, inside (0, 10) and outside (2, 10).
    device_->SetPixelShader(blank);
    // near and far bound the depth window given to the blank program, and expected is the pixel
    // after the copy and the blank have been drawn one over the other.
    struct Case {
        float near, far;
        DWORD expected;
    };
    for (const Case& c : {Case{0.0f, 10.0f, 0xFF000000u}, Case{2.0f, 10.0f, 0xFF336699u}}) {
        SCOPED_TRACE(c.near);
        // The window goes into x and y of c31. Eye depth 1 lies between 0 and 10, so the blank
        // program paints black; it lies before 2, so in the second case the copy underneath must
        // stay visible.
        const float window[4] = {c.near, c.far, 0, 0};
        device_->SetPixelShaderConstantF(31, window, 1);
        // The copy is drawn again in each round. Without it, the black of the first case would
        // still be on the target and the second case could not tell an untouched pixel from a
        // painted one.
        device_->SetPixelShader(copy);
        ScreenQuad(0xFFFFFFFF);
        device_->SetPixelShader(blank);
        ScreenQuad(0xFFFFFFFF);
        EXPECT_EQ(At(Pixels(), 9, 9), c.expected);
    }
    device_->SetPixelShader(nullptr);
    device_->SetTexture(0, nullptr);
    texture->Release();
}

// The two shipped post-process programs with the fixed-function vertex stage: the grow copy spreads
// a bright texel to its four neighbours (not to the diagonals); the ambient copy multiplies the
// texture by the global vector (c0).
TEST_F(GLShaderTest, ShippedGrowAndAmbientProgramsDrawWhatTheySay)
{
    const fs::path folder = fs::path(ZRHAB_SOURCE_DIR) / "data" / "KorvexSys" / "Shaders";
    IDirect3DPixelShader9* grow = Pixel(ReadCode(folder / "SimpleTextureGrow.pso"));
    IDirect3DPixelShader9* ambient = Pixel(ReadCode(folder / "Ambient.pso"));
    ASSERT_TRUE(grow && ambient);
    // 8 x 8 texels, one white at (3, 3) and one grey at (6, 1); each texel covers 8 x 8 pixels.
    constexpr UINT kTexels = 8, kCell = kSize / kTexels;
    // Eight is chosen so that one texel covers a block of pixels, which lets the checks read the
    // middle of a block, away from its edges.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(kTexels, kTexels, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Pitch counts bytes, so the row is found on a byte pointer before the cast to DWORD. It
    // returns a reference into the locked memory, so it may be used only until UnlockRect.
    auto texel = [&](UINT x, UINT y) -> DWORD& {
        return reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x];
    };
    for (UINT y = 0; y < kTexels; ++y)
        for (UINT x = 0; x < kTexels; ++x) texel(x, y) = 0xFF000000;
    texel(3, 3) = 0xFFFFFFFF;
    texel(6, 1) = 0xFF406080;
    texture->UnlockRect(0);
    device_->SetTexture(0, texture);
    // Point sampling keeps each texel's block in one flat colour. Linear filtering would mix
    // neighbours and look like growth even where the program adds none.
    for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
        device_->SetSamplerState(0, s, D3DTEXF_POINT);
    // Clamping makes a lookup beyond the border return the border texel instead of one from the
    // opposite side.
    for (D3DSAMPLERSTATETYPE s : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV})
        device_->SetSamplerState(0, s, D3DTADDRESS_CLAMP);

    // The clear is blue, which no expected value uses, so an uncovered pixel can't pass for a
    // black texel.
    Clear(0xFF0000FF);
    device_->SetPixelShader(grow);
    ScreenQuad(0xFFFFFFFF);
    std::vector<DWORD> p = Pixels();
    // Positions are in texels, and the loop turns them into the middle of the block: texel (3, 2)
    // is read at pixel (3 * 8 + 4, 2 * 8 + 4) = (28, 20). Around each bright texel the direct
    // neighbours take its colour, while the diagonals and the texel (5, 3), two steps away from
    // the white one, stay black.
    const struct {
        UINT x, y;
        DWORD expected;
    } grown[] = {
        {3, 3, 0xFFFFFFFF}, {2, 3, 0xFFFFFFFF}, {4, 3, 0xFFFFFFFF}, {3, 2, 0xFFFFFFFF}, {3, 4, 0xFFFFFFFF},
        {2, 2, 0xFF000000}, {4, 4, 0xFF000000}, {5, 3, 0xFF000000}, {0, 7, 0xFF000000},
        {6, 1, 0xFF406080}, {7, 1, 0xFF406080}, {6, 0, 0xFF406080}, {5, 1, 0xFF406080}, {6, 2, 0xFF406080},
        {7, 2, 0xFF000000},
    };
    for (const auto& g : grown)
        EXPECT_EQ(At(p, g.x * kCell + kCell / 2, g.y * kCell + kCell / 2), g.expected) << g.x << "," << g.y;
    // The vertex colour modulates the grown copy.
    ScreenQuad(0xFF808080);
    // Texel (2, 3) is black in the texture and white only through growth, so 0x80 in each channel
    // proves that the vertex colour multiplies the grown result.
    EXPECT_EQ(At(Pixels(), 2 * kCell + kCell / 2, 3 * kCell + kCell / 2) & 0xFFFFFF, 0x808080u);

    device_->SetPixelShader(ambient);
    // The first case has a different factor for each channel, which would reveal exchanged
    // channels. The last has a factor of 1 and a grey vertex colour, so only the vertex colour
    // dims the texture there.
    const struct {
        float c0[4];
        D3DCOLOR vertex;
    } cases[] = {
        {{0.5f, 1.0f, 0.25f, 1.0f}, 0xFFFFFFFF},
        {{0.75f, 0.75f, 0.75f, 1.0f}, 0xFFFFFFFF},
        {{1.0f, 1.0f, 1.0f, 0.0f}, 0xFF808080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c0[0]);
        ASSERT_EQ(device_->SetPixelShaderConstantF(0, c.c0, 1), D3D_OK);
        ScreenQuad(c.vertex);
        const DWORD got = At(Pixels(), 6 * kCell + kCell / 2, 1 * kCell + kCell / 2);
        const DWORD source = 0x406080;
        // One byte is enough because the vertex colours used here are grey or white, with equal
        // red, green and blue.
        const float v = float(c.vertex & 0xFF) / 255.0f;
        for (int i = 0; i < 3; ++i) {
            // Channel 0 is red at shift 16, then green at 8 and blue at 0, in the same order as x,
            // y and z of c0.
            const int shift = 16 - 8 * i;
            // In the first case the source 0x406080 gives red 64 * 0.5 = 32, green 96 * 1 = 96 and
            // blue 128 * 0.25 = 32. A difference of one is allowed for rounding.
            const float want = float((source >> shift) & 0xFF) / 255.0f * v * c.c0[i];
            EXPECT_NEAR(int((got >> shift) & 0xFF), int(want * 255.0f + 0.5f), 1) << std::hex << got << " channel " << i;
        }
    }
    EXPECT_EQ(At(Pixels(), 3 * kCell + kCell / 2, 3 * kCell + kCell / 2) & 0xFFFFFF, 0x808080u)
        << "the white texel alone, not grown, times the last vertex colour";
    // The same spot was bright under the grow program. Black here shows that the ambient program
    // reads just its own texel.
    EXPECT_EQ(At(Pixels(), 2 * kCell + kCell / 2, 3 * kCell + kCell / 2) & 0xFFFFFF, 0u);
    device_->SetPixelShader(nullptr);
    device_->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GLShaderTest, ConstantRangesAreCheckedWithoutWrapping)
{
    // Room for two registers. The last call asks for 32, so it must be refused before anything is
    // written to this array.
    float data[8] = {};
    // In 32 bits 0xFFFFFFFF + 2 wraps round to 1, which a plain check of start + count against 256
    // would accept. The getter call below does the same with 0xFFFFFFF0 + 0x20, which wraps to
    // 0x10.
    EXPECT_EQ(device_->SetVertexShaderConstantF(0xFFFFFFFFu, data, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetVertexShaderConstantF(255, data, 2), D3DERR_INVALIDCALL);
    // Registers 254 and 255 are the last two, so this range ends exactly at the limit, while a
    // start of 255 would reach past it to 256.
    EXPECT_EQ(device_->SetVertexShaderConstantF(254, data, 2), D3D_OK);
    EXPECT_EQ(device_->GetPixelShaderConstantF(0xFFFFFFF0u, data, 0x20), D3DERR_INVALIDCALL);
}

}  // namespace

namespace {

// A draw repeated with the same programs and constants sends nothing but the draw; a changed
// constant is uploaded once, at the next draw.
TEST_F(GLShaderTest, ConstantsGoToGLOnlyWhenTheyChanged)
{
    IDirect3DVertexShader9* vs = Vertex(Compile(kTransform, "mainVS", "vs_2_0"));
    IDirect3DPixelShader9* ps = Pixel(Compile(kConstantColour, "mainPS", "ps_2_0"));
    ASSERT_TRUE(vs && ps);
    // The vertices go into a buffer, since DrawPrimitiveUP hands its vertex data over with each
    // call and would blur the count of GL calls.
    const XyzVertex v[4] = {{0, 0, 0.5f, 0}, {1, 0, 0.5f, 0}, {0, 1, 0.5f, 0}, {1, 1, 0.5f, 0}};
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof v, 0, kXyzFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, v, sizeof v);
    vb->Unlock();
    device_->SetFVF(kXyzFvf);
    device_->SetStreamSource(0, vb, 0, sizeof(XyzVertex));
    device_->SetVertexShader(vs);
    device_->SetPixelShader(ps);
    float m[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[c * 4 + r] = kToBottomLeft[r * 4 + c];
    device_->SetVertexShaderConstantF(0, m, 4);
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
    device_->SetPixelShaderConstantF(3, red, 1);
    Clear();
    // The first draw with a pair also links it and sends all its constants. It is made before
    // counting starts so that this one-time work stays out of the numbers.
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);  // links and uploads
    // The counter only runs up, so each measurement is the difference between two readings taken
    // directly around a draw. Any other device call placed in between could change the count.
    std::uint64_t before = Platform::GLCallCounter::Get();
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_LE(Platform::GLCallCounter::Get() - before, 2u);
    // Only c3 changes. The matrix in the vertex constants is untouched and must cost nothing at
    // the next draw.
    device_->SetPixelShaderConstantF(3, green, 1);
    before = Platform::GLCallCounter::Get();
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    const std::uint64_t upload = Platform::GLCallCounter::Get() - before;
    EXPECT_EQ(upload, 2u);  // the constant whose register changed and the draw; the matrix stays
    EXPECT_EQ(At(Pixels(), 4, kSize - 4), 0xFF00FF00u);
    // A state block replaces the constants wholesale: all go again.
    IDirect3DStateBlock9* redBlock = nullptr;
    ASSERT_EQ(device_->BeginStateBlock(), D3D_OK);
    device_->SetPixelShaderConstantF(3, red, 1);
    ASSERT_EQ(device_->EndStateBlock(&redBlock), D3D_OK);
    // Drawn after the recording but before Apply, with green still expected. It also leaves green
    // as the last value sent to the program, so the red seen after Apply must come from a new
    // upload.
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(At(Pixels(), 4, kSize - 4), 0xFF00FF00u);  // recording left the device's constant alone
    ASSERT_EQ(redBlock->Apply(), D3D_OK);
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(At(Pixels(), 4, kSize - 4), 0xFFFF0000u);
    redBlock->Release();
    // A register written while another program draws still reaches the first one when it comes back.
    IDirect3DPixelShader9* other = Pixel(Compile(kConstantColour, "mainPS", "ps_2_0"));
    ASSERT_TRUE(other);
    device_->SetPixelShader(other);
    // ps last drew with red. The new green is first sent to other, so a single "changed" mark
    // cleared by that draw would leave ps with its old red. The pixel check below shows that ps
    // gets the register's current value when it returns.
    device_->SetPixelShaderConstantF(3, green, 1);
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);  // no read back between the draws
    device_->SetPixelShader(ps);
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(At(Pixels(), 4, kSize - 4), 0xFF00FF00u);
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    vb->Release();
}

}  // namespace

namespace {

// An indexed draw with stream 0 marked D3DSTREAMSOURCE_INDEXEDDATA | n draws its geometry n times,
// each time with the next element of the stream marked D3DSTREAMSOURCE_INSTANCEDATA | 1; the
// settings go back to plain drawing with 1, and settings Direct3D refuses are refused.
TEST_F(GLShaderTest, AnIndexedDrawIsRepeatedForEachInstanceWithItsOwnData)
{
    // aTexCoord4 holds an instance's offset in xy and its scale in z, and aTexCoord5 holds its
    // colour. Both come from the second stream, so they stay the same for all vertices of one copy
    // and change from copy to copy.
    const char vsText[] =
        "#version 330 core\n"
        "in vec4 aPosition;\n"
        "in vec4 aTexCoord4;\n"
        "in vec4 aTexCoord5;\n"
        "out vec4 vColour;\n"
        "void main() { gl_Position = vec4(aPosition.xy * aTexCoord4.z + aTexCoord4.xy, 0.5, 1.0); vColour = aTexCoord5; }\n";
    const char psText[] =
        "#version 330 core\n"
        "in vec4 vColour;\n"
        "out vec4 colour;\n"
        "void mainPS() { colour = vColour; }\n";
    IDirect3DVertexShader9* vs = Vertex(Compile(vsText, "main", "vs_2_0"));
    IDirect3DPixelShader9* ps = Pixel(Compile(psText, "mainPS", "ps_2_0"));
    ASSERT_TRUE(vs && ps);
    // Stream 0 has the shape and stream 1 the data of each instance: placement at byte 0 and
    // colour at byte 16, which makes 32 bytes an element.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 4},
        {1, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 5},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    // A square of side 1 around the origin, drawn at scale 0.25 at each instance's place.
    const float square[12] = {-0.5f, 0.5f, 0, 0.5f, 0.5f, 0, -0.5f, -0.5f, 0, 0.5f, -0.5f, 0};
    // Three instances: (x, y, scale, -) and a colour each; a fourth the draw leaves out.
    const float instances[4][8] = {{-0.5f, 0.5f, 0.25f, 0, 1, 0, 0, 1},
                                   {0.5f, 0.5f, 0.25f, 0, 0, 1, 0, 1},
                                   {-0.5f, -0.5f, 0.25f, 0, 0, 0, 1, 1},
                                   {0.5f, -0.5f, 0.25f, 0, 1, 1, 1, 1}};
    const std::uint16_t indices[4] = {0, 1, 2, 3};
    IDirect3DVertexBuffer9* geometry = nullptr;
    IDirect3DVertexBuffer9* placements = nullptr;
    IDirect3DIndexBuffer9* index = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof square, 0, 0, D3DPOOL_MANAGED, &geometry, nullptr), D3D_OK);
    // D3DLOCK_DISCARD, used below to fill this buffer, is meant for buffers created with
    // D3DUSAGE_DYNAMIC, and dynamic buffers can't be in the managed pool. The other two buffers
    // are written once and stay managed.
    ASSERT_EQ(device_->CreateVertexBuffer(sizeof instances, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                          &placements, nullptr),
              D3D_OK);
    ASSERT_EQ(device_->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &index, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(geometry->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, square, sizeof square);
    geometry->Unlock();
    ASSERT_EQ(placements->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
    std::memcpy(data, instances, sizeof instances);
    placements->Unlock();
    ASSERT_EQ(index->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, indices, sizeof indices);
    index->Unlock();

    device_->SetVertexDeclaration(declaration);
    device_->SetVertexShader(vs);
    device_->SetPixelShader(ps);
    device_->SetStreamSource(0, geometry, 0, 12);
    device_->SetIndices(index);
    // From the second instance on: instances 1, 2 and 3.
    device_->SetStreamSource(1, placements, 32, 32);
    // The count of copies stands on the geometry stream. Three copies read from byte offset 32 end
    // at 32 + 3 * 32 = 128, exactly the size of the placement buffer.
    ASSERT_EQ(device_->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 3u), D3D_OK);
    // The 1 is the step: the stream moves on by one element after each copy, not after each
    // vertex.
    ASSERT_EQ(device_->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1u), D3D_OK);
    UINT setting = 0;
    ASSERT_EQ(device_->GetStreamSourceFreq(0, &setting), D3D_OK);
    // The getter must return the flag together with the count, not the count alone.
    EXPECT_EQ(setting, D3DSTREAMSOURCE_INDEXEDDATA | 3u);
    Clear();
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 0, 2), D3D_OK);
    std::vector<DWORD> p = Pixels();
    // Screen y grows downwards: clip (-0.5, 0.5) is the top-left quarter's centre.
    const UINT q = kSize / 4, r = 3 * kSize / 4;
    EXPECT_EQ(At(p, q, q), 0xFF000000u);            // instance 0 left out
    // Instance 1 is at clip (0.5, 0.5), which is pixel x = 1.5 * 32 = 48 and y = 0.5 * 32 = 16. At
    // scale 0.25 its square is 8 pixels wide, so the four places are far apart and the centre of
    // the screen stays black.
    EXPECT_EQ(At(p, r, q), 0xFF00FF00u);            // instance 1, green
    EXPECT_EQ(At(p, q, r), 0xFF0000FFu);            // instance 2, blue
    EXPECT_EQ(At(p, r, r), 0xFFFFFFFFu);            // instance 3, white
    EXPECT_EQ(At(p, kSize / 2, kSize / 2), 0xFF000000u);

    // Back to plain drawing; settings Direct3D has no meaning for are refused.
    EXPECT_EQ(device_->SetStreamSourceFreq(0, 1), D3D_OK);
    // Both streams have to be set back, because the setting belongs to the device and would
    // otherwise still apply to later draws.
    EXPECT_EQ(device_->SetStreamSourceFreq(1, 1), D3D_OK);
    ASSERT_EQ(device_->GetStreamSourceFreq(1, &setting), D3D_OK);
    EXPECT_EQ(setting, 1u);
    // Four refusals: a setting of zero, instance data on stream 0, both flags at once, and a
    // stream number beyond the range that Direct3D 9 has.
    EXPECT_EQ(device_->SetStreamSourceFreq(0, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INSTANCEDATA | 1u), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA | 1u),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->SetStreamSourceFreq(99, 1), D3DERR_INVALIDCALL);

    // Everything is unbound before the references are given up, so the device is no longer set to
    // use the buffers and the declaration when they are released.
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    device_->SetVertexDeclaration(nullptr);
    device_->SetStreamSource(0, nullptr, 0, 0);
    device_->SetStreamSource(1, nullptr, 0, 0);
    device_->SetIndices(nullptr);
    geometry->Release();
    placements->Release();
    index->Release();
    declaration->Release();
}

}  // namespace
