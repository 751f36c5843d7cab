// zrhab-treegen on the shipped recipes: the same bytes on every run; models the tree runtime reads
// and computes, naming maps that lie beside them; textures the game's image reader loads at their
// sizes; billboard atlases that show trees (trunk at the foot, foliage in the crown, clear
// corners); wind files the runtime reads; a bad recipe refused with nothing written. And
// zrhab-mapgen's tree lines: the "Objects.fld" format, on land below the slope limit, the
// environment's model numbers, the same bytes for the same map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Engine/Terrain/TreeObjectsLoader.h"
#include "Platform/Image/ImageFile.h"
#include "Platform/SpeedTree/SpeedTreeRT.h"
#include "Platform/SpeedTree/SpeedWind.h"
#include "Platform/SpeedTree/SptFormat.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using tooltest::RunToolProgram;

namespace {

// The test hands this same recipe folder to both tools, so the models zrhab-treegen makes and the
// tree lines zrhab-mapgen writes come from one source.
const fs::path kRecipes = fs::path(ZRHAB_SOURCE_DIR) / "data" / "Recipes" / "Trees";
// The order matters: the map test picks the environment with map number / 50 as the index, so map
// 150 stands for entry 3, "Mediterranean". Reordering or inserting a name changes what each map is
// checked against.
const char* const kEnvironments[] = {"Humid", "Desert", "Jungle", "Mediterranean", "Snowy"};

// Reads a whole folder into path and content pairs. Paths are relative to root and use forward
// slashes, so two output folders with different names can be compared with a plain ==, and keys
// can be built by joining strings.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).generic_string()] = ReadFile(entry.path());
    return files;
}

// Level 0 as B, G, R, A bytes.
struct T_Pixels {
    // These four describe the picture as stored in the file, even when the bytes below come from
    // an expanded copy.
    std::uint32_t width = 0, height = 0, mips = 0, format = 0;
    std::vector<std::uint8_t> bgra;
    // No range check: x and y must lie within width and height. Rows are stored one after another
    // at four bytes a texel, so (3, 2) in a picture 128 wide starts at byte (2 * 128 + 3) * 4 =
    // 1036. Index 3 of the result is alpha.
    const std::uint8_t* At(std::uint32_t x, std::uint32_t y) const { return &bgra[(std::size_t(y) * width + x) * 4]; }
};

// Returns false when either the file or its DXT blocks cannot be decoded. The first failure leaves
// out untouched, while the second comes after the sizes are already set, so use out only on true.
bool Decode(const std::string& bytes, T_Pixels* out) {
    Platform::ImageData image, plain;
    std::string detail;
    if (Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image, nullptr, &detail) != Platform::ImageResult::Ok)
        return false;
    // Taken before the DXT expansion, because the texture test checks the mip count stored in the
    // file and not that of the expanded picture.
    out->width = image.width, out->height = image.height, out->mips = image.mipLevels, out->format = image.format;
    if (Platform::IsDxtFormat(image.format)) {
        if (Platform::DecodeDxt(image, plain) != Platform::ImageResult::Ok) return false;
    } else {
        plain = image;
    }
    out->bgra = plain.levels[0].bytes;
    return true;
}

// Chromaticity (r, g share of the sum): light and shade do not move it much.
struct T_Chroma {
    double r = 0, g = 0;
};
T_Chroma ChromaOf(const std::uint8_t* bgra) {
    // The lower limit of 1 keeps a black texel from dividing by zero; it comes out as (0, 0). A
    // texel with B, G, R of 20, 60, 40 sums to 120 and gives r 0.33, g 0.5, and at half the
    // brightness (10, 30, 20) it gives the same pair.
    const double sum = std::max(1.0, double(bgra[0]) + bgra[1] + bgra[2]);
    return {bgra[2] / sum, bgra[1] / sum};
}
// Straight distance in the (r, g) plane. The tests only compare two such distances with each
// other, to tell whether a texel is nearer to bark or to leaf.
double Distance(T_Chroma a, T_Chroma b) { return std::hypot(a.r - b.r, a.g - b.g); }

// Mean chromaticity of the opaque texels of a rectangle (texture coordinates).
T_Chroma MeanChroma(const T_Pixels& p, float s0, float t0, float s1, float t1) {
    double r = 0, g = 0;
    int n = 0;
    // The upper bounds are exclusive, so 0..1 covers the whole picture without stepping past its
    // last row or column. The corners must come in rising order, or the loops do not run at all.
    for (std::uint32_t y = std::uint32_t(t0 * p.height); y < std::uint32_t(t1 * p.height); ++y)
        for (std::uint32_t x = std::uint32_t(s0 * p.width); x < std::uint32_t(s1 * p.width); ++x) {
            // Alpha 128 is the line between clear and opaque throughout these tests. Clear texels
            // may carry a colour that is not seen, which would pull the mean away.
            if (p.At(x, y)[3] < 128) continue;
            const T_Chroma c = ChromaOf(p.At(x, y));
            r += c.r, g += c.g, ++n;
        }
    // A rectangle without opaque texels gives (0, 0) instead of a division by zero.
    return n ? T_Chroma{r / n, g / n} : T_Chroma{};
}

