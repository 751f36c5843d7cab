// The widget factories and their handlers: scroll bars find their lists, edit boxes take what
// they may, technology cards take their connector lines, the taxes box and the research control.
#include "Interface3D/FillQuad.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/ArrowControl3D.h"
#include "Interface3D/CheckBox3D.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Manager/Interface/CampaignListWidgets.h"
#include "ManagerInterface/WindowFileSupport.h"

namespace {

using windowfiletest::WindowFileTest;

// Adds two helpers to the window-file fixture. LoadEditBox builds a one-box window and primes its
// text, then Type feeds keys to that box one at a time.
class WidgetFactoriesTest : public WindowFileTest {
protected:
    // One key record through the handler bound to the box's key slot.
    void Type(uInterface::Component* box, char c, bool shift = false, bool backspace = false) {
        InterfaceInputEvent key;
        key.source = INPUT_SOURCE_KEYBOARD;
        key.kind = UI_EVENT_KEY;
        // The detour through unsigned char keeps a character above 127 from being sign-extended:
        // 0xE9 arrives as 0x00E9, not 0xFFE9.
        key.character = static_cast<std::uint16_t>(static_cast<unsigned char>(c));
        key.shift = shift;
        key.backspace = backspace;
        // With keyDown at 0 every call counts as a fresh press. With 1, only the first of several
        // events would change the text, as OneChangePerHeldKey shows.
        key.keyDown = 0;
        // FireEvent is given only the event code, so the record has to be stored in the manager
        // first for the handler to have a character to read.
        ui->SetLastInputEvent(key);
        box->FireEvent(UI_EVENT_KEY);
    }
    // Returns null when the window does not load or the named component is not an edit box, so
    // callers assert on the result before typing.
    uInterface::EditBox3D* LoadEditBox(const std::string& name, int pieces) {
        WriteWindow("edit", Window("edit") + Composed(9, name, 0, "edittype=\"" + std::to_string(pieces) + "\""));
        uInterface::Window3D* window = Load("edit");
        auto* box = window ? dynamic_cast<uInterface::EditBox3D*>(window->FindComponent(name.c_str())) : nullptr;
        // The windows' own code puts the empty text (the cursor slot) in before typing starts.
        if (box) box->SetText(" ");
        return box;
    }
};

TEST_F(WidgetFactoriesTest, EachScrollBarNameMakesItsList) {
    struct Case {
        const char* bar;
        const char* list;
    };
    const Case cases[] = {{"Scroll_LOT_GD", "ListOfTerritsGD"},
                          {"Scroll_LOT_Armies", "ListOfTerritsArmies"},
                          {"Scroll_LOT_Buildings", "ListOfTerritsBuildings"},
                          {"Scroll_LOA_Terrestres", "ListOfArmies_Terrestres"},
                          {"Scroll_LOA_Aereas", "ListOfArmies_Aereas"},
                          {"Scroll_LOA_Navales", "ListOfArmies_Navales"},
                          {"Scroll_LOC_Generals", "ListOfCharacters_Generals"},
                          {"Scroll_LOC_Heroes", "ListOfCharacters_Heroes"},
                          {"Scroll_LOC_Spies", "ListOfCharacters_Spies"}};
    std::string elements = Window("lists");
    // All nine bars go into one window, so the test also shows that each bar's list can be found
    // by name beside the others.
    for (const Case& c : cases) elements += Composed(13, c.bar, 0, "scroll_length=\"4\"");
    // A bar whose name is not in the table must not keep the window from loading.
    elements += Composed(13, "Scroll_other", 0);
    WriteWindow("lists", elements);
    uInterface::Window3D* window = Load("lists");
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        // The search starts at the window although the list hangs below its bar. The cast goes to
        // the base type that all nine lists share.
        auto* list = dynamic_cast<uInterface::CCampaignFactionList*>(window->FindComponent(c.list));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ParentName(list), c.bar);
        EXPECT_EQ(list->GetFaction(), faction);
    }
    EXPECT_NE(dynamic_cast<uInterface::CListOfArmiesTerrestres*>(window->FindComponent("ListOfArmies_Terrestres")), nullptr);
    EXPECT_NE(dynamic_cast<uInterface::CListOfCharacters*>(window->FindComponent("ListOfCharacters_Spies")), nullptr);
    // The pointers can be used unchecked here, because the ASSERT in the loop has already ended
    // the test if a list was missing. Of these two army lists only the first has a right-button
    // handler.
    EXPECT_NE(window->FindComponent("ListOfArmies_Terrestres")->GetEventFunctor(UI_EVENT_RIGHT_UP), nullptr);
    EXPECT_EQ(window->FindComponent("ListOfArmies_Aereas")->GetEventFunctor(UI_EVENT_RIGHT_UP), nullptr);
}

