// The faces the window texts name (captions, titles, menu options) resolve through the font
// layer's one substitution table to the free face it puts first among those installed, bold where
// the title asks for bold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Text/FontFace.h"

namespace {

const Platform::FaceSubstitute* Entry(const std::string& face) {
    for (const Platform::FaceSubstitute& entry : Platform::FaceSubstitutes())
        if (entry.face == face) return &entry;
    return nullptr;
}

}  // namespace

TEST(WindowFaces, EachNamedFaceGetsTheFirstInstalledFamilyOfItsTableEntry) {
    struct Case {
        const char* face;
        int weight;
    };
    // Text widgets and tree captions, the title plate (bold), the context menu's options, the
    // campaign tool-tip.
    for (const Case& c : {Case{"Arial", 400}, Case{"Arial", 700}, Case{"Caslon Open Face SSi", 700},
                          Case{"Monotype Corsiva", 400}, Case{"Tahoma", 400}, Case{"Verdana", 400},
                          Case{"Times New Roman", 400}, Case{"Impact", 400},
                          Case{"Bookman Old Style", 400}}) {
        const Platform::FaceSubstitute* entry = Entry(c.face);
        ASSERT_NE(entry, nullptr) << c.face << " has a line in the table";
        ASSERT_FALSE(entry->families.empty());
        std::string expected;
        for (const std::string& family : entry->families)
            if (expected.empty() && Platform::HasFontFamily(family.c_str())) expected = family;
        if (expected.empty()) GTEST_SKIP() << "no family of the table's line for " << c.face << " is installed";
        const auto font = Platform::ScaledFont::Create(c.face, -14, c.weight, false);
        ASSERT_NE(font, nullptr) << c.face;
        EXPECT_EQ(font->Family(), expected) << c.face;
        EXPECT_GT(font->Metrics().height, 10) << c.face;
    }
}

TEST(WindowFaces, TheTableNamesEachFaceOnce) {
    std::vector<std::string> seen;
    for (const Platform::FaceSubstitute& entry : Platform::FaceSubstitutes()) {
        for (const std::string& face : seen) EXPECT_NE(face, entry.face);
        seen.push_back(entry.face);
    }
}
