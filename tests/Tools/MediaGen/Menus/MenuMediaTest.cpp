// The menus' media in the game folder the build made, read the way the game reads them: every
// picture the menu screens name lies in the loading-screen pack (slot 14), nowhere loose, and the
// texture loader makes a texture of it; the background and tutorial videos and the menu music open
// through the codec layer of the video player, fit the menus' video texture and move; the click
// sound exists; every text the menus show is in the text table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Audio/CodecFile.h"
#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/PackReader.h"
#include "Comun/Texto.h"
#include "EngineRender/TextureTestSupport.h"
#include "Platform/Video/BinkVideo.h"
#include "tools/MapGen/BattleMaps.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGame = ZRHAB_GAME_DIR;

// Every picture of the menu screens, spelt as each screen spells it (the pack ignores case, so
// "Applybutton" and "ApplyButton" are one file).
const std::vector<std::string> kPictures = {
    "buttonBackground.dds", "buttonBackgroundHovered.dds", "backButton.dds", "backButtonHovered.dds",
    "Forwardbutton.dds", "ForwardbuttonHovered.dds", "Exitbutton.dds", "ExitbuttonHovered.dds",
    "ApplyButton.dds", "ApplyButtonHovered.dds", "Applybutton.dds", "ApplybuttonHovered.dds",
    "AutoDetectbutton.dds", "AutoDetectButtonHovered.dds", "JoinButton.dds", "JoinButtonHovered.dds",
    "JoinButtonDisabled.dds", "HostButton.dds", "HostButtonHovered.dds", "buttonYes.dds", "buttonYesHovered.dds",
    "buttonNo.dds", "buttonNoHovered.dds", "confirmationWindowBackground.dds",
    "confirmationWindowScreenBackground.dds", "MainMenu_ToolTip.dds", "scrollVertical.dds",
    "scrollVerticalHovered.dds", "scrollHorizontal.dds", "scrollHorizontalHovered.dds", "scrollUpArrow.dds",
    "scrollUpArrowHovered.dds", "scrollDownArrow.dds", "scrollDownArrowHovered.dds", "scrollLeftArrow.dds",
    "scrollLeftArrowHovered.dds", "scrollRightArrow.dds", "scrollRightArrowHovered.dds", "scrollMarkerV.dds",
    "scrollMarkerHoveredV.dds", "scrollMarkerH.dds", "scrollMarkerHoveredH.dds", "scrollValuesHb.dds",
    "scrollValuesHbHovered.dds", "checkboxEnabled.dds", "checkboxEnabledHovered.dds", "checkboxDisabled.dds",
    "checkboxDisabledHovered.dds", "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds", "elementBackground.dds",
    "elementBackgroundHovered.dds", "elementBackgroundMarco.dds", "elementBackgroundMarcoHovered.dds", "TitIzq.dds",
    "TitCen.dds", "TitDch.dds", "VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds",
    "VenInfDch.dds", "VenSup.dds", "VenInf.dds", "VenCent.dds", "VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds",
    "VenSupDch2.dds", "VenDch2.dds", "VenInfDch2.dds", "VenSup2.dds", "VenInf2.dds", "VenCent2.dds",
    "Alphabutton.dds", "AlphaButton.dds", "Videoplaybutton.dds", "VideoplaybuttonHovered.dds",
    "VideoPausebutton.dds", "VideoPausebuttonHovered.dds", "VideoRewindbutton.dds", "VideoRewindbuttonHovered.dds",
    "VideoStopbutton.dds", "VideoStopbuttonHovered.dds", "VideoForwardbutton.dds", "VideoForwardbuttonHovered.dds",
    "MainMenu_Background.tga", "MainMenu_Background2.tga", "MainMenu_Background3.tga", "Recruitbutton.dds",
    "RecruitbuttonHovered.dds", "Upgradebutton.dds", "UpgradebuttonHovered.dds", "Degradebutton.dds",
    "DegradebuttonHovered.dds", "Clearbutton.dds", "ClearbuttonHovered.dds", "Autodetectbutton2.dds",
    "AutodetectbuttonHovered2.dds"};

