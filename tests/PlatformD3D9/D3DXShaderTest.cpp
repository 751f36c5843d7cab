// Program text to code blob and constant table: structural checks, the register map, setters that
// land on the device's registers (read back from the recording device), and blob validation.
#include "Platform/D3D9/D3DX.h"
#include "RecordingFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Turns program text into a blob and a constant table and checks both, then sends values through
// the table to a recording device. Compile gathers the results of one compilation here: code and
// errors are copies that free themselves, while a non-null table belongs to the test, which must
// release it. BlobText reads the program text back out of a blob, and Blob builds blobs by hand so
// that single header fields can be wrong. The setter tests look at the device's registers, which
// shows where a value really landed.
struct Compiled {
    HRESULT hr = E_FAIL;
    std::vector<DWORD> code;
    std::string errors;
    ID3DXConstantTable* table = nullptr;
};

// A failed compilation leaves code empty and table null, because code is filled only from a
// returned shader buffer; tests rely on this to tell that nothing was handed out.
Compiled Compile(const std::string& text, const char* entry, const char* profile, const D3DXMACRO* macros = nullptr)
{
    Compiled out;
    ID3DXBuffer* shader = nullptr;
    ID3DXBuffer* errors = nullptr;
    out.hr = D3DXCompileShader(text.c_str(), UINT(text.size()), macros, nullptr, entry, profile, 0, &shader, &errors,
                               &out.table);
    if (shader) {
        // Rounds the byte size up to whole DWORDs: 113 bytes need 29 words. resize fills them with
        // zeros, so the spare bytes after the copy are defined.
        out.code.resize((shader->GetBufferSize() + 3) / 4);
        std::memcpy(out.code.data(), shader->GetBufferPointer(), shader->GetBufferSize());
        shader->Release();
    }
    if (errors) {
        out.errors = static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
    }
    return out;
}

std::string BlobText(const std::vector<DWORD>& code)
{
    // header + 1 steps over the whole header to the first byte of text. The length comes from the
    // header, so the terminator is left out; code must hold a complete blob.
    const auto* header = reinterpret_cast<const D3DXSHADER_BLOB_HEADER*>(code.data());
    return std::string(reinterpret_cast<const char*>(header + 1), header->TextLength);
}

// The registers are out of declaration order on purpose of the map: c0 to c3, c10 to c15, c4, c5,
// and c6 to c8. That leaves c9 and c16 free, and a write past the end of Frame or Bones shows up
// there. s3 is counted apart from the c registers.
const char kVertex[] =
    "#version 330 core\n"
    "uniform mat4 WorldViewProj;   // register(c0)\n"
    "uniform vec4 Bones[6];        // register(c10)\n"
    "uniform float Fade;           // register(c4)\n"
    "uniform vec3 Light;           // register(c5)\n"
    "uniform mat3 Frame;           // register(c6)\n"
    "uniform sampler2D Height;     // register(s3)\n"
    "in vec4 aPosition;\n"
    "void mainVS() { gl_Position = aPosition * WorldViewProj * Fade + Bones[1] + vec4(Light * Frame, 0.0); }\n";