TEST_F(WidgetFactoriesTest, AVerticalBarsViewOpensAtTheElementsCornerWithTheBarAtItsRightEdge) {
    WriteWindow("tree", Window("tree") +
                            "<composed_data type=\"13\" name=\"Scroll1\" numComponents=\"1\" sizeX=\"4\" sizeY=\"3\" "
                            "posX2D=\"0.5\" posY2D=\"1\" distanceX=\"-2.5\" distanceY=\"1\" horizontal=\"0\" "
                            "scroll_length=\"6\"/>\n" +
                            Element(5, "content", "posX2D=\"0\" posY2D=\"0\" distanceX=\"-2.5\" distanceY=\"1\""));
    uInterface::Window3D* window = Load("tree");
    ASSERT_NE(window, nullptr);
    auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(window->FindComponent("Scroll1"));
    ASSERT_NE(bar, nullptr);
    // The view spans the element: from its corner, as wide as its size; the bar right of it.
    const vector2<float> view = bar->GetViewQuad()->GetPosition2D();
    // The expected corner is the element's distanceX and distanceY, -2.5 and 1; posX2D and posY2D
    // do not show up in the reported position.
    EXPECT_NEAR(view.x, -2.5f, 1e-4f);
    EXPECT_NEAR(view.y, 1.0f, 1e-4f);
    // The bar starts where the view ends: corner -2.5 plus sizeX 4 gives 1.5. Its top is level
    // with the view's top.
    EXPECT_NEAR(bar->GetFirstArrow()->GetPosition2D().x, 1.5f, 1e-4f);
    EXPECT_NEAR(bar->GetFirstArrow()->GetPosition2D().y, 1.0f, 1e-4f);
    // The content stands where its element says, inside the view.
    const vector2<float> content = window->FindComponent("content")->GetPosition2D();
    // The content gives the same distances as the bar element, so it must land exactly on the
    // view's corner. Being placed in the bar must not shift it a second time.
    EXPECT_NEAR(content.x, -2.5f, 1e-4f);
    EXPECT_NEAR(content.y, 1.0f, 1e-4f);
}

// A horizontal bar's view spans its element and the slim bar lies under it; the queue strip in it
// tells it its row's length, and the bar shows only for a row wider than the view.
TEST_F(WidgetFactoriesTest, AHorizontalBarLiesUnderItsViewAndShowsOnlyForAWiderRow) {
    struct Case {
        const char* length;
        // Whether the bar's pieces are expected to be visible: a row of about 13 overflows a view
        // 4 wide but fits in one 16 wide.
        bool shown;
    };
    // The unbound strip's fifteen stand-ins make a row of about 13 units.
    for (const Case& c : {Case{"4", true}, Case{"16", false}}) {
        SCOPED_TRACE(c.length);
        // Each width gets a window name of its own, "strip4" and "strip16", so the second pass
        // does not reuse the first one's window.
        const std::string name = std::string("strip") + c.length;
        WriteWindow(name, Window(name) +
                              "<composed_data type=\"13\" name=\"TD_scroll_edificios\" numComponents=\"1\" sizeX=\"" +
                              c.length +
                              "\" sizeY=\"1.2\" posX2D=\"0.5\" posY2D=\"1\" distanceX=\"-2.5\" distanceY=\"1\"/>\n" +
                              Composed(21, "TD_milistaun", 0,
                                       "scale=\"0.8\" posX2D=\"0.1\" posY2D=\"0.1\" distanceX=\"-2.4\" distanceY=\"0.9\""));
        uInterface::Window3D* window = Load(name);
        ASSERT_NE(window, nullptr);
        auto* bar = dynamic_cast<uInterface::ScrollBar3D*>(window->FindComponent("TD_scroll_edificios"));
        ASSERT_NE(bar, nullptr);
        // The element leaves out the horizontal attribute, which the vertical bar's test sets to
        // 0, and the bar is still expected to lie flat.
        ASSERT_TRUE(bar->IsHorizontal());
        const vector2<float> view = bar->GetViewQuad()->GetPosition2D();
        EXPECT_NEAR(view.x, -2.5f, 1e-4f);
        EXPECT_NEAR(view.y, 1.0f, 1e-4f);
        EXPECT_NEAR(bar->GetViewQuad()->GetScale().y, 1.2f, 1e-4f);
        // The bar's pieces: a quarter unit high, right under the view.
        for (uInterface::FillQuad* piece : {bar->GetFirstArrow(), bar->GetThumb(), bar->GetSecondArrow()}) {
            // Y grows upwards and a position names the top edge: the view's top at 1.0 less its
            // height of 1.2 puts the bar's top at -0.2.
            EXPECT_NEAR(piece->GetPosition2D().y, -0.2f, 1e-4f) << piece->GetName();
            EXPECT_NEAR(piece->GetScale().y, 0.25f, 1e-4f) << piece->GetName();
            EXPECT_EQ(piece->IsVisible(), c.shown) << piece->GetName();
        }
        for (uInterface::FillQuad* tile : bar->GetTiles()) EXPECT_EQ(tile->IsVisible(), c.shown);
        // The row stands inside the view.
        const vector2<float> strip = window->FindComponent("TD_milistaun")->GetPosition2D();
        // Only bounds are checked: the strip has to start above the bar's top at -0.2 and no
        // higher than the view's top at 1.0.
        EXPECT_GT(strip.y, -0.2f);
        EXPECT_LE(strip.y, 1.0f);
    }
}

