// Mode transitions: the map-to-loading-picture table, the timing lines, the ordered release of the
// battle singletons, the gamma fades and the moves between the campaign, a battle and the menus.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Audio/MusicManager.h"
#include "Comun/Randomizer.h"
#include "ControlTestSupport.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "LogCapture.h"
#include "Manager/BattleManager.h"
#include "Manager/Scene/MANScene.h"
#include "Platform/Image/ImageFile.h"
#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Manager/MANArmyManager.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/StatisticsViewer.h"
#include "Net/NetControl.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Shell/ModeTransition.h"
#include "TestSupport.h"
#include "../../tools/MediaGen/LoadingPictures.h"

namespace {

using controltest::ControlFixture;

// Every read of the clock moves it on by a millisecond, so the fades run their course.
DWORD AutoNow() { return ++controltest::g_now; }

// Both generators in a test start from these three words, the global one through SetState and the
// local copy through its constructor. The copy therefore predicts each draw without touching the
// global state.
constexpr std::uint32_t kSeed[3] = {0xCAFEF00Du, 0x01234567u, 0x89ABCDEFu};

// The expected name is worked out from a twin generator in the same state, so the test checks the
// map's range, the way the draw is reduced and the number of draws together.
TEST(LoadingPictureTest, MapNumberChoosesThePictureFamilyAndTheTheatre) {
    struct Case {
        int map;
        const char* family;
        std::uint32_t choices;
        bool modulo;  // the raw output modulo the count, else GetRandomInt (0, count - 1)
        int theatre;
    };
    // The numbers sit on both sides of each border: 39 and 40, 49 and 50, 99 and 100, 199 and 200.
    // A negative map falls in the first range, so -5 gives Europe and theatre 0.
    const Case cases[] = {
        {0, "Europe", 9, true, 0},        {39, "Europe", 9, true, 0},      {40, "Paris", 3, true, 4},
        {49, "Paris", 3, true, 4},        {50, "NorthAfrica", 9, true, 1}, {99, "NorthAfrica", 9, true, 1},
        {100, "Pacific", 9, false, 2},    {199, "Pacific", 9, false, 2},   {200, "Russia", 2, false, 3},
        {350, "Russia", 2, false, 3},     {-5, "Europe", 9, true, 0},
    };
    for (const Case& c : cases) {
        // Each round shifts the first state word by one, for both generators alike, so that a
        // family is tried with several draws and not with one lucky value.
        for (int round = 0; round < 4; ++round) {
            GetGlobalRandomizer().SetState(kSeed[0] + std::uint32_t(round), kSeed[1], kSeed[2]);
            CRandomizer copy(kSeed[0] + std::uint32_t(round), kSeed[1], kSeed[2]);
            // Only one branch runs, so the copy is asked exactly once per choice. For map 45 a raw
            // output of 11 gives 11 % 3 = 2, and the picture is LoadScr\LS_Paris02.tga.
            const std::uint32_t choice = c.modulo ? copy.Mix() % c.choices : copy.GetRandomInt(0, c.choices - 1);
            char expected[64];
            std::snprintf(expected, sizeof expected, "LoadScr\\LS_%s%02u.tga", c.family, choice);
            const T_LoadingPicture picture = ChooseLoadingPicture(c.map);
            EXPECT_EQ(picture.picture, expected) << c.map;
            EXPECT_EQ(picture.theatre, c.theatre) << c.map;
            // If ChooseLoadingPicture drew once too often or not at all, the name could still
            // match by chance, but the state words would differ.
            EXPECT_EQ(GetGlobalRandomizer().GetC(), copy.GetC()) << "one draw of the second generator";
        }
    }
}

// Ties the table to the generator of the pictures: a name that the table can return but the tool
// does not write fails here, and so does a file the engine's own decoder refuses.
TEST(LoadingPictureTest, EveryPictureTheTableCanChooseIsMadeForTheGameFolder) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(loadingpictures::WriteLoadingPictures(dir.Path()));
    std::set<std::string> names;
    GetGlobalRandomizer().SetState(kSeed[0], kSeed[1], kSeed[2]);
    // One map from each of the five ranges. Two hundred draws for each are ample to meet up to
    // nine choices, and the fixed seed makes the outcome the same on every run. The set drops the
    // repeats.
    for (int map : {1, 45, 60, 150, 210})
        for (int i = 0; i < 200; ++i) names.insert(ChooseLoadingPicture(map).picture);
    // The sum is 32 distinct names. Fewer means that a choice never came up, more that the table
    // reaches past a family's count. The three fixed pictures are added only afterwards, so that
    // they do not disturb this number.
    EXPECT_EQ(names.size(), 9u + 3u + 9u + 9u + 2u);
    names.insert(kLoadingBackground);
    names.insert(kLoadingBar);
    names.insert(kLoadingMenusPicture);
    for (const std::string& name : names) {
        std::string relative = name;
        // The names carry backslashes, which are ordinary characters in a path outside Windows, so
        // they are turned round before the path is joined.
        for (char& ch : relative)
            if (ch == '\\') ch = '/';
        const std::string bytes = testsupport::ReadFile(dir.Path() / relative);
        // Stops at the first file that is absent or empty, since the decoder and the size checks
        // need bytes to work on.
        ASSERT_FALSE(bytes.empty()) << name;
        Platform::ImageData image;
        ASSERT_EQ(Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image), Platform::ImageResult::Ok)
            << name;
        EXPECT_GE(image.width, 16u) << name;
        EXPECT_GE(image.height, 8u) << name;
    }
}

