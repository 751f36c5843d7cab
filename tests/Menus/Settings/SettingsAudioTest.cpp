/*
 * Drives the audio settings page with simulated mouse input and frames, and checks the places a
 * volume can reach: the slider, the shared configuration, its file, and the music manager and
 * sound engine. The fixture registers a hub page and the audio page, enters the audio page and
 * keeps it in `page`. Tests then move sliders either directly, with SetPosition and SetActive, or
 * by a drag spread over three frames. A frame has to run between a change and a look at the Apply
 * button. A test that leaves the page goes back through Enter(), which fetches the page again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Audio/MusicManager.h"
#include "Audio/SoundEffect.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Settings/SettingsAudio.h"
#include "Menus/Settings/SettingsHub.h"
#include "Menus/Settings/SettingsTestSupport.h"

namespace {

using GameMenu::CMenuScroll;
using GameMenu::CMenuSettingsAudio;

// The keys an Apply on this page is allowed to alter. The two switches SONIDO and MUSICA belong
// here because a volume of 0 also turns its switch off.
const std::set<std::string> kAudioKeys = {"VOLUMEN_GENERAL", "SONIDO",         "VOLUMEN_SONIDO",    "MUSICA",
                                          "VOLUMEN_MUSICA",  "LOCUCIONES",     "VOLUMEN_LOCUCIONES"};

class SettingsAudioTest : public settingstest::SettingsTest {
protected:
    // The texts come before the pages are entered, so the labels find them when they are built.
    // The hub is registered too, because Enter() and the page's Back both go to "Settings". If the
    // ASSERT in Enter() fails here, gtest does not run the test body.
    void SetUp() override {
        SettingsTest::SetUp();
        Texts({{11509, "Leave without applying?"},
               {11602, "Audio"},
               {11630, "General"},
               {11631, "Effects"},
               {11632, "Voices"},
               {11633, "Music"},
               {11634, "Not saved."}});
        pages.Add(new GameMenu::CMenuSettings(&pages));
        pages.Add(new CMenuSettingsAudio(&pages));
        Enter();
    }
    // Enters the page from the hub; a page released after its last visit is built afresh.
    void Enter() {
        // Asking for the audio page while it is already shown would not be a new visit, so the hub
        // is shown first.
        if (pages.current && pages.current->GetName() == CMenuSettingsAudio::kName) pages.ChangeScreen("Settings");
        // A page left with its release pending is released during a frame. Without this one the
        // next visit could still show the old elements instead of reading the configuration again.
        Frame();
        ASSERT_TRUE(pages.ChangeScreen(CMenuSettingsAudio::kName));
        page = static_cast<CMenuSettingsAudio*>(pages.current);
        Frame();
    }
    // The order is that of the rows from top to bottom, and the label, tip and expected value
    // arrays in the tests are indexed by it. Ask again after Enter(), since pointers from an
    // earlier visit may belong to released sliders.
    std::vector<CMenuScroll*> Sliders() const {
        return {page->GetGeneralVolume(), page->GetSoundVolume(), page->GetVoicesVolume(), page->GetMusicVolume()};
    }
    // The pixel of the track that maps onto the fraction of the slider's range.
    static void TrackPoint(const CMenuScroll* slider, float fraction, int& x, int& y) {
        const C_Sprite2D& track = slider->GetTrack();
        // The thumb's left edge can only travel the track's width less its own. With a track of
        // 200 pixels and a thumb of 20, a fraction of 0.25 gives 45 pixels of travel, and the
        // added pixel puts x 46 right of the track's left edge. The cast drops partial pixels, so
        // tests compare the resulting position with a tolerance of 2.
        const int travel = track.GetPixelWidth() - slider->GetThumb().GetPixelWidth();
        x = track.GetPixelX() + int(fraction * float(travel)) + 1;
        y = track.GetPixelY() + track.GetPixelHeight() / 2;
    }
    // A press on the track at the fraction, one frame held, then the release.
    void DragTo(const CMenuScroll* slider, float fraction) {
        int x = 0, y = 0;
        TrackPoint(slider, fraction, x, y);
        PressAt(x, y);
        Frame();
        MouseAt(x, y);
        Frame();
        // The release is made by clearing the flag in the shared mouse state. The third frame lets
        // the slider see it; otherwise the drag would go on into the steps that follow.
        GameMenu::GetMenuMouse().leftHeld = false;
        Frame();
    }
    // The frame has to run while the click is in the mouse state, and the pointer is parked in the
    // corner only afterwards, so later frames do not find it over the button.
    void ClickOn(const GameMenu::CMenuButton* button) {
        const C_Sprite2D& s = button->GetSprite();
        ClickAt(s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2);
        Frame();
        MouseAt(0, 0);
    }
    // The volume the music manager really plays at, which is the general volume times the music
    // volume: 1.0 * 0.7 = 0.7 with the defaults.
    float Music() const { return CMusicManager::GetInstancePtr()->GetVolume(); }

    CMenuSettingsAudio* page = nullptr;
};

TEST_F(SettingsAudioTest, FourFramedRowsShowTheConfiguredVolumes) {
    // Heights as fractions of a 768 pixel screen. The rows are 0.08125 apart, about 62 pixels, and
    // the first label lands near pixel 270.
    const float rows[] = {0.3511562f, 0.4324062f, 0.5136563f, 0.5949063f};
    const char* labels[] = {"General", "Effects", "Voices", "Music"};
    const int tips[] = {21915, 21916, 21917, 21918};
    std::vector<const GameMenu::CMenuElementBox*> boxes;
    for (const GameMenu::Element* e : page->GetElements())
        if (auto* box = dynamic_cast<const GameMenu::CMenuElementBox*>(e)) boxes.push_back(box);
    // An ASSERT, because the loops below index the boxes up to 3.
    ASSERT_EQ(boxes.size(), 4u);
    const std::vector<CMenuScroll*> sliders = Sliders();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(boxes[i]->GetField(), sliders[i]) << i;
        auto* label = dynamic_cast<GameMenu::CMenuTitle*>(boxes[i]->GetCaption());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), labels[i]);
        EXPECT_EQ(label->GetToolTip(), tips[i]);
        EXPECT_NE(canvas.FindText(labels[i]), nullptr) << labels[i];
        // One position for each whole percent, 0 to 100 inclusive.
        EXPECT_EQ(sliders[i]->GetCount(), 101);
        // The label sits at the row's corner, the slider under it.
        EXPECT_NEAR(label->GetLeftPiece().GetPixelY(), rows[i] * 768.0f, 1.0f) << i;
        EXPECT_NEAR(label->GetLeftPiece().GetPixelX(), 0.40234375f * 1024.0f, 1.0f) << i;
        EXPECT_GT(sliders[i]->GetTrack().GetPixelY(), label->GetLeftPiece().GetPixelY());
    }
    // Each frame comes before its label and slider: drawn under them.
    const auto& elements = page->GetElements();
    for (std::size_t i = 0; i < 4; ++i) {
        const auto at = [&](const GameMenu::Element* e) { return std::find(elements.begin(), elements.end(), e); };
        EXPECT_LT(at(boxes[i]), at(boxes[i]->GetCaption()));
        EXPECT_LT(at(boxes[i]), at(sliders[i]));
    }
    // The game's defaults: 100, 80, 90, 70.
    EXPECT_EQ(page->GetGeneralVolume()->GetPosition(), 100);
    EXPECT_EQ(page->GetSoundVolume()->GetPosition(), 80);
    EXPECT_EQ(page->GetVoicesVolume()->GetPosition(), 90);
    EXPECT_EQ(page->GetMusicVolume()->GetPosition(), 70);
    EXPECT_FALSE(page->GetApplyButton()->IsEnabled());
    EXPECT_EQ(page->GetTitle(), "Audio");
    EXPECT_FALSE(page->GetConfirmWindow()->IsOpen());
    // The page is given up once it is left, and this is what makes Enter() rebuild it.
    EXPECT_TRUE(page->IsReleasePending());
}

TEST_F(SettingsAudioTest, MusicAtZeroIsWrittenAsSwitchedOffAndOnlyTheAudioKeysChange) {
    page->GetMusicVolume()->SetPosition(0);
    // SetPosition moves only the thumb; marking the slider active makes it count as touched, as a
    // drag would, and the next frame can then unlock Apply.
    page->GetMusicVolume()->SetActive(true);
    Frame();
    ASSERT_TRUE(page->GetApplyButton()->IsEnabled());
    ClickOn(page->GetApplyButton());
    EXPECT_EQ(FileKey("VOLUMEN_MUSICA"), 0);
    EXPECT_EQ(FileKey("MUSICA"), 0);
    EXPECT_EQ(FileKey("SONIDO"), 1);
    EXPECT_EQ(FileKey("VOLUMEN_SONIDO"), 80);
    // Compares the whole file with the defaults: both music keys must differ, and a differing key
    // outside kAudioKeys fails by name.
    const std::set<std::string> changed = ChangedKeys(Defaults(), ReadConfig());
    EXPECT_TRUE(changed.count("VOLUMEN_MUSICA") && changed.count("MUSICA"));
    for (const std::string& key : changed) EXPECT_TRUE(kAudioKeys.count(key)) << key;
    EXPECT_FALSE(Config().MUSICA);
    EXPECT_FLOAT_EQ(Config().effectiveMusicVolume, 0.0f);
    EXPECT_FLOAT_EQ(Music(), 0.0f);
    // The sound engine and the videos have the new volumes.
    const T_AudioSettings& engine = CSoundSystem::GetVolumes();
    EXPECT_EQ(engine.musicOn, 0);
    EXPECT_FLOAT_EQ(engine.musicPercentage, 0.0f);
    // The general volume is 1.0 here, so the effects stay at their own 0.8 and the videos at full
    // volume although the music is off.
    EXPECT_FLOAT_EQ(engine.effectsVolume, 0.8f);
    EXPECT_FLOAT_EQ(media.videoVolume, 1.0f);
    // Applied: locked until the next movement.
    Frame();
    EXPECT_FALSE(page->GetApplyButton()->IsEnabled());
    EXPECT_FALSE(page->HasActiveElement());
}

TEST_F(SettingsAudioTest, EveryPositionRoundTripsThroughTheFile) {
    for (int p = 0; p <= 100; ++p) {
        // Four different sequences, so that a mix-up between sliders shows. As 101 is prime, the
        // last two also visit each position from 0 to 100 once. For p = 3 the values are 3, 97, 10
        // and 89.
        const int want[4] = {p, 100 - p, (p * 37) % 101, (p * 59 + 13) % 101};
        const std::vector<CMenuScroll*> sliders = Sliders();
        for (int i = 0; i < 4; ++i) sliders[std::size_t(i)]->SetPosition(want[i]);
        page->ApplyChanges();
        // Reading the file again makes the next visit depend on what was written, not on what
        // ApplyChanges left in memory. The percent passes through a float on the way, so a
        // conversion that cuts instead of rounding could come back one lower.
        ASSERT_TRUE(Config().Ini());
        Enter();
        const std::vector<CMenuScroll*> again = Sliders();
        for (int i = 0; i < 4; ++i) ASSERT_EQ(again[std::size_t(i)]->GetPosition(), want[i]) << p << " slider " << i;
    }
    // The state left by the last round, p = 100: general 100 and effects 0, which also switches
    // SONIDO off.
    EXPECT_EQ(FileKey("VOLUMEN_GENERAL"), 100);
    EXPECT_EQ(FileKey("VOLUMEN_SONIDO"), 0);
    EXPECT_EQ(FileKey("SONIDO"), 0);
}

TEST_F(SettingsAudioTest, DraggingTheGeneralSliderMovesTheMusicAtOnceAndYesTakesItBack) {
    ASSERT_FLOAT_EQ(Music(), 0.7f);
    DragTo(page->GetGeneralVolume(), 0.25f);
    const int general = page->GetGeneralVolume()->GetPosition();
    EXPECT_NEAR(general, 25, 2);
    // The general volume scales the music: at position 25 this is 0.25 * 0.7 = 0.175.
    EXPECT_FLOAT_EQ(Music(), float(general) * 0.01f * 0.7f);
    EXPECT_TRUE(page->GetApplyButton()->IsEnabled());
    // Nothing is stored before Apply.
    EXPECT_FLOAT_EQ(Config().VOLUMEN_GENERAL, 1.0f);

    page->OnBack();
    ASSERT_TRUE(page->GetConfirmWindow()->IsOpen());
    // Last in the list means drawn last, over everything else on the page.
    EXPECT_EQ(page->GetElements().back(), page->GetConfirmWindow());
    Frame();
    EXPECT_NE(canvas.FindText("Leave without applying?"), nullptr);
    ClickOn(page->GetConfirmWindow()->GetButtons()[0]);  // Yes
    EXPECT_EQ(pages.Last(), "Settings");
    // The drag had already changed the music manager, so leaving has to put the volume back as
    // well as discard the sliders.
    EXPECT_FLOAT_EQ(Music(), 0.7f);
    EXPECT_EQ(ReadConfig(), Defaults());
    Enter();
    EXPECT_EQ(page->GetGeneralVolume()->GetPosition(), 100);
    EXPECT_FALSE(page->GetApplyButton()->IsEnabled());
}

TEST_F(SettingsAudioTest, DraggingTheMusicSliderIsHeardAtOnceAndApplyKeepsIt) {
    DragTo(page->GetMusicVolume(), 0.5f);
    const int music = page->GetMusicVolume()->GetPosition();
    EXPECT_NEAR(music, 50, 2);
    EXPECT_FLOAT_EQ(Music(), 1.0f * float(music) * 0.01f);
    ClickOn(page->GetApplyButton());
    EXPECT_EQ(FileKey("VOLUMEN_MUSICA"), music);
    // Apply must not make the music jump: the volume previewed during the drag equals the one
    // derived from the stored settings.
    EXPECT_FLOAT_EQ(Music(), Config().effectiveMusicVolume);
    // Back with nothing pending leaves at once.
    Frame();
    page->OnBack();
    EXPECT_FALSE(page->GetConfirmWindow()->IsOpen());
    EXPECT_EQ(pages.Last(), "Settings");
}

TEST_F(SettingsAudioTest, NoKeepsThePageWithItsChanges) {
    DragTo(page->GetSoundVolume(), 0.1f);
    const int sound = page->GetSoundVolume()->GetPosition();
    // Makes sure the drag moved something; otherwise there would be no change for the question to
    // ask about.
    ASSERT_NE(sound, 80);
    EXPECT_FLOAT_EQ(Music(), 0.7f);  // the effects slider leaves the music alone
    // The page takes a key as a pointer to characters, so Escape (27) is passed as a string of
    // one.
    const char escape[2] = {27, 0};
    page->OnKeyPressed(escape);
    ASSERT_TRUE(page->GetConfirmWindow()->IsOpen());
    ClickOn(page->GetConfirmWindow()->GetButtons()[1]);  // No
    EXPECT_FALSE(page->GetConfirmWindow()->IsOpen());
    EXPECT_EQ(pages.current, page);
    Frame();
    EXPECT_TRUE(page->GetApplyButton()->IsEnabled());
    EXPECT_EQ(page->GetSoundVolume()->GetPosition(), sound);
}

TEST_F(SettingsAudioTest, TheOpenQuestionTakesTheMouseBeforeEverySlider) {
    // The position stays at 90, but a touched slider is enough to make Back ask.
    page->GetVoicesVolume()->SetActive(true);
    Frame();
    const int ticks = controlTicks;
    page->OnBack();
    ASSERT_TRUE(page->GetConfirmWindow()->IsOpen());
    for (CMenuScroll* slider : Sliders()) {
        const int before = slider->GetPosition();
        // 0.05 lies far from the four starting positions 100, 80, 90 and 70, so a drag that got
        // through could not go unnoticed.
        DragTo(slider, 0.05f);
        EXPECT_EQ(slider->GetPosition(), before);
        EXPECT_FALSE(slider->IsDragging());
    }
    EXPECT_FLOAT_EQ(Music(), 0.7f);
    EXPECT_TRUE(page->GetConfirmWindow()->IsOpen());
    EXPECT_EQ(controlTicks, ticks);  // no frame under the question ran the page's own update
}

TEST_F(SettingsAudioTest, AFailedWriteIsLoggedShownAndLeavesApplyEnabled) {
    // The directory does not exist, so writing fails while the settings in memory can still be
    // changed.
    Config().SetFileName((dir.Path() / "missing" / C_Config::kFileName).string());
    page->GetGeneralVolume()->SetPosition(40);
    page->GetGeneralVolume()->SetActive(true);
    Frame();
    ClickOn(page->GetApplyButton());
    EXPECT_NE(LogText().find("CMenuSettingsAudio::ApplyChanges"), std::string::npos);
    EXPECT_NE(LogText().find("could not be written"), std::string::npos);
    GameMenu::CMenuConfirmationWindow* failure = page->GetFailureWindow();
    ASSERT_TRUE(failure->IsOpen());
    EXPECT_EQ(failure->GetText(), "Not saved.");
    EXPECT_EQ(failure->GetNumButtons(), 1);
    EXPECT_EQ(page->GetElements().back(), failure);
    Frame();
    EXPECT_NE(canvas.FindText("Not saved."), nullptr);
    EXPECT_TRUE(page->GetApplyButton()->IsEnabled());
    // The message is modal too: a drag does nothing while it is up.
    DragTo(page->GetMusicVolume(), 0.0f);
    EXPECT_EQ(page->GetMusicVolume()->GetPosition(), 70);
    ClickOn(failure->GetButtons()[0]);
    EXPECT_FALSE(failure->IsOpen());
    Frame();
    EXPECT_TRUE(page->GetApplyButton()->IsEnabled());
    // The volumes are heard all the same, and the file is untouched.
    EXPECT_FLOAT_EQ(Config().VOLUMEN_GENERAL, 0.4f);
    EXPECT_FLOAT_EQ(CSoundSystem::GetVolumes().generalVolume, 0.4f);
    EXPECT_EQ(ReadConfig(), Defaults());
    // Back still asks, since nothing was saved.
    page->OnBack();
    EXPECT_TRUE(page->GetConfirmWindow()->IsOpen());
    // With the file back, Apply writes and locks.
    page->GetConfirmWindow()->ResetState();
    Config().SetFileName(ConfigFile().string());
    ClickOn(page->GetApplyButton());
    EXPECT_EQ(FileKey("VOLUMEN_GENERAL"), 40);
    Frame();
    EXPECT_FALSE(page->GetApplyButton()->IsEnabled());
}

TEST_F(SettingsAudioTest, VolumesOutOfRangeAreShownAtTheEnds) {
    // Set in memory only; Enter() rebuilds the page from these values without reading the file.
    // 1.5 would be position 150 and is held at 100, and -0.01 would be -1 and is held at 0.
    Config().VOLUMEN_SONIDO = 1.5f;
    Config().VOLUMEN_LOCUCIONES = -0.01f;
    Enter();
    EXPECT_EQ(page->GetSoundVolume()->GetPosition(), 100);
    EXPECT_EQ(page->GetVoicesVolume()->GetPosition(), 0);
}

}  // namespace