// One run of the tool on the shipped recipes, shared by the tests.
class TreeGenOutput : public ::testing::Test {
protected:
    // The files are collected only when the tool exits with 0. After a failed run s_files stays
    // null, and SetUp then stops each test before its body can use the pointer.
    static void SetUpTestSuite() {
        s_dir = new ScopedTempDir;
        s_run = new tooltest::T_ToolResult(RunToolProgram(ZRHAB_TREEGEN, {"out", kRecipes.string()}));
        if (s_run->exitCode == 0) s_files = new std::map<std::string, std::string>(Tree("out"));
    }
    // s_files may still be null here after a failed run, which delete accepts. The folder goes
    // last, after the results that were read from it.
    static void TearDownTestSuite() {
        delete s_files;
        delete s_run;
        delete s_dir;
        s_files = nullptr, s_run = nullptr, s_dir = nullptr;
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can dereference
    // s_files without checking it. The tool's error text is shown as the reason.
    void SetUp() override {
        ASSERT_EQ(s_run->exitCode, 0) << s_run->err;
        ASSERT_NE(s_files, nullptr);
    }
    // Returns a reference, so a missing path needs an object that outlives the call: the static
    // empty string. The miss is recorded as a failure but does not stop the test; the reader that
    // gets the empty text has to deal with it.
    static const std::string& File(const std::string& path) {
        static const std::string none;
        const auto it = s_files->find(path);
        EXPECT_NE(it, s_files->end()) << path;
        return it == s_files->end() ? none : it->second;
    }
    // Gives the full keys of s_files, ready to pass to File, in the sorted order of the map. The
    // slash at the end of the folder keeps an environment whose name merely begins the same way
    // from matching.
    static std::vector<std::string> Models(const std::string& environment) {
        std::vector<std::string> models;
        const std::string folder = "RTS/Models/Trees/" + environment + "/";
        for (const auto& [path, bytes] : *s_files)
            if (path.rfind(folder, 0) == 0 && path.size() > 4 && path.compare(path.size() - 4, 4, ".spt") == 0)
                models.push_back(path);
        return models;
    }
    // Static, because GoogleTest builds a new fixture object for each test while the tool's run
    // has to outlast them all.
    static ScopedTempDir* s_dir;
    static tooltest::T_ToolResult* s_run;
    static std::map<std::string, std::string>* s_files;
};
ScopedTempDir* TreeGenOutput::s_dir = nullptr;
tooltest::T_ToolResult* TreeGenOutput::s_run = nullptr;
std::map<std::string, std::string>* TreeGenOutput::s_files = nullptr;

}  // namespace