// The pictures named by a pattern on the other screens: nation portraits, nation pictures, sides, map thumbnails.
std::vector<std::string> PatternPictures() {
    std::vector<std::string> names;
    for (int n = 0; n <= 7; ++n)
        for (const char* look : {"", "_b", "_d"}) names.push_back("MainMenu_Vorodan0" + std::to_string(n) + look + ".dds");
    for (int n = 0; n <= 6; ++n)
        for (const char* kind : {"Territories", "ZR", "Unit"}) names.push_back("0" + std::to_string(n) + "_Picture_" + kind + ".dds");
    for (int s = 1; s <= 4; ++s)
        for (const char* look : {"", "Hovered", "Disabled"}) names.push_back("Attackbutton" + std::to_string(s) + look + ".dds");
    // The maps' previews (zrhab-mapgen) join the menus' pictures in the pack.
    for (const mapgen::T_CatalogueMap& map : mapgen::kCatalogueMaps) {
        char name[16];
        std::snprintf(name, sizeof name, "map%03d.dds", map.number);
        names.push_back(name);
    }
    return names;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A scratch folder that is the working directory, with the game folder's packs and media linked
// into it: the game reads them relative to the working directory, and the test writes nothing there.
class MenuMedia : public texturetest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        const fs::path here = m_log.Dir();
        fs::create_directories(here / "data_files");
        for (const char* pack : {"loadscreen.dat", "flagani.dat", "fx_sounds.dat"})
            fs::create_symlink(kGame / "data_files" / pack, here / "data_files" / pack);
        for (const char* folder : {"Videos", "Sounds"}) fs::create_directory_symlink(kGame / folder, here / folder);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ResetDataFiles();
    }
    void TearDown() override {
        CTexture::GetDataFile().Close();
        TextureTest::TearDown();
        ResetDataFiles();
    }
    static void ResetDataFiles() {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
        CDataFileManager* manager = CDataFileManager::GetInstancePtr();
        manager->Reserve(CDataFileManager::SLOT_COUNT, CDataFileManager::BUFFER_COUNT);
        manager->BuildPackList();
    }
    // The pack's entries by name, and one entry's bytes.
    static std::map<std::string, T_PackEntry> PackEntries() {
        std::vector<T_PackEntry> list;
        std::string error;
        EXPECT_TRUE(ListPack((kGame / "data_files" / "loadscreen.dat").c_str(), nullptr, nullptr, &list, &error)) << error;
        std::map<std::string, T_PackEntry> byName;
        for (const T_PackEntry& e : list) byName[e.name] = e;
        return byName;
    }
    static std::string Bytes(const std::map<std::string, T_PackEntry>& entries, const std::string& name) {
        const auto found = entries.find(Upper("MainMenu\\Textures\\" + name));
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (found == entries.end() ||
            !ReadPackEntry((kGame / "data_files" / "loadscreen.dat").c_str(), nullptr, found->second, &bytes, &error))
            return {};
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(MenuMedia, EveryNamedPictureIsInPackFourteenAndLoadsAsATexture) {
    std::vector<std::string> names = kPictures;
    for (const std::string& name : PatternPictures()) names.push_back(name);
    CDataFile& data = CTexture::GetDataFile();
    ASSERT_TRUE(data.SelectPack(14, 1));
    for (const std::string& name : names) {
        const std::string path = "MainMenu\\Textures\\" + name;
        TRefPtr<CTexture> texture = CTexture::GetTexture(path.c_str(), TEXLOAD_FULLSIZE);
        ASSERT_TRUE(texture) << path << "\n" << m_log.Text();
        EXPECT_EQ(texture->GetPackSlot(), 14) << path;
        EXPECT_GE(texture->GetWidth(), 16) << path;
        EXPECT_GE(texture->GetHeight(), 16) << path;
    }
    // The backgrounds are full scenes; the closing picture lives with the loading pictures.
    for (const char* background : {"MainMenu_Background.tga", "MainMenu_Background2.tga", "MainMenu_Background3.tga"}) {
        TRefPtr<CTexture> texture = CTexture::GetTexture((std::string("MainMenu\\Textures\\") + background).c_str(), TEXLOAD_FULLSIZE);
        ASSERT_TRUE(texture) << background;
        EXPECT_EQ(texture->GetWidth(), 1024) << background;
        EXPECT_EQ(texture->GetHeight(), 768) << background;
    }
    TRefPtr<CTexture> outro = CTexture::GetTexture("LoadScr\\SplashScreenOutro.tga", TEXLOAD_FULLSIZE);
    ASSERT_TRUE(outro);
    EXPECT_EQ(outro->GetPackSlot(), 14);
    // Packed pictures are not copied loose as well.
    EXPECT_FALSE(fs::exists(kGame / "MainMenu" / "Textures"));
}

TEST_F(MenuMedia, HoveredLooksDifferFromTheirButtonsAndDisabledOnesToo) {
    const auto entries = PackEntries();
    const std::pair<const char*, const char*> pairs[] = {
        {"buttonBackground.dds", "buttonBackgroundHovered.dds"}, {"backButton.dds", "backButtonHovered.dds"},
        {"Forwardbutton.dds", "ForwardbuttonHovered.dds"},     {"buttonYes.dds", "buttonYesHovered.dds"},
        {"buttonNo.dds", "buttonNoHovered.dds"},               {"JoinButton.dds", "JoinButtonDisabled.dds"},
        {"JoinButton.dds", "JoinButtonHovered.dds"},           {"checkboxEnabled.dds", "checkboxDisabled.dds"},
        {"buttonYes.dds", "buttonNo.dds"},                     {"Videoplaybutton.dds", "VideoPausebutton.dds"},
        {"Attackbutton1.dds", "Attackbutton1Disabled.dds"},    {"MainMenu_Vorodan01.dds", "MainMenu_Vorodan01_d.dds"}};
    for (const auto& [a, b] : pairs) {
        const std::string first = Bytes(entries, a), second = Bytes(entries, b);
        ASSERT_FALSE(first.empty()) << a;
        ASSERT_FALSE(second.empty()) << b;
        EXPECT_NE(first, second) << a << " and " << b;
    }
}

// A video of the menus: opened as the video player opens it, its size and length, and whether the
// picture moves between the first frame and a later one.
struct VideoCase {
    const char* path;
    uint32_t minSeconds;
};

TEST_F(MenuMedia, VideosOpenFitTheMenuTextureAndMove) {
    std::vector<VideoCase> cases = {{"Videos\\Menu_000.bik", 4}, {"Videos\\Menu_001.bik", 4}, {"Videos\\Credits.bik", 10}};
    std::vector<std::string> tutorials;
    for (int i = 1; i <= 10; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "Videos\\Tutorial_%03d.bik", i);
        tutorials.push_back(name);
    }
    for (const std::string& t : tutorials) cases.push_back({t.c_str(), 2});
    for (const VideoCase& c : cases) {
        HBINK video = OpenCodecFile(c.path, 0);
        ASSERT_NE(video, nullptr) << c.path << "\n" << m_log.Text();
        EXPECT_LE(video->Width, 1024u) << c.path;
        EXPECT_LE(video->Height, 512u) << c.path;
        ASSERT_GT(video->FrameRate, 0u);
        EXPECT_GE(video->Frames * video->FrameRateDiv / video->FrameRate, c.minSeconds) << c.path;
        const std::size_t pitch = std::size_t(video->Width) * 4;
        std::vector<std::uint8_t> first(pitch * video->Height), later(first.size());
        ASSERT_EQ(BinkDoFrame(video), 0) << c.path;
        ASSERT_EQ(BinkCopyToBuffer(video, first.data(), int32_t(pitch), video->Height, 0, 0, BINKSURFACE32), 0);
        BinkGoto(video, video->Frames * 3 / 4, 0);
        ASSERT_EQ(BinkCopyToBuffer(video, later.data(), int32_t(pitch), video->Height, 0, 0, BINKSURFACE32), 0);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < first.size(); i += 4) changed += std::abs(int(first[i + 1]) - int(later[i + 1])) > 24;
        EXPECT_GT(changed, first.size() / 4 / 100) << c.path << ": at least one pixel in a hundred changes";
        BinkClose(video);
    }
}

