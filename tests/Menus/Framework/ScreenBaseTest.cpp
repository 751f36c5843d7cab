// The screen base: building on entry, the shared background video, the mouse pass, Escape, the
// element list operations and the by-name operations on other screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Menus/MenuTestSupport.h"

namespace {

// One log for all probes, in call order. It is global because a probe also writes to it from its
// destructor, when the screen that owned it is already letting it go. SetUp empties it so that
// entries from an earlier test don't count.
std::vector<std::string> g_calls;

// An element that records what reaches it.
class Probe : public GameMenu::Element {
public:
    explicit Probe(std::string name, bool takes = false) : m_name(std::move(name)), m_takes(takes) {}
    ~Probe() override { g_calls.push_back(m_name + ".deleted"); }
    void Draw() override { g_calls.push_back(m_name + ".draw"); }
    bool OnMouseMove(float, float) override {
        g_calls.push_back(m_name + ".move");
        return m_takes;
    }
    bool OnClick(float, float) override {
        g_calls.push_back(m_name + ".click");
        return m_takes;
    }
    void ScrollBy(float) override {}

private:
    std::string m_name;
    bool m_takes;
};

// A screen whose build result, elements and video the test chooses, with a counter for each hook.
// Two of them made with the default video share it; a third argument gives a screen a video of its
// own.
class TestScreen : public GameMenu::IScreen {
public:
    TestScreen(const std::string& name, GameMenu::IScreenManager* manager, const char* video = "Videos\\Menu_001.bik")
        : IScreen(name, manager), m_video(video) {}
    bool Build() override {
        ++builds;
        // The screen takes ownership of each new probe and deletes it in Release. The elements are
        // added before the result is returned, so a build that reports failure has still added
        // them.
        for (const std::string& e : elements) AddElement(new Probe(e));
        return buildResult;
    }
    // The entry goes through the base, which calls Build when the screen is not built yet and
    // looks after the shared video.
    bool OnEnter() override { return EnterWithBackground("MainMenu\\Textures\\MainMenu_Background2.tga", m_video); }
    void OnBack() override { ++backs; }
    void ApplyChanges() override { ++applies; }
    void Populate() override { ++populates; }

    std::vector<std::string> elements;
    bool buildResult = true;
    int builds = 0, backs = 0, applies = 0, populates = 0;

private:
    // Keeps the pointer, not a copy, so the string must outlive the screen. The literals used here
    // do.
    const char* m_video;
};

class ScreenBaseTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        g_calls.clear();
    }
};

TEST_F(ScreenBaseTest, ScreensSharingAVideoKeepItPlayingAndAnotherVideoRestartsItOnce) {
    // A and B share the default video, C has another one.
    TestScreen a("A", &manager), b("B", &manager), c("C", &manager, "Videos\\Menu_000.bik");
    for (TestScreen* s : {&a, &b, &c}) manager.Add(s);
    manager.ChangeScreen("A");
    // The fake media logs each start as "add" and the file name. The longer text counts starts of
    // one video, the bare "add " counts starts of any.
    EXPECT_EQ(media.CountOf("add Videos\\Menu_001.bik"), 1);
    manager.ChangeScreen("B");
    manager.ChangeScreen("A");
    EXPECT_EQ(media.CountOf("add "), 1) << "same video: never restarted";
    EXPECT_EQ(b.GetBackgroundVideoIndex(), -1) << "B found its video playing and took no index";
    manager.ChangeScreen("C");
    EXPECT_EQ(media.CountOf("add Videos\\Menu_000.bik"), 1);
    // A started its video itself the first time and so starts it again when another one has taken
    // its place. B below never did, which is why the same step gives a different result for it.
    manager.ChangeScreen("A");
    EXPECT_EQ(media.CountOf("add Videos\\Menu_001.bik"), 2) << "back to A: its video again";
    EXPECT_EQ(GameMenu::MenuVideo().name, "Videos\\Menu_001.bik");
    // B never started a video: entered after C's video it keeps showing whatever plays.
    manager.ChangeScreen("C");
    // Taken after C is entered, so that the comparison covers B's entry alone.
    const int adds = media.CountOf("add ");
    manager.ChangeScreen("B");
    EXPECT_EQ(media.CountOf("add "), adds);
    EXPECT_EQ(a.builds + b.builds + c.builds, 3) << "each screen built once";
}