// The first two scenes have equal arguments and must match byte for byte. The third differs only
// in its second argument, 4 instead of 3, which shows that this number really reaches the picture.
TEST(LoadingPictureTest, PicturesAreTheSameOnEveryRun) {
    const loadingpictures::Theatre& europe = loadingpictures::Theatres()[0];
    const auto a = loadingpictures::EncodeTga(loadingpictures::Scene(europe, 3, 64, 32));
    const auto b = loadingpictures::EncodeTga(loadingpictures::Scene(europe, 3, 64, 32));
    const auto c = loadingpictures::EncodeTga(loadingpictures::Scene(europe, 4, 64, 32));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // An 18-byte header and four bytes for each of the 64 x 32 pixels make 8210 bytes. It is an
    // ASSERT because the header bytes are indexed right after it.
    ASSERT_EQ(a.size(), 18u + 64u * 32u * 4u);
    EXPECT_EQ(a[2], 2);     // uncompressed true colour
    EXPECT_EQ(a[16], 32);   // bits per pixel
    EXPECT_EQ(a[17], 0x28); // top-left origin, alpha bits
}

// ---- Battle singletons ------------------------------------------------------------------------

std::vector<std::string> g_journal;

struct Owned {
    std::string name;
};

// Matches the registry's untyped callback, so it must only be registered with an Owned. The name
// is written down before the delete, because it goes with the object.
void Destroy(void* object) {
    Owned* owned = static_cast<Owned*>(object);
    g_journal.push_back("delete " + owned->name);
    delete owned;
}
// Leaves the object alive, as its own Destroy call still has to come later.
void Reset(void* object) { g_journal.push_back("reset " + static_cast<Owned*>(object)->name); }

