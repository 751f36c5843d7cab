// The tutorial player: the chosen video over the whole screen, five controls that hide while the
// mouse rests, and the way back to the tutorial list with the menu music.
#include <gtest/gtest.h>

#include "Menus/MenuTestSupport.h"
#include "Menus/Screens/TutorialPlayScreen.h"

namespace {

using GameMenu::CMenuButton;
using GameMenu::CMenuTutorialPlay;

// Stands for the tutorial list: a screen of that name with nothing on it.
class ListStandIn : public GameMenu::IScreen {
public:
    // The name is the one the player asks for when it leaves, so the way back finds this screen.
    explicit ListStandIn(GameMenu::IScreenManager* manager) : IScreen("MenuTutorials", manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

class TutorialPlayScreenTest : public menutest::MenuTest {
protected:
    // The video name is set before any test calls Play, because the player takes it up on entry.
    // The list is entered first so that a menu video and music are there for the player to
    // replace.
    void SetUp() override {
        MenuTest::SetUp();
        manager.Add(&list);
        manager.Add(&player);
        C_Config::GetInstancePtr()->TutorialVideoName = "Tutorial_010.bik";
        ASSERT_TRUE(manager.ChangeScreen("MenuTutorials"));
    }
    void Play() {
        ASSERT_TRUE(manager.ChangeScreen("TutorialPlay"));
    }
    void Click(CMenuButton* button) {
        const C_Sprite2D& s = button->GetSprite();
        // The controls are 32 pixels square, so 16 is the middle.
        ClickAt(s.GetPixelX() + 16, s.GetPixelY() + 16);
        player.Update();
        // Without this reset, a later Update with no new click would see the same release again.
        GameMenu::GetMenuMouse().leftReleased = false;
    }
    std::vector<CMenuButton*> Buttons() {
        std::vector<CMenuButton*> out;
        // The cast keeps only the buttons, in the order in which the screen holds them.
        for (GameMenu::Element* e : player.GetElements())
            if (auto* b = dynamic_cast<CMenuButton*>(e)) out.push_back(b);
        return out;
    }
    // The controls' captions drawn in a frame: each button draws its (empty) caption.
    int ControlsDrawn() {
        // The list is cleared so that only this frame counts. The controls sit at y 732, so text
        // drawn from there down belongs to them.
        canvas.draws.clear();
        player.Draw();
        int n = 0;
        for (const menutest::Draw& d : canvas.Of(menutest::Draw::TextInRect))
            if (d.top >= 732) ++n;
        return n;
    }

    // Both screens take the address of the base class's manager, which exists before them and is
    // destroyed after them.
    ListStandIn list{&manager};
    CMenuTutorialPlay player{&manager};
};

TEST_F(TutorialPlayScreenTest, TheVideoFillsTheScreenAndFiveControlsSitAtTheBottom) {
    media.log.clear();
    Play();
    // The order matters: the music stops, the old video gives up slot 0, and only then can the
    // tutorial take the same slot.
    EXPECT_EQ(media.log, (std::vector<std::string>{"stop music", "delete 0", "add Videos\\Tutorial_010.bik 0"}));
    // A tutorial plays once. Its end is one of the ways back to the list, and a looping video
    // would never reach it.
    EXPECT_FALSE(media.slots[0].loop);
    EXPECT_EQ(GameMenu::MenuVideo().name, "Videos\\Tutorial_010.bik");
    EXPECT_EQ(player.GetVideoIndex(), 0);

    const C_Sprite2D& band = GameMenu::MenuVideo().sprite;
    ASSERT_NE(band.GetTexture(), nullptr);
    EXPECT_EQ(band.GetTexture()->GetWidth(), 512u);
    EXPECT_EQ(band.GetTexture()->GetHeight(), 512u);
    EXPECT_EQ(band.GetPixelX(), 0);
    EXPECT_EQ(band.GetPixelY(), 0);
    EXPECT_EQ(band.GetPixelWidth(), 1024);
    EXPECT_EQ(band.GetPixelHeight(), 768);
    // The lower edge of the sprite is taken at 0.75 of the texture, 512 × 0.75 = 384 rows down.
    // The part of 512 x 384 has the same 4:3 shape as the 1024 x 768 screen.
    EXPECT_FLOAT_EQ(band.GetVBottom(), 0.75f);

    const std::vector<CMenuButton*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 5u);
    const CMenuButton* order[] = {player.GetRewindButton(), player.GetPlayButton(), player.GetPauseButton(),
                                  player.GetStopButton(), player.GetForwardButton()};
    // The controls step by 48 pixels, which leaves 16 between them: 400, 448, 496, 544 and 592.
    // The same order is checked against the named getters, so two swapped buttons fail.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons[std::size_t(i)], order[i]) << i;
        const C_Sprite2D& s = buttons[std::size_t(i)]->GetSprite();
        EXPECT_EQ(s.GetPixelX(), 400 + 48 * i) << i;
        EXPECT_EQ(s.GetPixelY(), 732) << i;
        EXPECT_EQ(s.GetPixelWidth(), 32) << i;
        EXPECT_EQ(s.GetPixelHeight(), 32) << i;
        EXPECT_EQ(buttons[std::size_t(i)]->GetToolTip(), 0) << i;
    }
    EXPECT_TRUE(player.GetPlayButton()->IsDisabled()) << "the video plays: only pause is offered";
    EXPECT_TRUE(player.GetPauseButton()->IsEnabled());