TEST_F(WidgetFactoriesTest, TheTextBoxRefusesASixteenthCharacter) {
    uInterface::EditBox3D* box = LoadEditBox("EditBoxText", 60);
    ASSERT_NE(box, nullptr);
    // Types 'a' to 't'. The first fifteen, up to 'o', are kept and the last five are refused; the
    // blank at the end of the text is the cursor slot and does not count towards the fifteen.
    for (int i = 0; i < 20; ++i) Type(box, static_cast<char>('a' + i));
    EXPECT_EQ(box->GetText(), "abcdefghijklmno ");
    // Backspace still works on a full box; Shift upper-cases.
    Type(box, 0, false, true);
    // The backspace took the 'o' and left fourteen characters, so there is room for this one as
    // the fifteenth.
    Type(box, 'z', true);
    EXPECT_EQ(box->GetText(), "abcdefghijklmnZ ");
    // Backspace down to one character leaves a single blank.
    for (int i = 0; i < 20; ++i) Type(box, 0, false, true);
    // Fifteen backspaces empty the box; the other five find nothing to remove and must leave the
    // cursor's blank alone.
    EXPECT_EQ(box->GetText(), " ");
    // Control characters are not text.
    Type(box, '\t');
    EXPECT_EQ(box->GetText(), " ");
}

TEST_F(WidgetFactoriesTest, TheTextBoxTakesOnlyWhatASavedGameNameMayHold) {
    uInterface::EditBox3D* box = LoadEditBox("EditBoxText", 60);
    ASSERT_NE(box, nullptr);
    // Letters, digits, space, hyphen and underscore pass; the dot, slashes, wildcards, quote,
    // brackets, bar and tilde are dropped one by one without stopping what follows.
    for (char c : std::string("a/.\\:*?\"<>|~Z9 -_"))
        Type(box, c);
    // The inner blank was typed and the last one is the cursor slot, so a space counts as text
    // here.
    EXPECT_EQ(box->GetText(), "aZ9 -_ ");
    Type(box, static_cast<char>(0xE9));  // a letter outside the plain alphabet
    EXPECT_EQ(box->GetText(), "aZ9 -_ ");
}

TEST_F(WidgetFactoriesTest, OneChangePerHeldKey) {
    uInterface::EditBox3D* box = LoadEditBox("EditBoxText", 60);
    ASSERT_NE(box, nullptr);
    InterfaceInputEvent key;
    key.kind = UI_EVENT_KEY;
    key.character = 'q';
    // Marks the key as held. The first event types the 'q' and the second, from the same stored
    // record, must add nothing.
    key.keyDown = 1;
    ui->SetLastInputEvent(key);
    box->FireEvent(UI_EVENT_KEY);
    box->FireEvent(UI_EVENT_KEY);
    EXPECT_EQ(box->GetText(), "q ");
    key.keyDown = 0;
    ui->SetLastInputEvent(key);
    // The first event with keyDown back at 0 only ends the hold and types nothing. The next one
    // counts as a new press and adds the second 'q'.
    box->FireEvent(UI_EVENT_KEY);
    EXPECT_EQ(box->GetText(), "q ");
    box->FireEvent(UI_EVENT_KEY);
    EXPECT_EQ(box->GetText(), "qq ");
}