TEST(BattleSingletonsTest, EffectsAreResetThenEverySingletonIsDeletedInOrderOnce) {
    g_journal.clear();
    // Indexed by the slot number, so the order here has to follow EBattleSingleton. "formations"
    // holds its place in the list although that slot is never filled.
    const char* names[] = {"effects", "fx", "particles", "paths", "interface", "formations", "tactical",
                           "groups", "analysis", "world"};
    // Registered in reverse order, without the formation descriptions.
    for (int slot = BATTLE_SINGLETON_COUNT - 1; slot >= 0; --slot) {
        // Leaves one slot empty on purpose: the release has to step over it, and "delete
        // formations" must not appear in the journal.
        if (slot == BATTLE_FORMATION_INFO) continue;
        const bool effects = slot == BATTLE_VISUAL_EFFECTS || slot == BATTLE_VISUAL_FX;
        // The new object is handed over here and freed only through Destroy when the slots are
        // released. Just the two effects slots get a reset callback; the null of the others must
        // be accepted and skipped.
        RegisterBattleSingleton(EBattleSingleton(slot), new Owned{names[slot]}, &Destroy, effects ? &Reset : nullptr);
    }
    C_Control control;
    control.ReleaseBattleSingletons();
    // Both resets come before the first delete, so neither effects manager is reset after the
    // other has gone. The deletes then follow the slot order, not the reversed order of
    // registration.
    EXPECT_EQ(g_journal, (std::vector<std::string>{"reset effects", "reset fx", "delete effects", "delete fx",
                                                   "delete particles", "delete paths", "delete interface",
                                                   "delete tactical", "delete groups", "delete analysis",
                                                   "delete world"}));
    // A slot has to be cleared along with its object, or the second release below would delete the
    // same pointer again.
    for (int slot = 0; slot < BATTLE_SINGLETON_COUNT; ++slot)
        EXPECT_EQ(GetBattleSingleton(EBattleSingleton(slot)), nullptr) << slot;
    g_journal.clear();
    control.ReleaseBattleSingletons();
    EXPECT_TRUE(g_journal.empty());
}

// ---- Timing lines and fades -------------------------------------------------------------------

class ModeTransitionTest : public ControlFixture {
protected:
    // The self-advancing clock goes in after the base set-up so that it is the one in force during
    // the test. The campaign scene manager then forms the bottom of the stack, and the music,
    // shared by all tests, is brought to a known state: menus mode, nothing playing.
    void SetUp() override {
        ControlFixture::SetUp();
        Platform::SetTimeSourceForTesting(&AutoNow);
        PushSceneManager(new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f));
        music = CMusicManager::GetInstancePtr();
        music->SetMode(APP_MODE_MENUS);
        music->StopMusicRequested();
    }
    // Empties the scene stack first, then releases the singletons a transition may have created.
    // Several tests expect absolute values, such as an init count of 1 or IsCreated being false,
    // and these hold only if no instance is left from the test before.
    void TearDown() override {
        while (GetCurrentSceneManager()) PopSceneManager();
        MANInterfaceManager::ReleaseInstance();
        CMANArmyManager::ReleaseInstance();
        music->SetMode(APP_MODE_MENUS);
        music->StopMusicRequested();
        CMANScene::ReleaseInstance();
        CMANBattleManager::ReleaseInstance();
        CMANGlobeTexturesManager::ReleaseInstance();
        ZRStatisticsViewer::ReleaseInstance();
        ControlFixture::TearDown();
    }
    // The lines that begin with "Tiempo total de", in order.
    static std::vector<std::string> TimingLines(const std::string& text) {
        // Keeps each line's text and drops the milliseconds, which vary. "Tiempo total de prueba:
        // 42" starts at 0 and has its colon at 22, so 22 + 2 - 0 = 24 characters are kept, the
        // space included.
        std::vector<std::string> lines;
        for (std::size_t at = text.find("Tiempo total de"); at != std::string::npos;
             at = text.find("Tiempo total de", at + 1)) {
            // Looks for a colon followed by a space, so the "::" in a label such as
            // "CResourceWrapper::GetInstancePtr()->ReLoad(): " does not cut it short. Each timing
            // line must contain such a pair.
            const std::size_t colon = text.find(": ", at);
            lines.push_back(text.substr(at, colon + 2 - at));
        }
        return lines;
    }
    // Borrowed from the music singleton in SetUp and not owned. TearDown uses it too, so it must
    // be set before a test can end.
    CMusicManager* music = nullptr;
    C_Control control;
};

