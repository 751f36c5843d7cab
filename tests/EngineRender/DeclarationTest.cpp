// Vertex declarations: the elements of a layout, sharing by layout, and declarations by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/VertexDecl.h"
#include "VideoTestSupport.h"

namespace {

using videotest::VideoTest;

// Flattens a layout into one string, so a failed comparison prints every element at once. Method
// is left out, and the end marker is part of the result as "255:0:17:0:0 ", so an expected string
// has to finish with it.
std::string Describe(const std::vector<D3DVERTEXELEMENT9>& elements) {
    std::string out;
    for (const D3DVERTEXELEMENT9& e : elements)
        out += std::to_string(e.Stream) + ":" + std::to_string(e.Offset) + ":" + std::to_string(e.Type) + ":" +
               std::to_string(e.Usage) + ":" + std::to_string(e.UsageIndex) + " ";
    return out;
}

TEST(DeclarationElementsTest, EachLayoutGivesItsElementsInOrder) {
    // stream:offset:type:usage:index
    struct Case {
        T_VertexFlags flags;
        std::string elements;
    };
    // The second number is the blend weight count and the third the count of texture coordinate
    // sets. In the first case the position takes bytes 0 to 11, two weights a FLOAT2 at 12 and the
    // indices a UBYTE4 at 20, so the stride is 24. With no weights, as in the second case,
    // VF_BLENDINDICES adds no element.
    const Case cases[] = {
        {{VF_POSITION | VF_BLENDINDICES, 2, 0}, "0:0:2:0:0 0:12:1:1:0 0:20:5:2:0 255:0:17:0:0 "},
        {{VF_POSITION | VF_BLENDINDICES, 0, 0}, "0:0:2:0:0 255:0:17:0:0 "},
        {{VF_POSITION | VF_NORMAL | VF_DIFFUSE | VF_SPECULAR | VF_TEXCOORDS | VF_TANGENT | VF_BINORMAL, 0, 2},
         "0:0:2:0:0 0:12:2:3:0 0:24:4:10:0 0:28:4:10:1 0:32:1:5:0 0:40:1:5:1 0:48:2:6:0 0:60:2:7:0 255:0:17:0:0 "},
        {{VF_POSITION, 4, 0}, "0:0:2:0:0 0:12:3:1:0 255:0:17:0:0 "},
        // beyond four weights a second weight element keeps the offsets in step with the stride
        {{VF_POSITION | VF_NORMAL, 6, 0}, "0:0:2:0:0 0:12:3:1:0 0:28:1:1:1 0:36:2:3:0 255:0:17:0:0 "},
    };
    for (const Case& c : cases) {
        const std::vector<D3DVERTEXELEMENT9> elements = CVertexDeclaration::BuildElements(T_VertexFormat(c.flags));
        EXPECT_EQ(Describe(elements), c.elements);
        // The final entry is the end marker, so the last real element is the one before it. Its
        // end must equal the stride: with six weights the normal starts at 36 and takes 12 bytes,
        // which gives 48.
        const D3DVERTEXELEMENT9& last = elements[elements.size() - 2];
        EXPECT_EQ(last.Offset + D3DDeclTypeSize(last.Type), static_cast<UINT>(c.flags.GetStride()));
    }
}

TEST(DeclarationElementsTest, OnlyTheStreamsTheFormatCountsAreDeclaredEachFromOffsetZero) {
    T_VertexFormat format(T_VertexFlags(VF_POSITION, 0, 0));
    format.SetStream(1, T_VertexFlags(VF_NORMAL, 0, 1));
    // Stream 1 has its flags by now, but the format still counts one stream, so nothing of it is
    // declared. After SetStreamCount(2) its normal starts again at offset 0 and its coordinates
    // follow at 12.
    EXPECT_EQ(Describe(CVertexDeclaration::BuildElements(format)), "0:0:2:0:0 255:0:17:0:0 ");
    format.SetStreamCount(2);
    EXPECT_EQ(Describe(CVertexDeclaration::BuildElements(format)), "0:0:2:0:0 1:0:2:3:0 1:12:1:5:0 255:0:17:0:0 ");
}

class DeclarationTest : public VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
    }
    void TearDown() override {
        // The manager is a process-wide instance. Destroying it here lets the next test start with
        // an empty list, where the first name gets index 0.
        CVertexDeclarationManager::DestroyInstance();
        VideoTest::TearDown();
    }
};