TEST_F(WidgetFactoriesTest, TheNumericBoxTakesDigitsUntilItIsFull) {
    uInterface::EditBox3D* box = LoadEditBox("amount", 1);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->GetLabel(), nullptr);
    Type(box, 'x');
    Type(box, '-');
    EXPECT_EQ(box->GetText(), " ");
    // The width at which the box stops taking digits: its total width less a margin of 0.3.
    const float room = box->GetTotalWidth() - 0.3f;
    std::string before;
    // Types until a key leaves the text unchanged, which is how a refusal shows. The limit of 200
    // ends the loop even if the box never refuses, and the check after it then fails.
    for (int i = 0; i < 200 && box->GetText() != before; ++i) {
        before = box->GetText();
        Type(box, '7');
    }
    // It stopped: the text reached the box less the margin, and no sooner.
    EXPECT_EQ(box->GetText(), before);
    // At least one digit must stand beside the cursor's blank; the size() - 2 below counts on it.
    EXPECT_GT(box->GetText().size(), 1u);
    EXPECT_GE(box->GetLabel()->GetTextWidth(), room);
    // Takes off the last digit and puts the cursor's blank back, so "777 " would become "77 ".
    // That shorter text must be under the limit, which proves the last digit was the one that
    // reached it.
    box->SetText(box->GetText().substr(0, box->GetText().size() - 2).append(" ").c_str());
    EXPECT_LT(box->GetLabel()->GetTextWidth(), room);
    // An empty text takes a digit too.
    box->SetText("");
    Type(box, '5');
    // The blank for the cursor is put back after the digit even though the text started without
    // one.
    EXPECT_EQ(box->GetText(), "5 ");
}

TEST_F(WidgetFactoriesTest, ATechnologyCardTakesItsConnectorLines) {
    // The card asks for two lines and three line elements follow it, so the count, not the end of
    // the file, has to decide where it stops taking them.
    WriteWindow("tree", Window("tree") + Element(28, "card", "n_lines=\"2\"") + Element(15, "l1") + Element(16, "l2") +
                            Element(15, "l3"));
    uInterface::Window3D* window = Load("tree");
    ASSERT_NE(window, nullptr);
    auto* card = dynamic_cast<uInterface::FichaTecnologia*>(window->FindComponent("card"));
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->GetLines().size(), 2u);
    EXPECT_STREQ(card->GetLines()[0]->GetName(), "l1");
    EXPECT_STREQ(card->GetLines()[1]->GetName(), "l2");
    // Loading a card must not make it the current one.
    EXPECT_EQ(ui->GetCurrentTechCard(), nullptr);
    // The third line is left over and stays a direct child of the window.
    EXPECT_EQ(ParentName(window->FindComponent("l3")), "tree");
}

TEST_F(WidgetFactoriesTest, AFlapOutsideAGroupIsAPlainChild) {
    WriteWindow("flaps", Window("flaps") + Composed(7, "loose", 0, "imageflap=\"0\" txtid=\"5\""));
    uInterface::Window3D* window = Load("flaps");
    ASSERT_NE(window, nullptr);
    uInterface::Component* face = window->FindComponent("TitleCaption");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetParent(), window);
}