TEST_F(ModeTransitionTest, StepTimeLineGivesTheMillisecondsSinceTheLastStepAndTheLargestBlock) {
    testsupport::LogCapture log;
    // If this read gives 1000, the last step is set to 959. LogStepTime then reads 1001 and
    // reports 1001 - 959 = 42, the number looked for below.
    SetLastStepTime(StepClockMs() - 41);  // the clock moves one more on the next read
    testing::internal::CaptureStderr();
    C_Control::LogStepTime("Tiempo total de prueba: ");
    const std::string debug = testing::internal::GetCapturedStderr();
    // The largest block goes to the log after the step's line, never to the console.
    EXPECT_NE(log.Text().find("Tiempo total de prueba: 42\n\n 0 GetMaxAllocationMemoryBlock:"), std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find(" Kbs\n"), std::string::npos) << log.Text();
    EXPECT_EQ(debug.find("GetMaxAllocationMemoryBlock"), std::string::npos) << debug;
    // LogStepTime must store the very time it read, so that the next step is counted from there.
    // One more read has happened since, hence the minus one.
    EXPECT_EQ(GetLastStepTime(), StepClockMs() - 1);
}

TEST_F(ModeTransitionTest, FadesRunForTheirDurationAndAFrozenClockCannotHoldThemForever) {
    // The clock moves with each read, so the returned count comes close to the 250 milliseconds
    // asked for. The bounds leave room for a pass that reads the clock more than once and for the
    // steps at either end.
    EXPECT_GE(FadeGamma(0, 2, 250), 200);
    EXPECT_LE(FadeGamma(0, 2, 250), 252);
    // This source does not advance when it is read, so the elapsed time never reaches the duration
    // and only the limit on passes ends the fade.
    Platform::SetTimeSourceForTesting(&controltest::FakeNow);
    EXPECT_EQ(FadeGamma(0, 1, 1000), 2);  // the first ramp, then the target after 100000 still passes
}

TEST_F(ModeTransitionTest, BattleStartedWithMusicOffStopsNothingAndPlaysNoBattleMusic) {
    // Map 150 lies between 100 and 199, which gives theatre 2. Both the theatre check and the
    // Pacific track at the end of the test follow from it.
    C_Config::GetInstancePtr()->ID_MAPA = 150;
    music->SetMode(APP_MODE_CAMPAIGN);
    music->ChangeMusic("Mgr_Calma_total.bik", false);
    control.SetCampaignRunning(true);
    // Created beforehand so that the later check means something: IsCreated being false then shows
    // that StartBattle released the viewer, not that it never existed.
    ZRStatisticsViewer::GetInstancePtr();
    CMANScene::GetInstancePtr();

    // Switched off only after the campaign track has been started, so a track is there that
    // StartBattle could wrongly stop or replace.
    C_Config::GetInstancePtr()->MUSICA = false;
    // Kept because the battle pushes its own manager on top. The campaign's one stays on the stack
    // below it, so the pointer is still good after StartBattle.
    korvex::ISceneManager* campaignScene = GetCurrentSceneManager();
    MANInterfaceManager::GetInstancePtr();
    // The wrapper is shared between tests, so its count is compared with the value before the call
    // and not with a fixed number.
    const int wrapperReleases = CResourceWrapper::GetInstancePtr()->GetReleaseCount();
    control.StartBattle();
    EXPECT_TRUE(campaignScene->IsPending());
    EXPECT_FALSE(campaignScene->HasLoadingImages()) << "released before the battle scene is pushed";
    EXPECT_FALSE(MANInterfaceManager::IsCreated());
    EXPECT_EQ(CMANArmyManager::GetInstancePtr()->GetPreBattleCount(), 1);
    EXPECT_EQ(CResourceWrapper::GetInstancePtr()->GetReleaseCount(), wrapperReleases + 1);
    EXPECT_TRUE(C_RTSControl::GetInstancePtr()->IsSetUp());
    EXPECT_TRUE(CVisualEffectsManager::GetInstancePtr()->IsInitialised());
    {
        // Built-in effects join the battle scene.
        const std::int32_t slot = CreateVisualEffect(-1, VE_SHELL_BLAST, {}, {}, {}, {}, {0, 1, 0}, -5, 1.0f, 0, nullptr);
        // A negative slot means that no effect was made. The check has to stop the test here,
        // because the slot is used as an index on the next line.
        ASSERT_GE(slot, 0);
        EXPECT_TRUE(GetSceneManager()->GetEffectKeeper()->Contains(CVisualEffectsManager::GetInstancePtr()->GetSlot(slot)->group));
    }
    EXPECT_TRUE(music->IsCurrentTrack("Mgr_Calma_total.bik"));
    EXPECT_FALSE(music->IsStopRequested());
    EXPECT_EQ(control.GetBattleTheatre(), 2);
    EXPECT_FALSE(control.IsCampaignRunning());
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_LOADING);
    EXPECT_FALSE(ZRStatisticsViewer::IsCreated());
    EXPECT_FALSE(CMANScene::GetInstancePtr()->IsGlobeLoaded());
    EXPECT_FALSE(CMANGlobeTexturesManager::IsCreated()) << "the globe's tile pictures go for the battle";
    ASSERT_NE(GetCurrentSceneManager(), nullptr);
    EXPECT_FALSE(GetCurrentSceneManager()->IsCampaignScene());
    // The battle scene has to take this start value from the configuration, so a changed setting
    // reaches the next battle.
    EXPECT_FLOAT_EQ(GetCurrentSceneManager()->GetStartValue(4), C_Config::GetInstancePtr()->FAR_PLANE_OBJECTS);
    EXPECT_FALSE(GetCurrentSceneManager()->HasLoadingImages());

    // The same map once more with the music on. The switch is the difference that matters: theatre
    // 2 now brings its own track, so the unchanged track above was due to the setting and not to a
    // track that could not be chosen.
    C_Config::GetInstancePtr()->MUSICA = true;
    music->SetMode(APP_MODE_CAMPAIGN);
    control.StartBattle();
    EXPECT_TRUE(music->IsCurrentTrack("Rts_Pacifico.bik"));
}