TEST_F(MenuMedia, MenuMusicIsALongAudibleStereoTrack) {
    HBINK music = OpenCodecFile("Sounds\\Music\\menuSoundtrack.bik", 0);
    ASSERT_NE(music, nullptr) << m_log.Text();
    uint32_t rate = 0, channels = 0;
    ASSERT_TRUE(BinkGetAudioFormat(music, &rate, &channels));
    EXPECT_EQ(channels, 2u);
    ASSERT_GT(rate, 0u);
    // Read the whole track: its length, and its loudness a second in (after the fade-in).
    std::vector<int16_t> block(std::size_t(rate) * channels);
    std::size_t frames = 0;
    double energy = 0.0;
    for (std::size_t got; (got = BinkReadAudio(music, block.data(), rate)) > 0;) {
        if (frames >= rate && frames < 3 * std::size_t(rate))
            for (std::size_t i = 0; i < got * channels; ++i) energy += double(block[i]) * block[i];
        frames += got;
    }
    BinkClose(music);
    EXPECT_GE(frames, std::size_t(rate) * 20) << "tens of seconds, to loop without tiring";
    const double rms = std::sqrt(energy / double(std::min<std::size_t>(frames, 2 * std::size_t(rate)) * channels));
    EXPECT_GT(rms, 800.0);
    EXPECT_LT(rms, 16000.0);
}