TEST_F(ScreenBaseTest, TheVideoBandIsAHalfHeightStripAcrossTheMiddle) {
    TestScreen a("A", &manager);
    // Entered directly and not through the manager; the base's entry needs no registration for
    // this.
    ASSERT_TRUE(a.OnEnter());
    const C_Sprite2D& band = GameMenu::MenuVideo().sprite;
    ASSERT_NE(band.GetTexture(), nullptr);
    EXPECT_EQ(band.GetTexture()->GetWidth(), 1024);
    EXPECT_EQ(band.GetTexture()->GetHeight(), 512);
    EXPECT_EQ(band.GetTexture()->GetPool(), D3DPOOL_MANAGED) << "the video locks it every frame";
    EXPECT_EQ(band.GetPixelX(), 0);
    // 768 * 0.25583333 is about 196.48, so the band starts at 196 and, being 384 high, ends at
    // 580.
    EXPECT_EQ(band.GetPixelY(), int(768 * 0.25583333f));
    EXPECT_EQ(band.GetPixelWidth(), 1024);
    EXPECT_EQ(band.GetPixelHeight(), 384);
    ASSERT_EQ(media.slots.size(), 1u);
    EXPECT_TRUE(media.slots[0].loop);
    // The fake video's standard size fills the whole texture, so the full texture range is shown.
    EXPECT_FLOAT_EQ(band.GetURight(), 1.0f);
    EXPECT_FLOAT_EQ(band.GetVBottom(), 1.0f);
}

TEST_F(ScreenBaseTest, ABandForASmallerVideoShowsOnlyThePartTheVideoFills) {
    // Set before the entry, which is when the video is started and the band is fitted to it. The
    // texture coordinates become 512 / 1024 = 0.5 and 256 / 512 = 0.5.
    media.videoWidth = 512, media.videoHeight = 256;
    TestScreen a("A", &manager);
    ASSERT_TRUE(a.OnEnter());
    const C_Sprite2D& band = GameMenu::MenuVideo().sprite;
    EXPECT_FLOAT_EQ(band.GetURight(), 0.5f);
    EXPECT_FLOAT_EQ(band.GetVBottom(), 0.5f);
    EXPECT_EQ(band.GetPixelWidth(), 1024) << "the band still spans the screen";
}

TEST_F(ScreenBaseTest, AFailedBuildThatFoundItsVideoPlayingIsBuiltAgainAtTheNextEntry) {
    TestScreen a("A", &manager), b("B", &manager);
    manager.Add(&a), manager.Add(&b);
    // A goes first so that the shared video is already playing when B's build fails.
    manager.ChangeScreen("A");
    b.buildResult = false;
    manager.ChangeScreen("B");
    // The flag stays clear after a failed build, and a clear flag is what lets the next entry call
    // Build again. Were it set, B would stay unfinished for good.
    EXPECT_FALSE(b.IsActiveFlag());
    manager.ChangeScreen("A");
    b.buildResult = true;
    manager.ChangeScreen("B");
    EXPECT_EQ(b.builds, 2);
    EXPECT_TRUE(b.IsActiveFlag());
}

TEST_F(ScreenBaseTest, ARefusedVideoLeavesTheScreenWithoutOne) {
    media.refuseVideos = true;
    TestScreen a("A", &manager);
    EXPECT_TRUE(a.OnEnter());
    EXPECT_EQ(a.GetBackgroundVideoIndex(), -1);
    // The second entry still reports success. The count of one refusal below shows that a refused
    // video is not tried again on a built screen.
    EXPECT_TRUE(a.OnEnter()) << "built: returns at once and leaves the video alone";
    EXPECT_EQ(media.CountOf("refuse "), 1);
}

TEST_F(ScreenBaseTest, AClickReachesEveryElementLastToFirstAndSoDoMoves) {
    TestScreen a("A", &manager);
    a.elements = {"first", "second", "third"};
    a.OnEnter();
    // Drops whatever the entry logged, so that the lists below hold the mouse pass and nothing
    // else.
    g_calls.clear();
    ClickAt(10, 10);
    a.Update();
    // Last to first means the element added last, and so drawn on top, is asked first. An update
    // with a click sends no moves: the log holds clicks alone.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"third.click", "second.click", "first.click"}));
    // One tick for the whole pass, not one per element.
    EXPECT_EQ(controlTicks, 1);
    g_calls.clear();
    MouseAt(500, 500);
    a.Update();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"third.move", "second.move", "first.move"}));
}