// Starts each test in a running battle. The campaign's scene manager lies at the bottom of the
// stack and the battle's on top, so popping one manager leads back to the campaign.
class BattleEndTest : public ModeTransitionTest {
protected:
    void SetUp() override {
        ModeTransitionTest::SetUp();
        C_RTSControl::GetInstancePtr()->Init();  // the battle was set up when it started
        // Both frame counts belong to singletons and may not start at zero, so the tests look at
        // the difference from these values.
        battleFrames0 = C_RTSControl::GetInstancePtr()->GetFrameCount();
        effectsFrames0 = CVisualEffectsManager::GetInstancePtr()->GetFrameCount();
        PushSceneManager(new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f));
        control.SetMode(APP_MODE_BATTLE);
    }
    int BattleFrames() const { return C_RTSControl::GetInstancePtr()->GetFrameCount() - battleFrames0; }
    int EffectsFrames() const { return CVisualEffectsManager::GetInstancePtr()->GetFrameCount() - effectsFrames0; }
    // Only raises the flag. The way out of the battle is taken by the next control.Control(), so a
    // test has to run a frame after this call.
    void EndBattle() { C_RTSControl::GetInstancePtr()->SetEndMessageOver(true); }
    int battleFrames0 = 0;
    int effectsFrames0 = 0;
};

