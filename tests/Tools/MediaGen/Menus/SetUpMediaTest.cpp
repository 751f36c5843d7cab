// The single-player set-up screens' pictures and texts in the game folder the build made: the army
// purchase's action buttons carry their icon at the left and leave the rest of the plate to the
// caption; the nation emblems are in their nation's colour and their taken look is grey; the side
// buttons differ; the rank badges (pack slot 8) show k chevrons of the nation's colour in a corner
// of a clear picture; every text the set-up screens show is in the game's text table, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Comun/PackReader.h"
#include "Comun/Texto.h"
#include "Platform/Image/ImageFile.h"

namespace fs = std::filesystem;

namespace setupmediatest {

const fs::path kGame = ZRHAB_GAME_DIR;

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// One pack of the game folder, its entries by name.
class Pack {
public:
    explicit Pack(const char* name) : m_path((kGame / "data_files" / name).string()) {
        std::vector<T_PackEntry> list;
        std::string error;
        EXPECT_TRUE(ListPack(m_path.c_str(), nullptr, nullptr, &list, &error)) << m_path << ": " << error;
        for (const T_PackEntry& e : list) m_entries[e.name] = e;
    }
    // The bytes of a game path ("MainMenu\\Textures\\x.dds"); empty when it is not in the pack.
    std::string Bytes(const std::string& gamePath) const {
        const auto found = m_entries.find(Upper(gamePath));
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (found == m_entries.end() || !ReadPackEntry(m_path.c_str(), nullptr, found->second, &bytes, &error))
            return {};
        return std::string(bytes.begin(), bytes.end());
    }

private:
    std::string m_path;
    std::map<std::string, T_PackEntry> m_entries;
};

struct Pixel {
    int r, g, b, a;
};

// A decoded picture through the image reader of the game's texture loader.
struct Image {
    std::uint32_t width = 0, height = 0;
    Platform::ImageData data;
    Pixel At(int x, int y) const {
        const Platform::ImageLevel& level = data.levels[0];
        const std::uint8_t* p = level.bytes.data() + std::size_t(y) * level.rowPitch + std::size_t(x) * 4;
        return {p[2], p[1], p[0], p[3]};
    }
};

bool Decode(const std::string& bytes, Image* image) {
    if (bytes.empty() || Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image->data) != Platform::ImageResult::Ok)
        return false;
    if (image->data.format != Platform::ImageFormat::A8R8G8B8 || image->data.levels.empty()) return false;
    image->width = image->data.width;
    image->height = image->data.height;
    return true;
}

const std::string kMenu = "MainMenu\\Textures\\";

// The icons' cream ink, as against the olive plate, its brass rim and the dark seat of the icon.
bool IsInk(const Pixel& p) { return p.r > 215 && p.g > 205 && p.b > 185 && p.a > 200; }

// The nations' colours, as their battle banners show them.
const Pixel kNationColours[7] = {{0x32, 0x32, 0x32, 255}, {0xFF, 0xFF, 0x55, 255}, {0xB4, 0x86, 0x18, 255},
                                 {0x11, 0x88, 0x11, 255}, {0xA7, 0x0B, 0xAC, 255}, {0xDC, 0x23, 0x27, 255},
                                 {0x18, 0x18, 0xE7, 255}};

double Distance(const Pixel& a, const Pixel& b) {
    return std::sqrt(double((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)));
}

TEST(SetUpMedia, ActionButtonsAreCaptionPlatesWithTheirIconAtTheLeft) {
    const Pack pack("loadscreen.dat");
    struct Case {
        const char* normal;
        const char* hovered;
        int inkX, inkY;  // a point of the icon
    };
    // The recruit's plus, the chevrons' middle, the cross's centre, the big gear's rim.
    const Case cases[] = {{"Recruitbutton.dds", "RecruitbuttonHovered.dds", 50, 23},
                          {"Upgradebutton.dds", "UpgradebuttonHovered.dds", 38, 32},
                          {"Degradebutton.dds", "DegradebuttonHovered.dds", 38, 32},
                          {"Clearbutton.dds", "ClearbuttonHovered.dds", 38, 32},
                          {"Autodetectbutton2.dds", "AutodetectbuttonHovered2.dds", 40, 35}};
    for (const Case& c : cases) {
        const std::string normal = pack.Bytes(kMenu + c.normal), hovered = pack.Bytes(kMenu + c.hovered);
        Image image;
        ASSERT_TRUE(Decode(normal, &image)) << c.normal;
        ASSERT_FALSE(hovered.empty()) << c.hovered;
        EXPECT_NE(normal, hovered) << c.normal;
        // The screens show them at 0.125 x 1/24 of the screen: four times as wide as high.
        EXPECT_EQ(image.width, 256u) << c.normal;
        EXPECT_EQ(image.height, 64u) << c.normal;
        EXPECT_TRUE(IsInk(image.At(c.inkX, c.inkY))) << c.normal;
        int left = 0, caption = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 220; ++x)
                if (IsInk(image.At(x, y))) ++(x < 64 ? left : caption);
        EXPECT_GT(left, 200) << c.normal << ": the icon fills its seat";
        EXPECT_EQ(caption, 0) << c.normal << ": the caption's part of the plate is free";
    }
}