TEST_F(ScreenBaseTest, EscapeRunsTheBackActionAndOtherKeysAreNotUsed) {
    TestScreen a("A", &manager);
    // The character 0x1B is Escape and 0x0D further down is Enter. The return value says whether
    // the key was used. The screen was never entered, so the back action does not depend on a
    // build.
    EXPECT_TRUE(a.OnKeyPressed("\x1b"));
    EXPECT_EQ(a.backs, 1);
    EXPECT_FALSE(a.OnKeyPressed("A"));
    EXPECT_FALSE(a.OnKeyPressed("\x0d"));
    EXPECT_FALSE(a.OnChar("x"));
    EXPECT_EQ(a.backs, 1);
}

TEST_F(ScreenBaseTest, RemoveElementMovesAnElementToTheEndAndNothingElse) {
    TestScreen a("A", &manager);
    auto* p1 = a.AddElement(new Probe("1"));
    auto* p2 = a.AddElement(new Probe("2"));
    auto* p3 = a.AddElement(new Probe("3"));
    // Never added to the screen, so asking to remove it must leave the list alone. It lives on the
    // stack and must not end up owned by the screen.
    Probe outsider("outsider");
    using List = std::vector<GameMenu::Element*>;
    // The cases run on one list, each starting from the order the last one left. In the final case
    // {p1, p3, p2} becomes {p3, p2, p1}: the others close up and keep their order, where a swap
    // with the last would give {p2, p3, p1}. Nothing is deleted, so the screen still owns all
    // three.
    struct Case {
        GameMenu::Element* element;
        List after;
    } const cases[] = {
        {p3, {p1, p2, p3}},
        {&outsider, {p1, p2, p3}},
        {nullptr, {p1, p2, p3}},
        {p2, {p1, p3, p2}},
        {p1, {p3, p2, p1}},
    };
    for (const Case& c : cases) {
        a.RemoveElement(c.element);
        EXPECT_EQ(a.GetElements(), c.after);
    }
    EXPECT_FALSE(a.HasActiveElement());
    // The screen's answer comes from its elements: one active element is enough, and ClearFocus
    // switches it off again.
    p2->SetActive(true);
    EXPECT_TRUE(a.HasActiveElement());
    a.ClearFocus();
    EXPECT_FALSE(a.HasActiveElement());
    TestScreen empty("E", &manager);
    EXPECT_FALSE(empty.HasActiveElement());
}

TEST_F(ScreenBaseTest, ReleaseDeletesTheElementsAndTheNextEntryBuildsAndLoadsAgain) {
    TestScreen a("A", &manager);
    a.elements = {"x"};
    a.SetTitle("Title");
    a.OnEnter();
    a.Release();
    // An exact comparison: the element is deleted once and gets no other call on the way.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.deleted"}));
    EXPECT_FALSE(a.IsActiveFlag());
    EXPECT_TRUE(a.GetElements().empty());
    // The font goes while the text is kept, so a released screen can have its title font made
    // again without being told the title.
    EXPECT_EQ(a.GetTitleFont(), nullptr);
    EXPECT_EQ(a.GetTitle(), "Title") << "the title text stays";
    EXPECT_EQ(a.GetBackgroundVideoIndex(), -1);
    a.OnEnter();
    EXPECT_EQ(a.builds, 2);
    // Still one element after two builds: Release emptied the list, so the rebuild doesn't add to
    // old entries.
    EXPECT_EQ(a.GetElements().size(), 1u);
}