TEST_F(WidgetFactoriesTest, TheAutomaticTaxesBoxFollowsAndSetsTheFaction) {
    // Has to come before the load, since the box is expected to be ticked as soon as the window
    // opens.
    faction->EnableAutomaticTaxesControl();
    WriteWindow("Economy", Window("Economy") + Element(4, "cb") + Element(4, "other"));
    uInterface::Window3D* window = Load("Economy");
    ASSERT_NE(window, nullptr);
    auto* box = dynamic_cast<uInterface::CheckBox3D*>(window->FindComponent("cb"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsChecked());
    // Both boxes have the same element type, so this shows that the handler is bound by name and
    // not to every check box.
    EXPECT_EQ(window->FindComponent("other")->GetEventFunctor(UI_EVENT_LEFT_DOWN), nullptr);
    box->FireEvent(UI_EVENT_LEFT_DOWN);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(faction->GetAutoTaxes());
    box->FireEvent(UI_EVENT_LEFT_DOWN);
    EXPECT_TRUE(faction->GetAutoTaxes());
    // One sound for each press, whether it ticks or clears the box, and none from loading the
    // window.
    EXPECT_EQ(sound.sounds, (std::vector<int>{220, 220}));
}

TEST_F(WidgetFactoriesTest, ResearchWithoutCapacityIsZero) {
    // Starts from a rate other than zero, so that the zero checked below can only come from the
    // press.
    faction->SetResearchLevelRate(0.5f);
    WriteWindow("Science", Window("Science") + Composed(10, "science_cf", 0));
    uInterface::Window3D* window = Load("Science");
    ASSERT_NE(window, nullptr);
    auto* control = dynamic_cast<uInterface::ArrowControl3D*>(window->FindComponent("science_cf"));
    ASSERT_NE(control, nullptr);
    // The case under test needs a faction without research points; the test stops here if the
    // fixture ever supplies some.
    ASSERT_LE(faction->GetResearchPointsPerTurn(), 0);
    control->FireEvent(UI_EVENT_LEFT_DOWN);
    EXPECT_FLOAT_EQ(faction->GetResearchLevelRate(), 0.0f);
    // The control must follow the faction's rate down, not keep a value of its own.
    EXPECT_FLOAT_EQ(control->GetValue(), 0.0f);
}

TEST_F(WidgetFactoriesTest, TheScienceWindowShowsTheResearchRateAsItsShare) {
    faction->SetResearchLevelRate(0.5f);
    WriteWindow("Science", Window("Science") + Composed(10, "science_cf", 0));
    uInterface::Window3D* window = Load("Science");
    ASSERT_NE(window, nullptr);
    auto* control = dynamic_cast<uInterface::ArrowControl3D*>(window->FindComponent("science_cf"));
    ASSERT_NE(control, nullptr);
    // The control's value is checked after this call, which carries the faction's rate over as a
    // fraction from 0 to 1.
    ui->FillScienceWindow(window);
    EXPECT_FLOAT_EQ(control->GetValue(), 0.5f);  // shown as "50%"
}

// The technology name line has no address of its own: until a technology is hovered it shows
// the blank caption, not the variable's first character.
TEST_F(WidgetFactoriesTest, TheScienceWindowOpensWithABlankTechnologyName) {
    WriteWindow("Science", Window("Science") + Element(19, "tec_seleccionada"));
    uInterface::Window3D* window = Load("Science");
    ASSERT_NE(window, nullptr);
    auto* name = dynamic_cast<uInterface::Text3D*>(window->FindComponent("tec_seleccionada"));
    ASSERT_NE(name, nullptr);
    ui->FillScienceWindow(window);
    // The caption is read only after an update, so that a text bound to a variable has had its
    // chance to refresh.
    window->Update();
    // Passes for any run of blanks, an empty text included. The quotes in the message make stray
    // blanks visible when it fails.
    EXPECT_EQ(name->GetText().find_first_not_of(' '), std::string::npos) << "\"" << name->GetText() << "\"";
}

TEST_F(WidgetFactoriesTest, HandlersIgnoreComponentsOfOtherKinds) {
    // A bare container without a parent: a valid component, but none of the kinds that the
    // handlers below work on.
    uInterface::Composed loose(nullptr);
    // The list compiles only while all ten handlers share one signature, because auto must deduce
    // a single member pointer type. Each is called with null and then with the wrong kind, and
    // must return without acting.
    for (auto handler : {&MANInterfaceManager::OnFlapPressed, &MANInterfaceManager::OnEditBoxKey,
                         &MANInterfaceManager::OnNumericEditBoxKey, &MANInterfaceManager::OnArrowPressed,
                         &MANInterfaceManager::OnArrowReleased, &MANInterfaceManager::OnScrollBarDrag,
                         &MANInterfaceManager::OnAutomaticTaxesBox, &MANInterfaceManager::OnUnitCardPressed,
                         &MANInterfaceManager::OnTechCardPressed, &MANInterfaceManager::OnTechIconHover}) {
        (ui->*handler)(nullptr);
        (ui->*handler)(&loose);
    }
    // A handler that took the component for its own kind could give itself away by playing a
    // sound.
    EXPECT_TRUE(sound.sounds.empty());
}

}  // namespace