// The width of the icon's ink in its top and bottom rows: a chevron's apex is narrow, its arms wide.
void ApexAndArms(const Image& image, int* topWidth, int* bottomWidth) {
    int top = 64, bottom = -1;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (IsInk(image.At(x, y))) top = std::min(top, y), bottom = std::max(bottom, y);
    auto width = [&](int y) {
        int lo = 64, hi = -1;
        for (int x = 0; x < 64; ++x)
            if (IsInk(image.At(x, y))) lo = std::min(lo, x), hi = std::max(hi, x);
        return hi - lo;
    };
    *topWidth = width(top);
    *bottomWidth = width(bottom);
}

TEST(SetUpMedia, TheUpgradeChevronsPointUpAndTheDegradeOnesDown) {
    const Pack pack("loadscreen.dat");
    Image up, down;
    ASSERT_TRUE(Decode(pack.Bytes(kMenu + "Upgradebutton.dds"), &up));
    ASSERT_TRUE(Decode(pack.Bytes(kMenu + "Degradebutton.dds"), &down));
    int upTop = 0, upBottom = 0, downTop = 0, downBottom = 0;
    ApexAndArms(up, &upTop, &upBottom);
    ApexAndArms(down, &downTop, &downBottom);
    EXPECT_LT(upTop * 3, upBottom);
    EXPECT_LT(downBottom * 3, downTop);
}

// The colour of a picture's round face as a direction in RGB, so that the face's shading and its
// marks do not count.
std::vector<double> FaceDirection(const Image& image) {
    double sum[3] = {0, 0, 0};
    const double c = image.width * 0.5, r = image.width * 0.46 * 0.78 - 2.0;
    for (std::uint32_t y = 0; y < image.height; ++y)
        for (std::uint32_t x = 0; x < image.width; ++x)
            if (std::hypot(x + 0.5 - c, y + 0.5 - c) < r) {
                const Pixel p = image.At(int(x), int(y));
                sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
            }
    const double n = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    return {sum[0] / n, sum[1] / n, sum[2] / n};
}

double Cosine(const std::vector<double>& d, const Pixel& colour) {
    const double n = std::sqrt(double(colour.r * colour.r + colour.g * colour.g + colour.b * colour.b));
    return (d[0] * colour.r + d[1] * colour.g + d[2] * colour.b) / n;
}

TEST(SetUpMedia, EachNationEmblemIsInItsNationsColourAndGreyWhenTaken) {
    const Pack pack("loadscreen.dat");
    std::set<std::string> seen;
    for (int n = 0; n <= 6; ++n) {
        const std::string base = kMenu + "MainMenu_Vorodan0" + std::to_string(n);
        Image normal, taken;
        const std::string bytes = pack.Bytes(base + ".dds");
        ASSERT_TRUE(Decode(bytes, &normal)) << n;
        ASSERT_TRUE(Decode(pack.Bytes(base + "_d.dds"), &taken)) << n;
        EXPECT_TRUE(seen.insert(bytes).second) << "nation " << n << " has an emblem of its own";
        const std::vector<double> face = FaceDirection(normal);
        int nearest = -1;
        double best = -1.0;
        for (int other = 0; other <= 6; ++other)
            if (Cosine(face, kNationColours[other]) > best) best = Cosine(face, kNationColours[other]), nearest = other;
        EXPECT_EQ(nearest, n) << "nation " << n << "'s emblem is in its own colour";
        int colourful = 0;
        for (std::uint32_t y = 0; y < taken.height; ++y)
            for (std::uint32_t x = 0; x < taken.width; ++x) {
                const Pixel p = taken.At(int(x), int(y));
                colourful += std::abs(p.r - p.g) > 2 || std::abs(p.g - p.b) > 2;
            }
        EXPECT_EQ(colourful, 0) << "nation " << n << "'s taken look is grey";
    }
}

TEST(SetUpMedia, SideButtonsDifferAndTheirDisabledLookIsGrey) {
    const Pack pack("loadscreen.dat");
    std::set<std::string> seen;
    for (int s = 1; s <= 4; ++s) {
        const std::string base = kMenu + "Attackbutton" + std::to_string(s);
        const std::string bytes = pack.Bytes(base + ".dds");
        Image disabled;
        ASSERT_FALSE(bytes.empty()) << s;
        EXPECT_TRUE(seen.insert(bytes).second) << s;
        ASSERT_TRUE(Decode(pack.Bytes(base + "Disabled.dds"), &disabled)) << s;
        const Pixel centre = disabled.At(32, 32);
        EXPECT_LE(std::abs(centre.r - centre.g) + std::abs(centre.g - centre.b), 2) << s;
    }
}