TEST_F(BattleEndTest, BattleEndedOutsideACampaignReturnsToTheMenusAndSkipsTheRestOfTheFrame) {
    testsupport::LogCapture log;
    // The saved interface mode decides where an ended battle leads: the menus here, the campaign
    // in CampaignBattleReturnsToItsCampaignWithTheResultsApplied.
    C_Config::GetInstancePtr()->INTERFACE_MODE = APP_MODE_MENUS;
    const int netReleases = CNetControl::GetInstancePtr()->GetReleaseCount();
    const int reloads = CResourceWrapper::GetInstancePtr()->GetReloadCount();
    // A plain frame first, with the battle still on: battle and effects each advance by one. This
    // shows that the effects step missing from the next frame is due to the end of the battle.
    control.Control();
    EXPECT_EQ(BattleFrames(), 1);
    EXPECT_EQ(EffectsFrames(), 1);
    EndBattle();
    control.Control();
    // The battle's step still runs in the frame that ends it; the return to the menus comes after
    // it.
    EXPECT_EQ(BattleFrames(), 2);
    // The battle's effects manager went with the battle; the rest of the frame runs no new one.
    EXPECT_FALSE(CVisualEffectsManager::IsCreated());
    EXPECT_FALSE(C_RTSControl::GetInstancePtr()->IsSetUp()) << "the battle is released";
    EXPECT_EQ(CNetControl::GetInstancePtr()->GetReleaseCount(), netReleases + 1);
    EXPECT_EQ(CResourceWrapper::GetInstancePtr()->GetReloadCount(), reloads + 1);
    EXPECT_EQ(control.GetMode(), APP_MODE_MENUS);
    EXPECT_EQ(C_Config::GetInstancePtr()->INTERFACE_MODE, APP_MODE_MENUS);
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_MENUS);
    ASSERT_NE(GetCurrentSceneManager(), nullptr);
    EXPECT_FALSE(GetCurrentSceneManager()->IsCampaignScene());
    // The whole list is compared, so the order counts as well: the battle is released before the
    // loading screen goes up, and the resources are reloaded last.
    EXPECT_EQ(TimingLines(log.Text()),
              (std::vector<std::string>{"Tiempo total de carga del inicio del BackToMENUfromRTS: ",
                                        "Tiempo total de liberar el RTS: ",
                                        "Tiempo total de InitPantallaConBarraCarga: ",
                                        "Tiempo total de CResourceWrapper::GetInstancePtr()->ReLoad(): "}));
}

TEST_F(BattleEndTest, BattleEffectsRunInTheBattleSceneAndAreGivenBackOnceWhenTheBattleEnds) {
    C_Config::GetInstancePtr()->INTERFACE_MODE = APP_MODE_MENUS;
    CVisualEffectsManager* effects = CVisualEffectsManager::GetInstancePtr();
    effects->Init();  // as the battle's start does
    // Made while the battle's scene manager is on top, since the effect's group joins the current
    // scene's keeper.
    const std::int32_t slot = CreateVisualEffect(-1, VE_SMALL_BLAST, {5, 0, 5}, {}, {}, {}, {0, 1, 0}, -5, 1.0f, 0, nullptr);
    ASSERT_GE(slot, 0);
    // Only good until the battle ends. After that the group goes back to its pool, so the checks
    // below ask the pool and do not touch the pointer.
    C_EffectGroup* group = effects->GetSlot(slot)->group;
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(GetSceneManager()->GetEffectKeeper()->Contains(group));
    control.Control();
    EXPECT_EQ(EffectsFrames(), 1);
    EndBattle();
    control.Control();
    EXPECT_FALSE(CVisualEffectsManager::IsCreated());
    // The data-driven manager's reset empties the group pool only once every group is back in it.
    EXPECT_EQ(CBuffer<C_EffectGroup>::GetInstancePtr()->GetCount(), 0) << "the battle's group was given back";
    EXPECT_EQ(CBuffer<C_EffectGroup>::GetInstancePtr()->GetFreeCount(), 0);
}