TEST(D3DXShaderTest, CompileMapsEveryNamedConstantToItsRegisters)
{
    Compiled c = Compile(kVertex, "mainVS", "vs_2_0");
    ASSERT_EQ(c.hr, D3D_OK) << c.errors;
    ASSERT_NE(c.table, nullptr);
    // Five uniforms with values and one sampler; aPosition is an input and gets no entry.
    ASSERT_EQ(c.table->GetConstantCount(), 6u);
    // count is in registers and elements is the array length: Bones has 6 of both, while
    // WorldViewProj is one element in 4 registers.
    struct Row {
        const char* name;
        D3DXREGISTER_SET set;
        UINT index, count;
        D3DXPARAMETER_CLASS cls;
        UINT rows, columns, elements;
    };
    // A matrix takes one register a column, so mat3 needs three. Fade and Light each occupy a
    // whole register though they fill only part of it.
    const Row rows[] = {
        {"WorldViewProj", D3DXRS_FLOAT4, 0, 4, D3DXPC_MATRIX_COLUMNS, 4, 4, 1},
        {"Bones", D3DXRS_FLOAT4, 10, 6, D3DXPC_VECTOR, 1, 4, 6},
        {"Fade", D3DXRS_FLOAT4, 4, 1, D3DXPC_SCALAR, 1, 1, 1},
        {"Light", D3DXRS_FLOAT4, 5, 1, D3DXPC_VECTOR, 1, 3, 1},
        {"Frame", D3DXRS_FLOAT4, 6, 3, D3DXPC_MATRIX_COLUMNS, 3, 3, 1},
        {"Height", D3DXRS_SAMPLER, 3, 1, D3DXPC_OBJECT, 1, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        D3DXHANDLE h = c.table->GetConstantByName(nullptr, r.name);
        ASSERT_NE(h, nullptr);
        D3DXCONSTANT_DESC desc{};
        // Goes in as the number of descriptions that desc has room for.
        UINT count = 1;
        ASSERT_EQ(c.table->GetConstantDesc(h, &desc, &count), D3D_OK);
        EXPECT_STREQ(desc.Name, r.name);
        EXPECT_EQ(desc.RegisterSet, r.set);
        EXPECT_EQ(desc.RegisterIndex, r.index);
        EXPECT_EQ(desc.RegisterCount, r.count);
        EXPECT_EQ(desc.Class, r.cls);
        EXPECT_EQ(desc.Rows, r.rows);
        EXPECT_EQ(desc.Columns, r.columns);
        EXPECT_EQ(desc.Elements, r.elements);
    }
    EXPECT_EQ(c.table->GetSamplerIndex(c.table->GetConstantByName(nullptr, "Height")), 3u);
    // A setter or query takes a plain name as well as a handle. Fade exists but is no sampler, so
    // the answer is -1 and not an index.
    EXPECT_EQ(c.table->GetSamplerIndex("Fade"), UINT(-1));
    EXPECT_EQ(c.table->GetConstantByName(nullptr, "Missing"), nullptr);
    c.table->Release();

    // The blob: header, kind, length, then the text with the kind macro and the entry wrapper.
    const auto* header = reinterpret_cast<const D3DXSHADER_BLOB_HEADER*>(c.code.data());
    EXPECT_EQ(header->Magic, D3DXSHADER_BLOB_MAGIC);
    EXPECT_EQ(header->Kind, DWORD(D3DXSHADER_KIND_VERTEX));
    const std::string text = BlobText(c.code);
    EXPECT_EQ(text.rfind("#version 330 core\n#define ZR_VERTEX 1\n#line 2\n", 0), 0u) << text;
    // GLSL starts at main, so a program whose entry has another name gets a main that calls it.
    EXPECT_NE(text.find("void main() { mainVS(); }"), std::string::npos);
    // 12 is the header of three DWORDs and 1 the terminator; adding 3 and dividing rounds up to
    // whole words. A text of 100 bytes makes 113, stored as 116.
    EXPECT_EQ(D3DXGetShaderSize(c.code.data()), UINT((12 + text.size() + 1 + 3) / 4 * 4));

    // The table rebuilt from the blob is the same.
    ID3DXConstantTable* again = nullptr;
    // Only the blob goes in, and the first table is already released, so the map must come from
    // the blob alone.
    ASSERT_EQ(D3DXGetShaderConstantTable(c.code.data(), &again), D3D_OK);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetConstantCount(), 6u);
    D3DXCONSTANT_DESC desc{};
    UINT count = 1;
    ASSERT_EQ(again->GetConstantDesc(again->GetConstantByName(nullptr, "Bones"), &desc, &count), D3D_OK);
    EXPECT_EQ(desc.RegisterIndex, 10u);
    again->Release();
}