TEST_F(DeclarationTest, EqualLayoutsShareOneDeclaration) {
    const T_VertexFlags plain(VF_POSITION | VF_NORMAL | VF_TEXCOORDS, 0, 2);
    const T_VertexFlags coloured(VF_POSITION | VF_NORMAL | VF_DIFFUSE | VF_TEXCOORDS, 0, 2);
    TRefPtr<CVertexDeclaration> a = CVertexDeclaration::Get(plain);
    TRefPtr<CVertexDeclaration> b = CVertexDeclaration::Get(plain);
    TRefPtr<CVertexDeclaration> c = CVertexDeclaration::Get(coloured);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Only a and b are counted: the shared list holds no reference of its own, which is what lets
    // the declaration disappear below.
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(Rec()->CountCalls("CreateVertexDeclaration"), 2u);
    EXPECT_EQ(CVertexDeclaration::GetList().size(), 2u);
    Forget();
    a->Bind();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"SetVertexDeclaration(#" +
                                                 std::to_string(Rec()->IdOf(a->GetDeclaration())) + ")"}));
    // Dropping the last reference takes the layout out of the list and leaves only the coloured
    // one.
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(CVertexDeclaration::GetList().size(), 1u);
    TRefPtr<CVertexDeclaration> d = CVertexDeclaration::Get(plain);  // made again
    // Forget() cleared the earlier calls, so this one call is the layout being created anew.
    EXPECT_EQ(Rec()->CountCalls("CreateVertexDeclaration"), 1u);
}

TEST_F(DeclarationTest, NamedDeclarationsKeepTheirIndexUntilReleased) {
    CVertexDeclarationManager* manager = CVertexDeclarationManager::GetInstance();
    const D3DVERTEXELEMENT9 morph[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    const D3DVERTEXELEMENT9 particle[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    EXPECT_EQ(manager->GetOrCreate("morphVertex", morph), 0);
    EXPECT_EQ(manager->GetOrCreate("lwParticleRenderVertexFormat", particle), 1);
    // A known name wins over the elements passed with it: index 0 comes back and no third
    // declaration is created.
    EXPECT_EQ(manager->GetOrCreate("morphVertex", particle), 0);
    EXPECT_EQ(Rec()->CountCalls("CreateVertexDeclaration"), 2u);

    Forget();
    EXPECT_TRUE(manager->Set("morphVertex"));
    EXPECT_FALSE(manager->Set("unknown"));
    EXPECT_EQ(Rec()->CountCalls("SetVertexDeclaration"), 1u);
    // Two entries exist, so the valid indexes are 0 and 1; these two calls probe just outside
    // either end.
    EXPECT_FALSE(manager->SetByIndex(-1));
    EXPECT_FALSE(manager->SetByIndex(2));
    EXPECT_EQ(video->GetVertexShader(), nullptr);

    manager->ReleaseAll();
    // Releasing forgets the names but keeps the slots, so an old index is not handed to another
    // declaration. The same name made again therefore gets 2, not 0.
    EXPECT_EQ(manager->GetListSize(), 2);
    EXPECT_FALSE(manager->Set("morphVertex"));
    EXPECT_EQ(manager->GetOrCreate("morphVertex", morph), 2);

    Rec()->FailNext("CreateVertexDeclaration", D3DERR_INVALIDCALL);
    // A refused creation returns -1 and takes no slot, so the next attempt gets 3, the index right
    // after 2.
    EXPECT_EQ(manager->GetOrCreate("lwParticleRenderVertexFormat", particle), -1);
    EXPECT_EQ(manager->GetOrCreate("lwParticleRenderVertexFormat", particle), 3);
}

}  // namespace