TEST_F(ScreenBaseTest, InterfaceModeZeroDrawsNeitherBackgroundNorBandButTheRest) {
    TestScreen a("A", &manager);
    a.elements = {"x"};
    a.OnEnter();
    a.SetTitle("Settings");
    // The background picture is not in any pack here; give the sprite one to see it drawn.
    struct Case {
        int mode;
        // Number of sprite draws expected. With no background texture the band is the one sprite
        // left, so mode 2 gives 1 and mode 0 gives 0, while the title and the element are drawn in
        // both.
        std::size_t sprites;
    } const cases[] = {{2, 1}, {0, 0}};
    for (const Case& c : cases) {
        C_Config::GetInstancePtr()->INTERFACE_MODE = c.mode;
        canvas.draws.clear();
        g_calls.clear();
        a.Draw();
        EXPECT_EQ(canvas.Of(menutest::Draw::Sprite).size(), c.sprites) << c.mode << ": the band";
        const menutest::Draw* title = canvas.FindText("Settings");
        ASSERT_NE(title, nullptr) << c.mode;
        EXPECT_EQ(title->colour, GameMenu::kTitleColour);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"x.draw"})) << c.mode;
    }
}

TEST_F(ScreenBaseTest, TheTitleIsCentredAtTheSameHeightOnEveryScreen) {
    TestScreen a("A", &manager);
    a.SetTitle("Load Campaign");  // 13 characters
    ASSERT_NE(a.GetTitleFont(), nullptr);
    // Integer arithmetic: 768 * 75 / 1024 = 56.25, cut to 56.
    EXPECT_EQ(a.GetTitleFont()->GetHeight(), 768 * 75 / 1024);
    EXPECT_EQ(a.GetTitleFont()->GetFace(), "Impact");
    // 56 / 2 = 28 pixels per character, so 13 * 28 - 3 = 361 and the title starts at (1024 - 361)
    // / 2 = 331.5. The position is kept as a fraction, not snapped.
    const int width = 13 * (768 * 75 / 1024 / 2) - 3;
    EXPECT_FLOAT_EQ(a.GetTitleX(), float(1024 - width) * 0.5f);
    EXPECT_FLOAT_EQ(a.GetTitleY(), 768 * 0.17f);
}

TEST_F(ScreenBaseTest, OperationsByNameActOnlyOnBuiltScreens) {
    TestScreen a("A", &manager), b("B", &manager);
    manager.Add(&a), manager.Add(&b);
    b.elements = {"y"};
    // B is registered but not entered, and "Nowhere" is not registered at all. Both calls have to
    // be ignored quietly, since a screen may name another that the player has not opened yet.
    a.ApplyScreen("B");
    a.PopulateScreen("B");
    a.ApplyScreen("Nowhere");
    EXPECT_EQ(b.applies + b.populates, 0) << "not built yet";
    EXPECT_FALSE(a.ScreenHasActiveElement("B"));
    b.OnEnter();
    a.ApplyScreen("B");
    a.PopulateScreen("B");
    EXPECT_EQ(b.applies, 1);
    EXPECT_EQ(b.populates, 1);
    // The list holds plain elements. The cast is valid because this screen's Build adds nothing
    // but probes.
    static_cast<Probe*>(b.GetElements()[0])->SetActive(true);
    EXPECT_TRUE(a.ScreenHasActiveElement("B"));
    a.ClearScreenFocus("B");
    EXPECT_FALSE(a.ScreenHasActiveElement("B"));
}

TEST_F(ScreenBaseTest, DeletingAScreenStopsTheMenusVideo) {
    {
        // The inner block ends the screen's life before the checks, so they see what its
        // destructor did. The media fake and the shared video outlive it.
        TestScreen a("A", &manager);
        a.OnEnter();
        ASSERT_TRUE(media.IsPlaying(0));
    }
    EXPECT_FALSE(media.IsPlaying(0));
    EXPECT_EQ(media.CountOf("delete 0"), 1) << "the destructor";
    // The shared texture is let go too, not just the playback stopped.
    EXPECT_EQ(GameMenu::MenuVideo().texture.Get(), nullptr);
}

TEST_F(ScreenBaseTest, AScreenLeftWithItsReleasePendingMakesTheNextOneRestartTheVideo) {
    TestScreen a("A", &manager), b("B", &manager);
    manager.Add(&a), manager.Add(&b);
    manager.ChangeScreen("A");
    // With the release pending, leaving A drops the shared video. B wants the same file but finds
    // nothing playing, so it has to start it, unlike the plain switch from A to B, which keeps one
    // start.
    a.SetReleasePending();
    manager.ChangeScreen("B");
    EXPECT_EQ(GameMenu::MenuVideo().name, "Videos\\Menu_001.bik");
    EXPECT_EQ(media.CountOf("add "), 2) << "B restarted the video A's leaving dropped";
}

}  // namespace