TEST(D3DXShaderTest, ProgramsThatCannotBeAreRefusedWithAReason)
{
    struct Case {
        const char* text;
        const char* entry;
        const char* profile;
        const char* expected;  // in the error text
    };
    // Several cases sit just past a limit. c32 follows c31, the last pixel register; M takes 64 *
    // 4 = 256 registers, which from c4 would end at c259, beyond c255; A covers c0 to c3 and meets
    // B in c3. The "(2)" in one message is the source line of the uniform, not a line of the text
    // with defines inserted.
    const Case cases[] = {
        {"void main() {}\n", "main", "ps_2_0", "#version 330"},
        {"#version 120\nvoid main() {}\n", "main", "ps_2_0", "#version 330"},
        {"#version 330\nvoid other() {}\n", "main", "ps_2_0", "entry function 'void main()' not found"},
        {"#version 330\nvoid main() {\n", "main", "ps_2_0", "'{' is never closed"},
        {"#version 330\nvoid main() { }}\n", "main", "ps_2_0", "unbalanced '}'"},
        {"#version 330\nuniform vec4 Colour;\nvoid main() {}\n", "main", "ps_2_0", "(2): error: uniform 'Colour' has no register"},
        {"#version 330\nuniform vec4 C; // register(c32)\nvoid main() {}\n", "main", "ps_2_0", "does not fit below c32"},
        {"#version 330\nuniform mat4 M[64]; // register(c4)\nvoid main() {}\n", "main", "vs_2_0", "does not fit below c256"},
        {"#version 330\nuniform sampler2D T; // register(s8)\nvoid main() {}\n", "main", "ps_2_0", "does not fit below s8"},
        {"#version 330\nuniform sampler2D T; // register(c0)\nvoid main() {}\n", "main", "ps_2_0", "register must be 's"},
        {"#version 330\nuniform ivec4 I; // register(c0)\nvoid main() {}\n", "main", "ps_2_0", "'ivec4' has no register form"},
        {"#version 330\nuniform mat4 A; // register(c0)\nuniform vec4 B; // register(c3)\nvoid main() {}\n", "main",
         "vs_2_0", "'A' and 'B' share registers"},
        {"#version 330\nuniform vec4 A, B; // register(c0)\nvoid main() {}\n", "main", "ps_2_0", "one uniform a line"},
        {"#version 330\nvoid main() {}\n", "main", "gs_4_0", "invalid call"},
        {"#version 330\nvoid main() {}\n", "bad name", "ps_2_0", "invalid call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Compiled out = Compile(c.text, c.entry, c.profile);
        EXPECT_TRUE(FAILED(out.hr));
        EXPECT_TRUE(out.code.empty());
        // No table may come back from a failure, and therefore the loop releases none.
        EXPECT_EQ(out.table, nullptr);
        EXPECT_NE(out.errors.find(c.expected), std::string::npos) << out.errors;
    }
}

TEST(D3DXShaderTest, KindSectionsAndMacrosDecideWhichConstantsExist)
{
    const std::string text =
        "#version 330 core\n"
        "#ifdef ZR_VERTEX\n"
        "uniform mat4 Transform; // register(c0)\n"
        "void mainVS() { gl_Position = vec4(0.0) * Transform; }\n"
        "#else\n"
        "uniform vec4 Colour; // register(c2)\n"
        "#if defined(WITH_FOG)\n"
        "uniform vec4 Fog; // register(c3)\n"
        "#endif\n"
        "out vec4 colour;\n"
        "void mainPS() { colour = Colour; }\n"
        "#endif\n";
    Compiled vs = Compile(text, "mainVS", "vs_2_0");
    ASSERT_EQ(vs.hr, D3D_OK) << vs.errors;
    // A reader that ignored the conditionals would find three uniforms: Transform, Colour and Fog.
    // Here the vertex branch leaves one.
    EXPECT_EQ(vs.table->GetConstantCount(), 1u);
    EXPECT_NE(vs.table->GetConstantByName(nullptr, "Transform"), nullptr);
    vs.table->Release();
    // The pixel kind takes the #else branch, and this macro opens the nested section in it, which
    // gives Colour and Fog.
    const D3DXMACRO fog[] = {{"WITH_FOG", "1"}, {nullptr, nullptr}};
    Compiled ps = Compile(text, "mainPS", "ps_2_0", fog);
    ASSERT_EQ(ps.hr, D3D_OK) << ps.errors;
    EXPECT_EQ(ps.table->GetConstantCount(), 2u);
    EXPECT_NE(ps.table->GetConstantByName(nullptr, "Fog"), nullptr);
    // The macro is part of the stored text too, so whoever compiles the blob later sees the same
    // branches.
    EXPECT_NE(BlobText(ps.code).find("#define WITH_FOG 1\n"), std::string::npos);
    ps.table->Release();
}

TEST(D3DXShaderTest, AssembleTakesTheKindFromTheFirstLine)
{
    // The second text has a blank line, leading spaces and dots in place of underscores; the kind
    // must be recognised all the same.
    const struct {
        const char* text;
        DWORD kind;
    } cases[] = {
        {"vs_1_1\n#version 330\nin vec4 aPosition;\nvoid main() { gl_Position = aPosition; }\n", D3DXSHADER_KIND_VERTEX},
        {"\n  ps.2.0\n#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n", D3DXSHADER_KIND_PIXEL},
    };
    for (const auto& c : cases) {
        ID3DXBuffer* shader = nullptr;
        ID3DXBuffer* errors = nullptr;
        // No entry name is passed, so these texts define main themselves.
        ASSERT_EQ(D3DXAssembleShader(c.text, UINT(std::strlen(c.text)), nullptr, nullptr, 0, &shader, &errors), D3D_OK);
        ASSERT_NE(shader, nullptr);
        const auto* code = static_cast<const DWORD*>(shader->GetBufferPointer());
        // Checked against the expected kind, so a pixel text stored as a vertex program would give
        // null here.
        EXPECT_NE(D3DXCheckShaderBlob(code, c.kind, nullptr), nullptr);
        // The kind line stays as a blank line so the driver's line numbers are the file's.
        const std::string text = static_cast<const char*>(D3DXCheckShaderBlob(code, c.kind, nullptr));
        EXPECT_NE(text.find("#line"), std::string::npos);
        shader->Release();
    }
    // Without a kind line nothing says which program this is, and the message has to offer the two
    // spellings.
    const char bad[] = "#version 330\nvoid main() {}\n";
    ID3DXBuffer* shader = nullptr;
    ID3DXBuffer* errors = nullptr;
    // sizeof counts the terminator of the literal; subtracting 1 passes the text alone.
    EXPECT_TRUE(FAILED(D3DXAssembleShader(bad, UINT(sizeof bad - 1), nullptr, nullptr, 0, &shader, &errors)));
    EXPECT_EQ(shader, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("vs_2_0 or ps_2_0"), std::string::npos);
    errors->Release();
}

// Blobs handed to the device: made right, then spoiled one way at a time.
std::vector<DWORD> Blob(DWORD kind, const std::string& text, DWORD claimedLength)
{
    // Three header words, the text with its terminator rounded up to words, and one spare word.
    // Twelve bytes of text give 3 + 4 + 1 = 8 words. All start as zero, which supplies the
    // terminator that is not copied.
    std::vector<DWORD> words(3 + (text.size() + 1 + 3) / 4 + 1, 0);
    words[0] = D3DXSHADER_BLOB_MAGIC;
    words[1] = kind;
    // Stored as given, without comparing it to the text, so that a test can state a wrong length.
    words[2] = claimedLength;
    std::memcpy(&words[3], text.data(), text.size());
    return words;
}

TEST(D3DXShaderTest, BlobCheckRefusesBlobsThatLie)
{
    const std::string text = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    const DWORD length = DWORD(text.size());
    // kind is what the caller asks for and may differ from the kind written in the blob.
    struct Case {
        const char* what;
        std::vector<DWORD> blob;
        DWORD kind;
        const char* reason;  // null: accepted
    };
    // With 40 added the terminator comes too early for the stated length, and with 5 taken off the
    // byte at the stated end is still text. Zero and 0xFFFFFFFF are refused by range.
    std::vector<Case> cases = {
        {"good", Blob(D3DXSHADER_KIND_PIXEL, text, length), D3DXSHADER_KIND_PIXEL, nullptr},
        {"claims more", Blob(D3DXSHADER_KIND_PIXEL, text, length + 40), D3DXSHADER_KIND_PIXEL, "shorter than its header"},
        {"claims less", Blob(D3DXSHADER_KIND_PIXEL, text, length - 5), D3DXSHADER_KIND_PIXEL, "longer than its header"},
        {"empty", Blob(D3DXSHADER_KIND_PIXEL, text, 0), D3DXSHADER_KIND_PIXEL, "out of bounds"},
        {"huge", Blob(D3DXSHADER_KIND_PIXEL, text, 0xFFFFFFFFu), D3DXSHADER_KIND_PIXEL, "out of bounds"},
        {"wrong kind", Blob(D3DXSHADER_KIND_VERTEX, text, length), D3DXSHADER_KIND_PIXEL, "vertex program where"},
        {"unknown kind", Blob(7, text, length), D3DXSHADER_KIND_PIXEL, "unknown program kind"},
    };
    Case badMagic{"bad magic", Blob(D3DXSHADER_KIND_PIXEL, text, length), D3DXSHADER_KIND_PIXEL, "bad magic"};
    badMagic.blob[0] = 0xFFFF0200u;  // a Direct3D version token is not a program here
    cases.push_back(badMagic);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem;
        const char* accepted = D3DXCheckShaderBlob(c.blob.data(), c.kind, &problem);
        if (!c.reason) {
            // The answer points into the blob at word 3, right after the header. Nothing is
            // copied, so the blob must outlive the pointer.
            EXPECT_EQ(accepted, reinterpret_cast<const char*>(&c.blob[3]));
            continue;
        }
        EXPECT_EQ(accepted, nullptr);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
    // Both a null blob and a null problem pointer have to be tolerated.
    EXPECT_EQ(D3DXCheckShaderBlob(nullptr, D3DXSHADER_KIND_PIXEL, nullptr), nullptr);
}

// Spoiled texts (fixed seed) either compile or say why; none crashes or reads past its length.
TEST(D3DXShaderTest, DamagedTextsAreAnsweredNotCrashedOn)
{
    // The standard fixes the output of mt19937, and the plain remainders below add no
    // library-dependent step, so a failing round can be repeated anywhere.
    std::mt19937 random(1234);
    const std::string good(kVertex);
    // Drawn one character at a time; the words only make characters that matter to the parser more
    // frequent.
    const char alphabet[] = "{}()[];/*\n#uniform register(c9) s1 vec4 mat3 ifdef endif else line 0123456789";
    int accepted = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string text = good;
        // One to four edits, few enough that some texts stay valid.
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // The remainder needs a text that is not empty, which the refill after each edit
            // ensures.
            const size_t at = random() % text.size();
            switch (random() % 3) {
            // Asks for one to eight characters; erase stops at the end of the string when fewer
            // are left.
            case 0: text.erase(at, 1 + random() % 8); break;
            case 1: text.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]); break;
            default: text[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
            }
            if (text.empty()) text = "#";
        }
        // Exactly the text's bytes, no terminator: the compiler must stay inside them.
        std::vector<char> bytes(text.begin(), text.end());
        ID3DXBuffer* shader = nullptr;
        ID3DXBuffer* errors = nullptr;
        ID3DXConstantTable* table = nullptr;
        const HRESULT hr = D3DXCompileShader(bytes.data(), UINT(bytes.size()), nullptr, nullptr, "mainVS", "vs_2_0", 0,
                                             &shader, &errors, &table);
        if (SUCCEEDED(hr)) {
            ++accepted;
            ASSERT_NE(shader, nullptr);
            ASSERT_NE(table, nullptr);
            // An accepted program must also pass the blob check, so the compiler and the check
            // have to agree on the format.
            EXPECT_NE(D3DXCheckShaderBlob(static_cast<const DWORD*>(shader->GetBufferPointer()), D3DXSHADER_KIND_VERTEX,
                                          nullptr),
                      nullptr);
        } else {
            ASSERT_NE(errors, nullptr) << text;
            // A size of 1 would be a lone terminator, that is, a failure without a reason.
            EXPECT_GT(errors->GetBufferSize(), 1u);
        }
        // Runs for both outcomes and skips nulls. The casts give the three interfaces one common
        // type, which the braced list needs.
        for (IUnknown* o : {static_cast<IUnknown*>(shader), static_cast<IUnknown*>(errors), static_cast<IUnknown*>(table)})
            if (o) o->Release();
    }
    // If every round failed, the checks on accepted programs would never have run.
    EXPECT_GT(accepted, 0);
}