TEST(SetUpMedia, RankBadgesShowTheirRankInChevronsOfTheNationsColourInAClearPicture) {
    const Pack pack("tex_interface.dat");
    for (int n = 0; n <= 6; ++n)
        for (int k = 1; k <= 5; ++k) {
            const std::string name =
                "RTS\\Textures\\Interface\\Game Interface\\Rango_" + std::to_string(n) + "_" + std::to_string(k) + ".dds";
            Image badge;
            ASSERT_TRUE(Decode(pack.Bytes(name), &badge)) << name;
            ASSERT_EQ(badge.width, 64u) << name;
            ASSERT_EQ(badge.height, 64u) << name;
            // Clear around the badge: the unit card shows through.
            for (const auto& [x, y] : {std::pair{0, 0}, {0, 63}, {63, 63}, {20, 32}, {32, 32}, {32, 60}})
                EXPECT_EQ(badge.At(x, y).a, 0) << name << " at " << x << ", " << y;
            // Down the chevrons' middle: one run of the nation's colour per rank.
            int runs = 0;
            bool inRun = false;
            for (int y = 0; y < 64; ++y) {
                const Pixel p = badge.At(49, y);
                const bool coloured = p.a > 200 && Distance(p, kNationColours[n]) < 40.0;
                runs += coloured && !inRun;
                inRun = coloured;
            }
            EXPECT_EQ(runs, k) << name;
        }
}

// Every text the set-up screens show: captions, labels, items, descriptions and tool-tips.
std::vector<int> SetUpTextIds() {
    std::vector<int> ids = {1705,  1706,  1708,  11101, 11102, 11104, 11479, 11508, 11509, 11510, 11512, 11520,
                            11530, 11531, 11532, 11545, 11547, 11548, 11560, 11561, 11562, 11579, 11586, 11587,
                            11588, 11589, 11590, 11591, 11594, 11595, 11596, 11618, 11619, 11622, 11623, 11624,
                            11650, 11659, 11670, 11698, 11700, 11701, 11702, 11704, 11799, 11808, 11809, 11814,
                            11815, 11824, 11834, 11837, 11838, 11839, 12410, 12417, 12418, 12421, 20037, 21734,
                            21745, 21746, 21748, 21749, 21750, 21751, 21753, 21754, 21755};
    auto range = [&](int first, int last) {
        for (int id = first; id <= last; ++id) ids.push_back(id);
    };
    range(11450, 11456);  // nation titles
    range(11460, 11466);  // nation descriptions
    range(11470, 11476);  // nation notes
    range(11480, 11499);  // nation facts
    range(11514, 11518);  // rigour descriptions
    range(11580, 11585);  // difficulty
    range(11625, 11629);  // the purchase's actions
    range(11636, 11649);  // step captions and the players' table
    range(11651, 11655);  // regions
    range(11671, 11675);  // map details
    range(11677, 11685);  // weather and time of day
    range(11687, 11696);  // map names
    range(11801, 11806);  // campaign rules
    range(11810, 11813);  // automatic tasks
    range(11816, 11820);  // battle rules
    range(12425, 12428);  // aircraft roles
    range(13000, 13006);  // nation names
    for (int n = 0; n <= 6; ++n) ids.push_back(13500 + 2 * n);  // nation adjectives
    range(21710, 21712);  // hub tool-tips
    range(21720, 21741);  // campaign rules tool-tips
    range(21757, 21765);  // purchase tool-tips
    return ids;
}

TEST(SetUpMedia, EverySetUpTextIsInTheGamesTextTable) {
    const std::string bytes = Pack("flagani.dat").Bytes("Textos.txt");
    ASSERT_FALSE(bytes.empty());
    CTexto texts;
    texts.LoadBuffer(bytes.data(), bytes.size(), "Textos.txt");
    for (int id : SetUpTextIds()) {
        const char* text = texts.Find(id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_GT(std::string(text).size(), 1u) << id;
    }
    // The quick battle's sides line names both nations.
    EXPECT_EQ(CTexto::CountPlaceholders(texts.Find(11659)), 2);
    const std::string sides = texts.FormatText(11659, {"<first>", "<second>"});
    EXPECT_LT(sides.find("<first>"), sides.find("<second>"));
    EXPECT_NE(sides.find("<second>"), std::string::npos);
}

TEST(SetUpMedia, NoTextIdIsDefinedTwice) {
    std::ifstream in(fs::path(ZRHAB_SOURCE_DIR) / "data" / "Textos.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::map<int, int> lineOf;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        int id = 0;
        if (std::sscanf(line.c_str(), "TXT%d", &id) != 1) continue;
        const auto [at, added] = lineOf.emplace(id, number);
        EXPECT_TRUE(added) << "TXT" << id << " on lines " << at->second << " and " << number;
    }
    EXPECT_GT(lineOf.size(), 1000u);
}

}  // namespace setupmediatest