    canvas.draws.clear();
    player.Draw();
    EXPECT_EQ(framesBegun, framesEnded);
    ASSERT_FALSE(canvas.Of(menutest::Draw::Sprite).empty());
    // The video must be the first sprite drawn, or it would cover the controls.
    EXPECT_EQ(canvas.Of(menutest::Draw::Sprite)[0].texture, band.GetTexture());
}

TEST_F(TutorialPlayScreenTest, PlayingTwiceShowsFiveControlsThatEachActOnce) {
    Play();
    Click(player.GetStopButton());
    EXPECT_EQ(manager.Last(), "MenuTutorials");
    C_Config::GetInstancePtr()->TutorialVideoName = "Tutorial_003.bik";
    Play();
    EXPECT_EQ(Buttons().size(), 5u);
    // Leaving and entering again must not add a second set on top of the first: ten elements would
    // mean two controls in each place, and one click would act twice.
    EXPECT_EQ(player.GetElements().size(), 5u);
    EXPECT_EQ(media.slots[0].path, "Videos\\Tutorial_003.bik");
    media.log.clear();
    Click(player.GetForwardButton());
    Click(player.GetRewindButton());
    EXPECT_EQ(media.log, (std::vector<std::string>{"forward 0", "back 0"}));
    EXPECT_EQ(sounds.size(), 3u) << "stop, forward, rewind: one click sound each";
}

TEST_F(TutorialPlayScreenTest, PauseAndPlayTakeTurnsAndStopStaysClickable) {
    Play();
    media.log.clear();
    Click(player.GetPauseButton());
    EXPECT_TRUE(player.GetPauseButton()->IsDisabled());
    EXPECT_TRUE(player.GetPlayButton()->IsEnabled());
    // The recorded slot shows that the video itself was paused, not just that the two buttons
    // changed places.
    EXPECT_TRUE(media.slots[0].paused);
    Click(player.GetPauseButton());  // refused while disabled
    Click(player.GetPlayButton());
    EXPECT_TRUE(player.GetPlayButton()->IsDisabled());
    EXPECT_TRUE(player.GetPauseButton()->IsEnabled());
    EXPECT_TRUE(player.GetStopButton()->IsEnabled());
    EXPECT_FALSE(media.slots[0].paused);
    // The second click on pause left no entry, so a disabled control passes nothing on to the
    // video.
    EXPECT_EQ(media.log, (std::vector<std::string>{"pause 0", "resume 0"}));
}

TEST_F(TutorialPlayScreenTest, TheControlsHideAfterASecondOfStillnessAndComeBackOnAMove) {
    // A known resting position is set before Play, so that the later move to 101, 100 is a change
    // of one pixel and nothing else.
    MouseAt(100, 100);
    Play();
    EXPECT_EQ(ControlsDrawn(), 5);
    // The limit is strict: at 1000 ms the controls are still shown, at 1001 ms they are hidden.
    Advance(1000);
    player.Update();
    EXPECT_TRUE(player.AreControlsShown()) << "exactly one second is not yet more than one";
    Advance(1);
    player.Update();
    EXPECT_FALSE(player.AreControlsShown());
    EXPECT_EQ(ControlsDrawn(), 0);
    Advance(5000);
    player.Update();
    EXPECT_FALSE(player.AreControlsShown()) << "still resting";
    // One pixel is enough to bring the controls back, and it happens in the same Update.
    MouseAt(101, 100);
    player.Update();
    EXPECT_TRUE(player.AreControlsShown());
    EXPECT_EQ(ControlsDrawn(), 5);
    // A move within the second keeps them; the second counts from the last sample.
    Advance(1001);
    // More than a second has passed here, but the Update finds a new position, and that takes
    // precedence over the elapsed time and starts the count again.
    MouseAt(120, 130);
    player.Update();
    EXPECT_TRUE(player.AreControlsShown());
    Advance(1001);
    player.Update();
    EXPECT_FALSE(player.AreControlsShown());
}

TEST_F(TutorialPlayScreenTest, HiddenControlsStillTakeClicks) {
    MouseAt(5, 5);
    Play();
    Advance(1001);
    player.Update();
    ASSERT_FALSE(player.AreControlsShown());
    // Hiding affects only the drawing. The button keeps its place and its state, so a click on its
    // position still pauses the video.
    Click(player.GetPauseButton());
    EXPECT_TRUE(media.slots[0].paused);
}

TEST_F(TutorialPlayScreenTest, EveryWayOutReturnsToTheListWithTheMenuMusic) {
    enum Way { kEnd, kStop, kEscape, kUnplayable };
    for (Way way : {kEnd, kStop, kEscape, kUnplayable}) {
        // The flag has to be set before Play, since the video is opened on entry. It is set on
        // each pass, so the first three ways get a playable video.
        media.refuseVideos = way == kUnplayable;
        Play();
        // The log and the changes are cleared after Play, so the counts below belong to the way
        // out alone.
        media.log.clear();
        manager.changes.clear();
        switch (way) {
        case kEnd:
            media.Finish(0);
            player.Update();
            break;
        case kStop:
            Click(player.GetStopButton());
            break;
        case kEscape:
            EXPECT_TRUE(player.OnKeyPressed("\x1b"));
            break;
        case kUnplayable:
            // No click and no key are needed: with no video open, the first Update goes back by
            // itself.
            player.Update();
            break;
        }
        EXPECT_EQ(manager.changes, std::vector<std::string>{"MenuTutorials"}) << way;
        // The tutorial video goes once: by the player on the end and on stop, by the list's
        // restart of the menu video on Escape.
        EXPECT_EQ(media.CountOf("delete 0"), way == kUnplayable ? 0 : 1) << way;
        // The refusal is still in force on the last pass and also hits the menu video, so slot 0
        // is not looked at there.
        if (way != kUnplayable) {
            EXPECT_EQ(media.slots[0].path, "Videos\\Menu_001.bik") << way;
        }
        EXPECT_EQ(media.CountOf("music menuSoundtrack.bik loop"), 1) << way;
        // The player sets its index to -1 when it closes the video or never got one. On Escape it
        // leaves the video to the list and keeps index 0.
        EXPECT_EQ(player.GetVideoIndex(), way == kEscape ? 0 : -1) << way;
    }
}

TEST_F(TutorialPlayScreenTest, NoChoiceYetIsAnUnplayablePathAndLeavesAtOnce) {
    C_Config::GetInstancePtr()->TutorialVideoName.clear();
    media.refuseVideos = true;
    Play();
    // With the name cleared, only the folder part of the path remains. It is handed over as it is
    // and refused, and the next Update leaves as for any other unplayable video.
    EXPECT_EQ(media.CountOf("refuse Videos\\"), 1);
    EXPECT_EQ(media.log.back(), "refuse Videos\\");
    player.Update();
    EXPECT_EQ(manager.Last(), "MenuTutorials");
}

}  // namespace