TEST_F(MenuMedia, TheClickSoundIsShortAndInTheEffectsPack) {
    std::vector<T_PackEntry> list;
    std::string error;
    ASSERT_TRUE(ListPack((kGame / "data_files" / "fx_sounds.dat").c_str(), nullptr, nullptr, &list, &error)) << error;
    const auto click = std::find_if(list.begin(), list.end(), [](const T_PackEntry& e) { return e.name == "SOUNDS\\FX\\SND220.WAV"; });
    ASSERT_NE(click, list.end());
    // 16-bit mono at 22050 Hz: a crisp click lasts well under a fifth of a second.
    EXPECT_LT(click->size, 22050u * 2 / 5);
    EXPECT_GT(click->size, 200u);
    EXPECT_TRUE(fs::exists(kGame / "Sounds" / "Fx" / "snd220.wav")) << "a sound loads only when its loose file exists";
}

TEST_F(MenuMedia, EveryMenuTextIsInTheTextTable) {
    CTexto texts;
    ASSERT_TRUE(texts.Init("Textos.txt"));
    std::vector<int> ids = {11608, 11609, 11610, 11705, 11849, 11863, 11867, 21770, 21771, 21820};
    for (int id = 11384; id <= 11396; ++id) ids.push_back(id);
    for (int id = 11500; id <= 11526; ++id) ids.push_back(id);
    for (int id = 21690; id <= 21707; ++id) ids.push_back(id);
    for (int id : ids) {
        const char* text = texts.Find(id);
        ASSERT_NE(text, nullptr) << id;
        EXPECT_GT(std::string(text).size(), 1u) << id;
    }
    EXPECT_STREQ(texts.Find(11520), "Single Player");
    EXPECT_STREQ(texts.Find(11526), "Exit");
}

}  // namespace