TEST_F(TreeGenOutput, SecondRunWritesTheSameBytes) {
    const auto again = RunToolProgram(ZRHAB_TREEGEN, {"again", kRecipes.string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // Compared inside EXPECT_TRUE and not with EXPECT_EQ, so a mismatch does not print every
    // binary file of both trees.
    EXPECT_TRUE(Tree("again") == *s_files);
    // The summary line counts every file; a rerun into the same folder changes nothing.
    EXPECT_NE(s_run->out.find(std::to_string(s_files->size()) + " written, 0 replaced, 0 unchanged, 0 kept"),
              std::string::npos)
        << s_run->out;
    // The third run goes into the folder the second one filled, so every file is already there
    // with the same content and must be counted as unchanged, with none written or replaced.
    const auto rerun = RunToolProgram(ZRHAB_TREEGEN, {"again", kRecipes.string()});
    ASSERT_EQ(rerun.exitCode, 0) << rerun.err;
    EXPECT_NE(rerun.out.find("0 written, 0 replaced, " + std::to_string(s_files->size()) + " unchanged"), std::string::npos)
        << rerun.out;
    // A path with ".tmp" in it would mean that a temporary file was left behind in the finished
    // output.
    for (const auto& [path, bytes] : *s_files) EXPECT_EQ(path.find(".tmp"), std::string::npos) << path;
}

TEST_F(TreeGenOutput, EveryEnvironmentHasItsModelsTexturesAndWind) {
    for (const char* e : kEnvironments) {
        SCOPED_TRACE(e);
        const std::vector<std::string> models = Models(e);
        EXPECT_GE(models.size(), 6u);
        EXPECT_LE(models.size(), 32u);
        std::set<std::string> barks;
        for (const std::string& path : models) {
            const std::string name = fs::path(path).filename().string();
            int number = -1;
            // sscanf returns 1 as soon as the number is read, whatever follows it, and it accepts
            // fewer than four digits. The name is therefore rebuilt from the number and compared:
            // "tree91.spt" would scan as 91 but be rebuilt as "tree0091.spt" and fail.
            ASSERT_EQ(std::sscanf(name.c_str(), "tree%04d.spt", &number), 1) << name;
            EXPECT_GE(number, 90);
            EXPECT_LE(number, 140);
            char expected[32];
            std::snprintf(expected, sizeof expected, "tree%04d.spt", number);
            EXPECT_EQ(name, expected);
            spt::SptModel model;
            std::string error;
            ASSERT_TRUE(spt::ReadSpt(File(path), model, &error)) << path << ": " << error;
            // The set holds bark file names, so models that share a bark count once and its size
            // tells how many different barks the environment uses.
            barks.insert(model.branchMaps[0]);
        }
        // At least three species, each with its own bark.
        EXPECT_GE(barks.size(), 3u);
        const std::string folder = std::string("RTS/Models/Trees/") + e + "/";
        for (const char* name : {"CompositeLeaves.dds", "CompositeLeaves_Normal.dds", "CompositeBillboards.dds",
                                 "CompositeBillboards_Normal.dds", "SelfShadow.dds"})
            EXPECT_EQ(s_files->count(folder + name), 1u) << name;
        EXPECT_EQ(s_files->count(std::string("SpeedTree/WindIni/") + e + "/SpeedWind.ini"), 1u);
    }
}

TEST_F(TreeGenOutput, ModelsLoadAndComputeThroughTheRuntime) {
    for (const char* e : kEnvironments) {
        for (const std::string& path : Models(e)) {
            SCOPED_TRACE(path);
            const std::string& text = File(path);
            // The runtime's reader and writer agree byte for byte.
            spt::SptModel model;
            std::string error, again;
            // Reading and writing back must give the identical text. A field that the reader
            // dropped or the writer formatted differently would show up here even if the model
            // still loaded.
            ASSERT_TRUE(spt::ReadSpt(text, model, &error)) << error;
            ASSERT_TRUE(spt::WriteSpt(model, again, &error)) << error;
            EXPECT_EQ(again, text);
            CSpeedTreeRT tree;
            ASSERT_TRUE(tree.LoadTree(reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<unsigned int>(text.size())))
                << CSpeedTreeRT::GetCurrentError();
            EXPECT_TRUE(tree.Compute(nullptr, 1, true)) << CSpeedTreeRT::GetCurrentError();
            // Every map the model names lies in its folder (the forest looks there, in the tree
            // textures pack).
            const std::string folder = fs::path(path).parent_path().generic_string() + "/";
            CSpeedTreeRT::SMapBank bank;
            tree.GetMapBank(bank);
            // The names in the bank are relative to the model's folder, so folder + name has to be
            // a key of s_files. Only the entries at index 0 and 2 of each map array are checked,
            // plus the self-shadow map.
            for (const std::string* name : {&bank.m_astrBranchMaps[0], &bank.m_astrBranchMaps[2], &bank.m_astrCompositeMaps[0],
                                            &bank.m_astrCompositeMaps[2], &bank.m_astrBillboardMaps[0],
                                            &bank.m_astrBillboardMaps[2], &bank.m_strSelfShadowMap}) {
                EXPECT_FALSE(name->empty());
                EXPECT_EQ(s_files->count(folder + *name), 1u) << *name;
            }
            EXPECT_EQ(model.billboardImages.size(), 4u);
            EXPECT_TRUE(model.horizontalBillboard);
        }
    }
}

// The conifers are cones: on every fir, spruce and pine model the branches grow shorter up the
// trunk, measured on the geometry the runtime computes (so their billboards are cones too). The
// palms lean and curve.
TEST_F(TreeGenOutput, ConifersTaperAndPalmsLean) {
    const struct {
        const char* environment;
        // Both ends are included: {"Snowy", 90, 94} covers five models. The numbers have to follow
        // the shipped recipes, since File reports a failure for a model that is not there.
        int first, last;   // model numbers of the species
    } kConifers[] = {{"Snowy", 90, 94}, {"Snowy", 97, 98}, {"Humid", 98, 99}};
    for (const auto& c : kConifers) {
        for (int number = c.first; number <= c.last; ++number) {
            char name[64];
            std::snprintf(name, sizeof name, "RTS/Models/Trees/%s/tree%04d.spt", c.environment, number);
            SCOPED_TRACE(name);
            const std::string& text = File(name);
            spt::SptModel model;
            ASSERT_TRUE(spt::ReadSpt(text, model));
            ASSERT_GE(model.branchLevels.size(), 2u);
            EXPECT_GE(model.branchLevels[1].lengthFalloff, 0.5f);
            CSpeedTreeRT tree;
            ASSERT_TRUE(tree.LoadTree(reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<unsigned int>(text.size())));
            ASSERT_TRUE(tree.Compute(nullptr, 1, true));
            CSpeedTreeRT::SGeometry g;
            tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_BranchGeometry);
            // Nearest level of detail: 8 sides (9 vertices a ring); the trunk, then the branches.
            const auto centre = [&](int firstVertex) {
                // Averages the first eight vertices of a ring to find its centre. The ninth is
                // left out so that each of the 8 sides weighs the same.
                float c[3] = {0, 0, 0};
                for (int k = 0; k < 8; ++k)
                    for (int a = 0; a < 3; ++a) c[a] += g.m_sBranches.m_pCoords[std::size_t(firstVertex + k) * 3 + a] / 8.0f;
                return std::vector<float>{c[0], c[1], c[2]};
            };
            const spt::BranchLevel& limbs = model.branchLevels[1];
            std::vector<std::pair<float, float>> byHeight;   // foot height, straight length
            for (int b = 0; b < limbs.count; ++b) {
                // The trunk fills the first (segments + 1) * 9 vertices and each branch follows
                // with its own rings. With 10 trunk segments and 4 per branch, the trunk takes 99
                // vertices, branch 2 starts at 99 + 2 * 45 = 189, and its tip ring starts at 189 +
                // 4 * 9 = 225.
                const int first = (model.branchLevels[0].segments + 1) * 9 + b * (limbs.segments + 1) * 9;
                const auto foot = centre(first), tip = centre(first + limbs.segments * 9);
                byHeight.emplace_back(foot[1], std::hypot(tip[0] - foot[0], tip[1] - foot[1], tip[2] - foot[2]));
            }
            // Pairs sort by their first member, so the list now runs from the lowest foot to the
            // highest.
            std::sort(byHeight.begin(), byHeight.end());
            // Compares the lowest third with the highest and ignores the middle. With 10 branches,
            // third is 3: entries 0 to 2 against 9 to 7. Fewer than three branches would leave
            // nothing to compare, which the next check catches.
            const std::size_t third = byHeight.size() / 3;
            ASSERT_GT(third, 0u);
            float lower = 0.0f, upper = 0.0f;
            for (std::size_t i = 0; i < third; ++i) {
                lower += byHeight[i].second;
                upper += byHeight[byHeight.size() - 1 - i].second;
            }
            // Both sums hold the same number of branches, so comparing sums is the same as
            // comparing mean lengths.
            EXPECT_GT(lower, 1.5f * upper);
        }
    }
    for (int number : {90, 91, 92}) {
        char name[64];
        std::snprintf(name, sizeof name, "RTS/Models/Trees/Jungle/tree%04d.spt", number);
        SCOPED_TRACE(name);
        spt::SptModel model;
        ASSERT_TRUE(spt::ReadSpt(File(name), model));
        EXPECT_GT(model.trunkLean, 0.0f);
        EXPECT_GT(model.trunkCurve, 0.0f);
    }
}

TEST_F(TreeGenOutput, TexturesDecodeAtTheirSizes) {
    struct T_Size {
        const char* suffix;
        std::uint32_t width, height;
    };
    const T_Size sizes[] = {{"CompositeLeaves.dds", 512, 512}, {"CompositeLeaves_Normal.dds", 512, 512},
                            {"SelfShadow.dds", 256, 256}};
    int textures = 0;
    for (const auto& [path, bytes] : *s_files) {
        if (path.size() < 4 || path.compare(path.size() - 4, 4, ".dds") != 0) continue;
        SCOPED_TRACE(path);
        ++textures;
        T_Pixels p;
        ASSERT_TRUE(Decode(bytes, &p));
        // A full mip chain: the trees are mostly seen small.
        EXPECT_EQ(p.mips, Platform::FullMipCount(p.width, p.height));
        const std::string name = fs::path(path).filename().string();
        // Matched by prefix, because bark names differ by species and "CompositeBillboards" has to
        // cover both the colour atlas and its "_Normal" partner. The fixed names are looked up in
        // the sizes table instead.
        if (name.rfind("Bark_", 0) == 0) {
            EXPECT_EQ(p.width, 128u);
            EXPECT_EQ(p.height, 256u);
        } else if (name.rfind("CompositeBillboards", 0) == 0) {
            EXPECT_EQ(p.width, 1024u);
            EXPECT_GE(p.height, 128u);
            // True only for a power of two: 256 & 255 is 0, while 384 & 383 leaves 256. The height
            // may vary with the number of views, the width may not.
            EXPECT_EQ(p.height & (p.height - 1), 0u);
        }
        for (const T_Size& s : sizes)
            if (name == s.suffix) {
                EXPECT_EQ(p.width, s.width);
                EXPECT_EQ(p.height, s.height);
            }
    }
    // Counted over all five environments together, so this is an average of eleven textures each
    // and does not show which environment lacks one.
    EXPECT_GE(textures, 5 * 11);
}

TEST_F(TreeGenOutput, BillboardAtlasesShowTrees) {
    for (const char* e : kEnvironments) {
        const std::string folder = std::string("RTS/Models/Trees/") + e + "/";
        T_Pixels atlas, leaves;
        ASSERT_TRUE(Decode(File(folder + "CompositeBillboards.dds"), &atlas)) << e;
        ASSERT_TRUE(Decode(File(folder + "CompositeLeaves.dds"), &leaves)) << e;
        for (const std::string& path : Models(e)) {
            SCOPED_TRACE(path);
            spt::SptModel model;
            ASSERT_TRUE(spt::ReadSpt(File(path), model));
            T_Pixels bark;
            ASSERT_TRUE(Decode(File(folder + model.branchMaps[0]), &bark));
            const T_Chroma barkColour = MeanChroma(bark, 0, 0, 1, 1);
            const auto& tc = model.leafCards[0].texCoords;
            // The card's corners may run in either direction, so min and max put them in rising
            // order as MeanChroma needs. Only the first leaf card is used as the model's leaf
            // colour.
            const T_Chroma leafColour = MeanChroma(leaves, std::min(tc[0], tc[2]), std::min(tc[1], tc[5]),
                                                   std::max(tc[0], tc[2]), std::max(tc[1], tc[5]));
            for (const spt::BillboardImage& image : model.billboardImages) {
                const std::uint32_t left = std::uint32_t(image.s0 * atlas.width);
                const std::uint32_t right = std::uint32_t(image.s1 * atlas.width);
                const std::uint32_t top = std::uint32_t(image.t0 * atlas.height);
                const std::uint32_t bottom = std::uint32_t(image.t1 * atlas.height);
                // Besides refusing a sliver, this guards the unsigned arithmetic below: bottom - 1
                // and bottom - top cannot wrap round once top + 8 < bottom.
                ASSERT_LT(left + 8, right);
                ASSERT_LT(top + 8, bottom);
                // The trunk stands at the bottom centre: the first texel drawn above the lower edge
                // (leaves may hang below the foot, so the edge itself can be clear).
                const std::uint32_t middle = (left + right) / 2;
                // Climbs from the lowest row for at most a quarter of the image. With top 0 and
                // bottom 128, y goes from 127 to 96 at the furthest; if that texel is clear too,
                // the alpha check that follows fails.
                std::uint32_t y = bottom - 1;
                while (y > bottom - (bottom - top) / 4 && atlas.At(middle, y)[3] < 128) --y;
                const std::uint8_t* foot = atlas.At(middle, y);
                EXPECT_GE(foot[3], 128);
                EXPECT_LT(Distance(ChromaOf(foot), barkColour), Distance(ChromaOf(foot), leafColour));
                // The crown: most of the opaque texels of the upper half are foliage-coloured.
                int opaque = 0, foliage = 0;
                // The upper half only, where the crown is expected; the trunk further down would
                // add bark-coloured texels and blur the count.
                for (std::uint32_t y = top; y < (top + bottom) / 2; ++y)
                    for (std::uint32_t x = left; x < right; ++x) {
                        const std::uint8_t* t = atlas.At(x, y);
                        if (t[3] < 128) continue;
                        ++opaque;
                        if (Distance(ChromaOf(t), leafColour) < Distance(ChromaOf(t), barkColour)) ++foliage;
                    }
                // At least a twentieth of the whole image must be opaque in its upper half. A 128
                // by 128 view needs more than 819 such texels, which keeps the majority test below
                // from passing on a handful of them.
                EXPECT_GT(opaque, int((right - left) * (bottom - top) / 20));
                EXPECT_GT(foliage * 2, opaque);
            }
            // The cells' corners are clear, so neighbouring views never bleed into each other.
            for (const spt::BillboardImage& image : model.billboardImages) {
                // Dividing and multiplying by 128 in whole numbers rounds down to the cell's edge,
                // so an image that begins at texel 130 belongs to the cell starting at 128. The
                // corners are then offsets 0 and 127 from there.
                const std::uint32_t cellLeft = std::uint32_t(image.s0 * atlas.width) / 128 * 128;
                const std::uint32_t cellTop = std::uint32_t(image.t0 * atlas.height) / 128 * 128;
                for (std::uint32_t dy : {0u, 127u})
                    for (std::uint32_t dx : {0u, 127u}) EXPECT_LT(atlas.At(cellLeft + dx, cellTop + dy)[3], 128);
            }
            // From above, the middle of the crown is well covered. The top view spans [-half, half]
            // in x and z round the foot (x to the right, z down the picture); a leaning trunk carries
            // the crown off the image's middle, so the runtime's own leaves say where it is.
            const auto& h = model.horizontalImage;
            float crownX = 0.0f, crownZ = 0.0f, half = 0.0f;
            {
                const std::string& text = File(path);
                CSpeedTreeRT tree;
                ASSERT_TRUE(tree.LoadTree(reinterpret_cast<const unsigned char*>(text.data()),
                                          static_cast<unsigned int>(text.size())));
                ASSERT_TRUE(tree.Compute(nullptr, 1, true));
                const float* box = tree.GetBoundingBox();
                // The box holds its minimum in 0 to 2 and its maximum in 3 to 5. Entries 1 and 4
                // are heights and do not matter from above. The largest of the other four, by
                // absolute value, is half the side of a square round the foot that holds the whole
                // tree.
                half = std::max({std::fabs(box[0]), std::fabs(box[2]), std::fabs(box[3]), std::fabs(box[5])});
                CSpeedTreeRT::SGeometry g;
                tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_LeafGeometry);
                const auto& leaves = g.m_pLeaves[0];
                ASSERT_GT(leaves.m_nNumLeaves, 0);
                // Sums each leaf centre already divided by the count, which gives the mean
                // position of the foliage at the first level of detail.
                for (int i = 0; i < leaves.m_nNumLeaves; ++i) {
                    crownX += leaves.m_pCenterCoords[std::size_t(i) * 3] / float(leaves.m_nNumLeaves);
                    crownZ += leaves.m_pCenterCoords[std::size_t(i) * 3 + 2] / float(leaves.m_nNumLeaves);
                }
            }
            ASSERT_GT(half, 0.0f);
            // Turns a distance from the foot into a texture coordinate. With s0 = 0, s1 = 0.25,
            // half = 10 and crownX = 4, the middle 0.125 moves by 0.125 * 0.4 to 0.175. A crown
            // straight above the foot stays at the image's middle.
            const float cs = 0.5f * (h.s0 + h.s1) + 0.5f * (h.s1 - h.s0) * crownX / half;
            const float ct = 0.5f * (h.t0 + h.t1) + 0.5f * (h.t1 - h.t0) * crownZ / half;
            // The window reaches a tenth of the image to each side of the crown's centre. fabs
            // keeps it positive if the image is stored mirrored, as otherwise the loops below
            // would not run.
            const float ds = 0.1f * std::fabs(h.s1 - h.s0), dt = 0.1f * std::fabs(h.t1 - h.t0);
            int covered = 0, all = 0;
            for (std::uint32_t y = std::uint32_t((ct - dt) * atlas.height); y < std::uint32_t((ct + dt) * atlas.height); ++y)
                for (std::uint32_t x = std::uint32_t((cs - ds) * atlas.width); x < std::uint32_t((cs + ds) * atlas.width);
                     ++x, ++all)
                    if (atlas.At(x, y)[3] >= 128) ++covered;
            EXPECT_GT(all, 0);
            // More than a quarter of the window must be opaque. The check on all just above keeps
            // an empty window from being mistaken for a bare crown.
            EXPECT_GT(covered * 4, all);
        }
    }
}