TEST_F(BattleEndTest, CampaignBattleReturnsToItsCampaignWithTheResultsApplied) {
    // The campaign's scene was built before its battle began.
    CMANScene::GetInstancePtr();
    testsupport::LogCapture log;
    C_Config::GetInstancePtr()->INTERFACE_MODE = APP_MODE_CAMPAIGN;
    // Raised before any frame has run, so the single Control call below carries out the battle's
    // last step, the return and the rest of the frame.
    EndBattle();
    testing::internal::CaptureStderr();
    control.Control();
    const std::string debug = testing::internal::GetCapturedStderr();
    EXPECT_EQ(control.GetMode(), APP_MODE_CAMPAIGN);
    EXPECT_TRUE(control.IsCampaignRunning()) << "the window procedure feeds the campaign interface again";
    EXPECT_EQ(EffectsFrames(), 1) << "the rest of the frame runs";
    EXPECT_EQ(MANInterfaceManager::GetInstancePtr()->GetInitCount(), 1);
    EXPECT_EQ(MANInterfaceManager::GetInstancePtr()->GetSecondInitCount(), 1);
    EXPECT_EQ(CMANArmyManager::GetInstancePtr()->GetRestoreCount(), 1);
    EXPECT_EQ(CMANArmyManager::GetInstancePtr()->GetVisibilityCount(), 1);
    EXPECT_TRUE(GetCurrentSceneManager()->IsPending());
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_CAMPAIGN);
    // The battle manager is asked to apply the result; no campaign battle is pending here.
    EXPECT_EQ(log.Count("No pending battle to apply"), 1u) << log.Text();
    EXPECT_EQ(CMANScene::GetInstancePtr()->GetReloadCount(), 1);
    EXPECT_TRUE(ZRStatisticsViewer::IsCreated());
    EXPECT_TRUE(CMANGlobeTexturesManager::IsCreated());
    ASSERT_NE(GetCurrentSceneManager(), nullptr);
    EXPECT_TRUE(GetCurrentSceneManager()->IsCampaignScene()) << "the battle scene manager is popped";
    const std::vector<std::string> lines = TimingLines(log.Text());
    // Besides the steps shared with the return to the menus, the campaign reloads its scene, then
    // its interface, and then puts the armies back. The total for the whole load closes the list.
    EXPECT_EQ(lines, (std::vector<std::string>{"Tiempo total de carga del inicio del BackToMAN: ",
                                               "Tiempo total de liberar el RTS: ",
                                               "Tiempo total de InitPantallaConBarraCarga: ",
                                               "Tiempo total de CResourceWrapper::GetInstancePtr()->ReLoad(): ",
                                               "Tiempo total de CMANScene::GetInstancePtr()->ReLoad(): ",
                                               "Tiempo total de MANInterfaceManager::GetInstancePtr()->Init(): ",
                                               "Tiempo total de RestoreArmiesPos y RetrieveData: ",
                                               "Tiempo total de la carga del Manager: "}));
    // One largest-block line per timing line, and two on their own around the battle's release.
    // They go to the log; the console stays quiet.
    EXPECT_EQ(log.Count("GetMaxAllocationMemoryBlock:"), 7u + 2u);
    EXPECT_EQ(debug.find("GetMaxAllocationMemoryBlock"), std::string::npos) << debug;
}

TEST_F(ModeTransitionTest, ExitRequestInTheCampaignLeavesForTheMenus) {
    testsupport::LogCapture log;
    control.SetMode(APP_MODE_CAMPAIGN);
    control.SetCampaignRunning(true);
    C_Config::GetInstancePtr()->INTERFACE_MODE = APP_MODE_CAMPAIGN;
    // A request only, like EndBattle: the mode changes in the Control call that follows.
    control.SetExitRequest();
    control.Control();
    EXPECT_EQ(control.GetMode(), APP_MODE_MENUS);
    EXPECT_EQ(C_Config::GetInstancePtr()->INTERFACE_MODE, APP_MODE_MENUS);
    // The request has to be used up by the move, or the menus would find it still standing in
    // their first frame.
    EXPECT_FALSE(control.GetExitRequest());
    EXPECT_FALSE(control.IsCampaignRunning());
    ASSERT_NE(GetCurrentSceneManager(), nullptr);
    EXPECT_FALSE(GetCurrentSceneManager()->IsCampaignScene());
    // No line for releasing a battle, as none was running. The loading screen is set up twice on
    // this way, so its line is expected twice.
    EXPECT_EQ(TimingLines(log.Text()),
              (std::vector<std::string>{"Tiempo total de carga del inicio del BackToMENUfromMAN: ",
                                        "Tiempo total de InitPantallaConBarraCarga: ",
                                        "Tiempo total de InitPantallaConBarraCarga: "}));
}