// GoogleTest wants one fixture class per suite name, and D3DXShaderTest is already used with plain
// TEST, so the tests that need a device get a suite of their own.
class D3DXConstantSetterTest : public RecordingTest {};

// Setters write through the device's constant calls of the program's kind, whole registers,
// cut at the constant's last register.
TEST_F(D3DXConstantSetterTest, SettersWriteTheConstantsRegistersAndNoMore)
{
    Compiled c = Compile(kVertex, "mainVS", "vs_2_0");
    ASSERT_EQ(c.hr, D3D_OK) << c.errors;
    ID3DXConstantTable* t = c.table;
    const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

    ASSERT_EQ(t->SetMatrix(device, "WorldViewProj", m), D3D_OK);
    // Refers to the live registers, so each check below sees the latest write.
    const auto& vc = rec->State().vertexConstants;
    // Register k holds column k of the row-major matrix.
    EXPECT_EQ(vc[0], (std::array<float, 4>{1, 5, 9, 13}));
    EXPECT_EQ(vc[3], (std::array<float, 4>{4, 8, 12, 16}));
    // The transposed form puts row k in register k, so c0 now reads 1 to 4.
    ASSERT_EQ(t->SetMatrixTranspose(device, "WorldViewProj", m), D3D_OK);
    EXPECT_EQ(vc[0], (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(vc[3], (std::array<float, 4>{13, 14, 15, 16}));

    // The source is still read as four floats a row: column 0 of the first three rows is 1, 5, 9,
    // and the fourth component becomes 0. c9 must stay zero because Frame ends at c8.
    ASSERT_EQ(t->SetMatrix(device, "Frame", m), D3D_OK);  // a 3x3: three registers of three rows
    EXPECT_EQ(vc[6], (std::array<float, 4>{1, 5, 9, 0}));
    EXPECT_EQ(vc[8], (std::array<float, 4>{3, 7, 11, 0}));
    EXPECT_EQ(vc[9], (std::array<float, 4>{}));

    // Eight vectors given, six registers written: c10..c15, c16 untouched.
    std::vector<float> eight(32);
    // Vector n starts at 4n + 1, so the last one that fits, n = 5, reads 21 to 24 in c15.
    for (size_t i = 0; i < eight.size(); ++i) eight[i] = float(i + 1);
    rec->ClearCalls();
    ASSERT_EQ(t->SetVectorArray(device, "Bones", eight.data(), 8), D3D_OK);
    // The whole array goes out in one device call, not one for each vector.
    EXPECT_EQ(rec->CallLines("SetVertexShaderConstantF").size(), 1u);
    EXPECT_EQ(vc[10], (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(vc[15], (std::array<float, 4>{21, 22, 23, 24}));
    EXPECT_EQ(vc[16], (std::array<float, 4>{}));

    ASSERT_EQ(t->SetFloat(device, "Fade", 0.5f), D3D_OK);
    // A scalar fills the first component and sets the other three to 0.
    EXPECT_EQ(vc[4], (std::array<float, 4>{0.5f, 0, 0, 0}));
    const float light[3] = {7, 8, 9};
    ASSERT_EQ(t->SetFloatArray(device, "Light", light, 3), D3D_OK);
    EXPECT_EQ(vc[5], (std::array<float, 4>{7, 8, 9, 0}));
    ASSERT_EQ(t->SetBool(device, "Fade", TRUE), D3D_OK);
    // Fade lives in a float register, so TRUE arrives as 1.0.
    EXPECT_EQ(vc[4][0], 1.0f);

    // Samplers and unknown names take no values.
    EXPECT_EQ(t->SetFloat(device, "Height", 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(t->SetFloat(device, "Nothing", 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(t->SetFloat(nullptr, "Fade", 1.0f), D3DERR_INVALIDCALL);
    // The table came from a vertex program, so none of its writes may reach the pixel registers.
    EXPECT_EQ(rec->CountCalls("SetPixelShaderConstantF"), 0u);
    t->Release();

    // A pixel program's table writes pixel constants.
    Compiled p = Compile("#version 330\nuniform vec4 Colour; // register(c31)\nout vec4 o;\nvoid main() { o = Colour; }\n",
                         "main", "ps_2_0");
    ASSERT_EQ(p.hr, D3D_OK) << p.errors;
    const float colour[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Takes the handle by index instead of by name. Colour sits in c31, the last pixel register,
    // so the second vector must be dropped; writing it would need c32.
    ASSERT_EQ(p.table->SetVectorArray(device, p.table->GetConstant(nullptr, 0), colour, 2), D3D_OK);
    EXPECT_EQ(rec->State().pixelConstants[31], (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(rec->CallLines("SetPixelShaderConstantF").size(), 1u);
    p.table->Release();
}

TEST_F(D3DXConstantSetterTest, RecordingDeviceTakesProgramBlobsOnly)
{
    Compiled vs = Compile(kVertex, "mainVS", "vs_2_0");
    ASSERT_EQ(vs.hr, D3D_OK);
    // Creating a shader needs the code only, so the table can go first.
    vs.table->Release();
    IDirect3DVertexShader9* v = nullptr;
    ASSERT_EQ(device->CreateVertexShader(vs.code.data(), &v), D3D_OK);
    ASSERT_NE(v, nullptr);
    v->Release();
    IDirect3DPixelShader9* p = nullptr;
    EXPECT_EQ(device->CreatePixelShader(vs.code.data(), &p), D3DERR_INVALIDCALL);  // a vertex blob
    EXPECT_EQ(p, nullptr);
    std::vector<DWORD> lying = vs.code;
    // Changes a copy. The stated length now runs 64 bytes past the real text, so the device has to
    // check it and not trust it.
    reinterpret_cast<D3DXSHADER_BLOB_HEADER*>(lying.data())->TextLength += 64;
    EXPECT_EQ(device->CreateVertexShader(lying.data(), &v), D3DERR_INVALIDCALL);
    // v still held the address of the shader released above, so null shows that the failed call
    // cleared it.
    EXPECT_EQ(v, nullptr);
    // Two words are fewer than the header's three, so a check that read the length before judging
    // the first word would run past this array.
    const DWORD tokens[] = {0xFFFE0300u, 0x0000FFFFu};
    EXPECT_EQ(device->CreateVertexShader(tokens, &v), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateVertexShader(nullptr, &v), D3DERR_INVALIDCALL);
}

}  // namespace