TEST_F(TreeGenOutput, WindFilesLoadThroughTheRuntime) {
    for (const char* e : kEnvironments) {
        SCOPED_TRACE(e);
        const std::string& text = File(std::string("SpeedTree/WindIni/") + e + "/SpeedWind.ini");
        spt::WindDescription wind;
        std::string error;
        ASSERT_TRUE(spt::ReadSpeedWind(text, wind, &error)) << error;
        CSpeedWind speedWind;
        EXPECT_TRUE(speedWind.LoadFromText(text));
        // The text is read twice, once by the plain reader and once by the wind class, and both
        // have to arrive at the same number of matrices.
        EXPECT_EQ(speedWind.GetNumWindMatrices(), static_cast<unsigned int>(wind.numWindMatrices));
    }
}

TEST(TreeGen, BadRecipesAreRefusedWithNothingWritten) {
    struct T_Case {
        const char* text;
        const char* message;
    };
    // The base for the duplicate test further down: two files made from it must each pass as a
    // recipe for the clash of model numbers to be what stops the tool.
    const std::string good =
        "environment Humid\nspecies oak\nroles wood\nmodels 90\nheights 12\n"
        "branches1 count=5\n";
    const T_Case cases[] = {
        {"environment Humid\nspecies oak\nroles wood\nmodels 90\nheights 12\nbranches1 count=5 colour=1\n", "oak.txt:6:"},
        {"environment Tundra\nspecies oak\n", "unknown environment"},
        {"environment Humid\nspecies oak\nroles wood\nmodels 89\n", "not within 90..140"},
        {"environment Humid\nspecies oak\nroles wood\nmodels 90 91\nheights 12\nbranches1 count=5\n", "one height per model"},
        {"environment Humid\nspecies oak\nroles wood\nmodels 90\nheights 12\ntrunk radius=x\nbranches1 count=5\n",
         "is not a number"},
        {"environment Humid\nspecies oak\nroles wood\nmodels 90\nheights 12\n", "branches1 or a leaf rosette"},
        {"environment Humid\nspecies oak\nroles wood\nmodels 90\nheights 12\nbranches1 count=5 falloff=1.5\n",
         "falloff lies within 0..1"},
    };
    for (const T_Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new folder for each case, so that output from an earlier case cannot affect the check
        // that "out" is absent or empty.
        ScopedTempDir dir;
        fs::create_directories("recipes");
        testsupport::WriteFile("recipes/oak.txt", c.text);
        const auto r = RunToolProgram(ZRHAB_TREEGEN, {"out", "recipes"});
        // Exit code 1 means a recipe was refused; mistakes on the command line give 2, as checked
        // at the end of this test.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(!fs::exists("out") || fs::is_empty("out"));
    }
    // Two recipes making the same model number of one environment.
    ScopedTempDir dir;
    fs::create_directories("recipes");
    testsupport::WriteFile("recipes/a.txt", good);
    std::string other = good;
    // Only the species changes, so both recipes still ask for model 90 of Humid and the clash is
    // in the number alone.
    other.replace(other.find("oak"), 3, "elm");
    testsupport::WriteFile("recipes/b.txt", other);
    const auto r = RunToolProgram(ZRHAB_TREEGEN, {"out", "recipes"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("model 90 of Humid is already made"), std::string::npos) << r.err;
    // Usage mistakes.
    EXPECT_EQ(RunToolProgram(ZRHAB_TREEGEN, {"--bogus", "out", "recipes"}).exitCode, 2);
    EXPECT_EQ(RunToolProgram(ZRHAB_TREEGEN, {"out"}).exitCode, 2);
    EXPECT_EQ(RunToolProgram(ZRHAB_TREEGEN, {"--help"}).exitCode, 0);
}

// ---- zrhab-mapgen's trees ------------------------------------------------------------------------

namespace {

struct T_MapFiles {
    // size is the side of a square grid. water stays 0 when the map names no water height, and the
    // test then skips its shore check.
    int size = 0, water = 0;
    std::vector<float> heights;  // world units, rows * columns
    // Positions beyond the edge take the height of the nearest edge sample. Height needs this, as
    // it reads one row and column further than its point and the slope check samples a full unit
    // away from each tree.
    float At(int row, int col) const {
        row = std::clamp(row, 0, size - 1);
        col = std::clamp(col, 0, size - 1);
        return heights[std::size_t(row) * size + col];
    }
    // Blends the four samples round a point; x runs along the rows and z along the columns. At x =
    // 2.25, z = 3 the result is 0.75 * At(2, 3) + 0.25 * At(3, 3).
    float Height(float x, float z) const {
        const float fx = std::floor(x), fz = std::floor(z);
        const int r = int(fx), c = int(fz);
        const float ax = x - fx, az = z - fz;
        return (At(r, c) * (1 - ax) + At(r + 1, c) * ax) * (1 - az) + (At(r, c + 1) * (1 - ax) + At(r + 1, c + 1) * ax) * az;
    }
};

T_MapFiles ReadMapFiles(const fs::path& folder) {
    T_MapFiles m;
    const std::string info = ReadFile(folder / "Map.fld");
    // sscanf matches from the start of the text, so HMAP_WIDTH has to be the first thing in the
    // file. The water height may stand anywhere, which is why it is searched for first.
    std::sscanf(info.c_str(), "HMAP_WIDTH=%d", &m.size);
    const std::size_t w = info.find("WATER_HEIGHT=");
    if (w != std::string::npos) std::sscanf(info.c_str() + w, "WATER_HEIGHT=%d", &m.water);
    const std::string raw = ReadFile(folder / "Heightmap.raw");
    // Each sample is two bytes, the low one first, in steps of 0.02 units: the bytes 0x10 0x27
    // make 10000, which is 200 units. The casts to unsigned keep bytes above 127 from turning
    // negative.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
        m.heights.push_back(float(std::uint8_t(raw[i]) | (std::uint8_t(raw[i + 1]) << 8)) * 0.02f);
    return m;
}

struct T_TreeLine {
    int kind, type, model, fixed, snap;
    float x, y, z, heading;
};

// The loader's reading: the count and the one character after it, then nine fields a line.
std::vector<T_TreeLine> ParseObjects(const std::string& text) {
    std::vector<T_TreeLine> lines;
    // If no count can be read, -1 keeps the loop from running and makes the final comparison fail.
    int count = -1;
    EXPECT_EQ(std::sscanf(text.c_str(), "%d", &count), 1);
    std::size_t at = text.find("\r\n");
    EXPECT_NE(at, std::string::npos);
    for (int i = 0; i < count && at != std::string::npos; ++i) {
        const std::size_t begin = at + 2;
        at = text.find("\r\n", begin);
        // A line counts only when "\r\n" ends it, the last one included. Text that stops early
        // leaves fewer lines than announced, which the size check after the loop reports.
        if (at == std::string::npos) break;
        const std::string line = text.substr(begin, at - begin);
        // A bare "\n" inside the line means that some line ended without its "\r", and two lines
        // would have been read as one.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        T_TreeLine t{};
        // The order in the file differs from that of the struct: fixed stands between x and y, and
        // snap comes last. All nine fields must be read; t starts as zeros, so a short line is
        // still added with defined values.
        EXPECT_EQ(std::sscanf(line.c_str(), "%d %d %d %f %d %f %f %f %d", &t.kind, &t.type, &t.model, &t.x, &t.fixed, &t.y,
                              &t.z, &t.heading, &t.snap),
                  9)
            << line;
        lines.push_back(t);
    }
    EXPECT_EQ(int(lines.size()), count);
    return lines;
}

}  // namespace

TEST(MapGenTrees, TreeLinesStandOnLandBelowTheSlopeLimit) {
    ScopedTempDir dir;
    // The environment's model numbers, from the tool that makes the models.
    const auto list = RunToolProgram(ZRHAB_TREEGEN, {"--list", kRecipes.string()});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::map<std::string, std::set<int>> numbers;
    {
        char environment[32];
        int number;
        std::size_t at = 0;
        while (at < list.out.size()) {
            const std::size_t end = list.out.find('\n', at);
            // The width 31 leaves room for the closing zero in environment. Lines that are not a
            // name followed by a number are passed over.
            if (std::sscanf(list.out.substr(at, end - at).c_str(), "%31s %d", environment, &number) == 2)
                numbers[environment].insert(number);
            // A last line without a newline gives npos; at is then set to the end so that the loop
            // stops instead of wrapping round to the start.
            at = end == std::string::npos ? list.out.size() : end + 1;
        }
    }
    const int maps[] = {0, 50, 100, 150, 200};
    for (const char* out : {"a", "b"}) {
        std::vector<std::string> args = {"--out", out, "--size", "257", "--texels", "8", "--trees", kRecipes.string()};
        // --map is given once for each number, so one run makes all five maps. Two runs with the
        // same arguments, apart from the output folder, allow the comparison below.
        for (int m : maps) args.insert(args.end(), {"--map", std::to_string(m)});
        const auto r = RunToolProgram(ZRHAB_MAPGEN, args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    for (int m : maps) {
        char name[16];
        std::snprintf(name, sizeof name, "map_%03d", m);
        SCOPED_TRACE(name);
        const fs::path folder = fs::path("a") / "RTS" / "Maps" / name;
        const std::string text = ReadFile(folder / "Objects.fld");
        // The same map number gives the same trees.
        EXPECT_EQ(text, ReadFile(fs::path("b") / "RTS" / "Maps" / name / "Objects.fld"));
        const T_MapFiles map = ReadMapFiles(folder);
        // Stops here if the height file does not fit the width in "Map.fld", since At would
        // otherwise read outside the heights.
        ASSERT_EQ(map.heights.size(), std::size_t(map.size) * map.size);
        // The scenery's lines stand beside the trees; the tree lines are kind 1, object type 2.
        std::vector<T_TreeLine> trees;
        for (const T_TreeLine& line : ParseObjects(text))
            if (line.kind == 1 && line.type == 2) trees.push_back(line);
        EXPECT_GT(trees.size(), 20u);
        // The battle's own reader takes every line as a tree, with nothing refused.
        int errors = -1;
        const std::vector<T_ObjectLine> read = CTreeObjectsLoader::ParseTreeLines(text.data(), text.size(), &errors);
        EXPECT_EQ(errors, 0);
        ASSERT_EQ(read.size(), trees.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].model, trees[i].model);
            EXPECT_FLOAT_EQ(read[i].x, trees[i].x);
            EXPECT_FLOAT_EQ(read[i].z, trees[i].z);
            EXPECT_EQ(read[i].fixedHeight, 0);
        }
        // An environment missing from the tool's list gives an empty set here, and every tree of
        // the map then fails the model check.
        const std::set<int>& mine = numbers[kEnvironments[m / 50]];
        for (const T_TreeLine& t : trees) {
            EXPECT_EQ(t.kind, 1);
            EXPECT_EQ(t.type, 2);
            EXPECT_EQ(mine.count(t.model), 1u) << t.model;
            EXPECT_EQ(t.fixed, 0);
            EXPECT_EQ(t.snap, 0);
            EXPECT_GE(t.heading, 0.0f);
            // The heading is in radians and stays below one full turn.
            EXPECT_LT(t.heading, 6.2832f);
            // Inside the grid, the loader's cell test.
            EXPECT_GE(int(t.x), 0);
            // The cast drops the fraction, so on a grid of 257 an x of 256.9 still counts as
            // inside; Height then clamps the row beyond it to the edge.
            EXPECT_LT(int(t.x), map.size);
            EXPECT_GE(int(t.z), 0);
            EXPECT_LT(int(t.z), map.size);
            const float h = map.Height(t.x, t.z);
            // Trees keep clear of the shore: with water at 5, the ground under a tree must lie
            // above 5.9.
            if (map.water > 0) {
                EXPECT_GT(h, float(map.water) + 0.9f) << t.x << " " << t.z;
            }
            float slope = 0;
            // Samples eight points on a circle of radius 1, an eighth of a turn apart (0.785398
            // radians). As the distance is 1, the largest height difference is directly the
            // steepest rise or fall per unit, and 0.55 is its limit.
            for (int k = 0; k < 8; ++k) {
                const float a = 0.785398f * float(k);
                slope = std::max(slope, std::fabs(map.Height(t.x + std::cos(a), t.z + std::sin(a)) - h));
            }
            EXPECT_LE(slope, 0.55f) << t.x << " " << t.z;
        }
    }
    // Without recipes a map still has its objects file, without trees.
    const auto bare = RunToolProgram(ZRHAB_MAPGEN, {"--out", "c", "--map", "1", "--size", "33", "--texels", "8"});
    ASSERT_EQ(bare.exitCode, 0) << bare.err;
    const std::string bareText = ReadFile(fs::path("c") / "RTS" / "Maps" / "map_001" / "Objects.fld");
    ASSERT_FALSE(bareText.empty());
    // Lines of other kinds are allowed here; only the pair that marks a tree, kind 1 with type 2,
    // must not appear.
    for (const T_TreeLine& line : ParseObjects(bareText)) EXPECT_FALSE(line.kind == 1 && line.type == 2);
}