// Until the campaign and battle have something of their own, Esc leaves them through the exits
// their interfaces will use; a mode with content keeps the key for itself.
TEST_F(ModeTransitionTest, EscLeavesAnEmptyCampaignOrBattleForTheMenusByItsOwnExit) {
    // The first two cases leave by Esc. The next two show that an empty mode does not leave by
    // itself, and the last two that Esc does nothing once there is content.
    const struct {
        int mode;
        bool content;  // a campaign scene, a battle map
        bool esc;
        const char* firstTiming;  // null: the mode goes on
    } cases[] = {
        {APP_MODE_CAMPAIGN, false, true, "Tiempo total de carga del inicio del BackToMENUfromMAN: "},
        {APP_MODE_BATTLE, false, true, "Tiempo total de carga del inicio del BackToMENUfromRTS: "},
        {APP_MODE_CAMPAIGN, false, false, nullptr},
        {APP_MODE_BATTLE, false, false, nullptr},
        {APP_MODE_CAMPAIGN, true, true, nullptr},
        {APP_MODE_BATTLE, true, true, nullptr},
    };
    Focus();
    C_Config::GetInstancePtr()->INTERFACE_MODE = APP_MODE_MENUS;
    control.Reset();  // the action table
    // Only the address is used: a map field that is not null makes the battle count as having
    // content. It is declared outside the loop so that it outlives the round whose scene manager
    // holds it.
    int mapField = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " content " << c.content << " esc " << c.esc);
        const bool battle = c.mode == APP_MODE_BATTLE;
        while (GetCurrentSceneManager()) PopSceneManager();
        // The campaign scene logs its own timed build steps; only what Esc does is looked at.
        if (!battle && c.content) CMANScene::GetInstancePtr();
        // A new capture for each case, so that the timing lines of an earlier one cannot be taken
        // for this one's.
        testsupport::LogCapture log;
        if (battle) {
            PushSceneManager(new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f));
            if (c.content) GetCurrentSceneManager()->SetMapField(&mapField);
            C_RTSControl::GetInstancePtr()->Init();
            C_RTSControl::GetInstancePtr()->Pause();  // the window procedure's answer to the same key
        } else {
            PushSceneManager(new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f));
            // The globe view is what gives the campaign its content here. Without it IsModeEmpty
            // stays true and Esc is free to leave.
            if (c.content) CMANScene::GetInstancePtr()->SetGlobeView(true);
            control.SetCampaignRunning(true);
        }
        C_Config::GetInstancePtr()->INTERFACE_MODE = c.mode;
        control.SetMode(c.mode);
        SetTimeContext(battle ? TIME_CONTEXT_BATTLE : TIME_CONTEXT_CAMPAIGN);
        EXPECT_EQ(control.IsModeEmpty(), !c.content);
        Key(VK_ESCAPE, c.esc);
        Frame(control, 20);
        // Lifted before the checks, which concern the frame that saw the key down. The frame at
        // the end of the loop lets the control notice the release, so the next case starts with a
        // fresh press.
        Key(VK_ESCAPE, false);
        const std::vector<std::string> timing = TimingLines(log.Text());
        if (c.firstTiming) {
            ASSERT_FALSE(timing.empty());
            // Only the first line is compared, as it already tells which exit was taken.
            EXPECT_EQ(timing.front(), c.firstTiming);
            EXPECT_EQ(control.GetMode(), APP_MODE_MENUS);
            EXPECT_EQ(C_Config::GetInstancePtr()->INTERFACE_MODE, APP_MODE_MENUS);
            EXPECT_FALSE(GetCurrentSceneManager()->IsCampaignScene());
            EXPECT_FALSE(control.IsModeEmpty()) << "the menus are no empty mode";
            EXPECT_EQ(GetGameSpeed(), 1.0f) << "the battle's pause does not follow into the menus";
        } else {
            EXPECT_TRUE(timing.empty()) << log.Text();
            EXPECT_EQ(control.GetMode(), c.mode);
            EXPECT_FALSE(control.GetExitRequest());
            EXPECT_FALSE(C_RTSControl::GetInstancePtr()->IsEndMessageOver());
        }
        // The battle control is shared by all cases. A leftover end flag would end the next battle
        // without Esc, and a leftover pause would spoil the check of the game speed.
        C_RTSControl::GetInstancePtr()->Release();
        C_RTSControl::GetInstancePtr()->SetEndMessageOver(false);
        SetGameSpeed(1.0f);
        CMANScene::ReleaseInstance();
        Frame(control, 20);  // Esc's release
    }
}

}  // namespace
