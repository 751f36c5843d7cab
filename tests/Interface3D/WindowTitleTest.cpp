// The caption plate of a window and the window's buttons.
#include <gtest/gtest.h>

#include "Comun/Geometry.h"
#include "Engine/Render/Shader.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelShaders.h"
#include "Interface3D/Button3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Title3D.h"
#include "WindowTestSupport.h"

namespace {

using uInterface::Title3D;
using uInterface::Window3D;

// Checks how a title builds its plate of small images around a caption, and how the window's
// buttons load, place, show and hit-test themselves. Setting a caption lays out the plate at once
// within the span between the title nodes of the two top corners, and the caption and the pieces
// become children of the title. Buttons enter themselves in the window when they are made, which
// also spreads them along the bottom edge. Their look follows from hit tests, presses and Update,
// so the order of those calls matters in the tests.
class WindowTitleTest : public wintest::WindowFixture {
protected:
    // A 14-tile window: the title span runs from 1.0 to 7.1 (6.1 units).
    std::unique_ptr<Window3D> MakeTitledWindow() { return MakeWindow(14, 4, -5.0f, 3.0f); }

    // Cuts the common prefix and the extension off each image name, so that "FrameTit_4A.dds"
    // becomes "4A", and keeps the order of the pieces.
    static std::vector<std::string> PieceNames(const Title3D& title) {
        std::vector<std::string> names;
        for (const uInterface::Imagen3D* piece : title.GetPieces()) {
            std::string n = piece->GetImageName();
            n = n.substr(std::string("FrameTit_").size());
            names.push_back(n.substr(0, n.find('.')));
        }
        return names;
    }
};

// A caption of a chosen width.
uitest::QuadComponent* WindowTitleTestCaption(float width) { return new uitest::QuadComponent(nullptr, "cap", width, 0.4f); }

TEST_F(WindowTitleTest, ACaptionOfOneOnASpanOfSixGivesTwelvePieces) {
    auto window = MakeTitledWindow();
    Title3D* title = window->GetTitle();
    ASSERT_NE(title, nullptr);
    // The start node lies 2.0 local units into the left corner, 1.0 once halved. The end node lies
    // 0.8 before the right corner's position, 0.4 once halved, so 7.5 - 0.4 = 7.1 and the span is
    // 6.1.
    EXPECT_NEAR(Distance(window->GetTitleEnd(), window->GetTitleStart()), 6.1f, 1e-3f);
    title->SetCaption(WindowTitleTestCaption(1.05f));
    // The plate mirrors itself around the middle, six pieces to a half. Twelve pieces of 0.4 take
    // 4.8 of the 6.1 units.
    const std::vector<std::string> want = {"1", "2", "3", "4A", "5", "5", "5", "5", "4B", "3", "2", "1"};
    EXPECT_EQ(PieceNames(*title), want);
    for (const uInterface::Imagen3D* piece : title->GetPieces()) {
        EXPECT_FALSE(piece->IsFocusable());
        // The pieces behind the caption, 4A, 5 and 4B, are twice as tall as the end pieces but
        // just as wide.
        const bool tall = piece->GetImageName().find("_4") != std::string::npos || piece->GetImageName().find("_5") != std::string::npos;
        EXPECT_FLOAT_EQ(piece->GetScale().y, tall ? 0.8f : 0.4f);
        EXPECT_FLOAT_EQ(piece->GetScale().x, 0.4f);
    }
}

TEST_F(WindowTitleTest, ACaptionWiderThanTheSpanGetsOnlyCaptionPieces) {
    auto window = MakeTitledWindow();
    // A caption of 8.0 leaves nothing of the 6.1 units for the end pieces 1, 2 and 3, so the plate
    // starts at 4A and ends at 4B.
    window->GetTitle()->SetCaption(WindowTitleTestCaption(8.0f));
    const std::vector<std::string> names = PieceNames(*window->GetTitle());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "4A");
    EXPECT_EQ(names.back(), "4B");
    // Both halves get the same number of pieces, so the total is even.
    EXPECT_EQ(names.size() % 2, 0u);
    for (std::size_t i = 1; i + 1 < names.size(); ++i) EXPECT_EQ(names[i], "5");
}

TEST_F(WindowTitleTest, ThePlateIsLaidOutInFortiethsAroundTheSpanCentre) {
    auto window = MakeTitledWindow();
    Title3D* title = window->GetTitle();
    title->SetCaption(WindowTitleTestCaption(1.05f));
    const auto& pieces = title->GetPieces();
    // The fixed indices below need exactly twelve pieces.
    ASSERT_EQ(pieces.size(), 12u);
    const vector3<float> centre = (window->GetTitleStart() + window->GetTitleEnd()) * 0.5f;
    EXPECT_NEAR(title->GetPosition3D().x, centre.x, 1e-4f);
    // Left half from piece 4 leftwards, right half from piece 5 rightwards; tall pieces 0.2 up.
    EXPECT_NEAR(pieces[4]->GetPosition2D().x, centre.x - 0.8f, 1e-3f);
    // Pieces are placed by their top-left corner. A tall one reaches from +0.2 to -0.6 and a low
    // one from 0 to -0.4, so both have their middle at -0.2 and the plate is level.
    EXPECT_NEAR(pieces[4]->GetPosition2D().y, centre.y + 0.2f, 1e-3f);
    // Six pieces of 0.4 make the left half, so the first starts at 6 * 0.4 = 2.4 left of the
    // centre and piece 4 at 2 * 0.4 = 0.8.
    EXPECT_NEAR(pieces[0]->GetPosition2D().x, centre.x - 2.4f, 1e-3f);
    EXPECT_NEAR(pieces[0]->GetPosition2D().y, centre.y, 1e-3f);
    for (std::size_t i = 5; i < pieces.size(); ++i)
        EXPECT_NEAR(pieces[i]->GetPosition2D().x - pieces[i - 1]->GetPosition2D().x, 0.4f, 1e-3f) << i;
    // The caption sits on the span's centre, lifted by a fifteenth of the first piece's height.
    EXPECT_NEAR(title->GetCaption()->GetPosition3D().y, centre.y + 0.4f / 15.0f, 1e-3f);
}

TEST_F(WindowTitleTest, DeletePlateClearsTheCaptionAndRebuildingReplacesOnlyThePlate) {
    auto window = MakeTitledWindow();
    Title3D* title = window->GetTitle();
    title->SetCaption(WindowTitleTestCaption(1.05f));
    uInterface::Component* caption = title->GetCaption();
    title->LoadResources();  // builds again: still one plate, the same caption
    EXPECT_EQ(title->GetPieces().size(), 12u);
    EXPECT_EQ(title->GetCaption(), caption);
    // Twelve pieces and the caption. A plate left over from the first build would raise the count
    // to 25.
    EXPECT_EQ(title->GetChildren().size(), 13u);
    title->DeletePlate();
    // Unlike a rebuild, DeletePlate takes the caption along, so the old pointer must not be used
    // from here on.
    EXPECT_EQ(title->GetCaption(), nullptr);
    EXPECT_TRUE(title->GetPieces().empty());
    EXPECT_TRUE(title->GetChildren().empty());
    title->Update();  // nothing dangles
    window->Update();
}

TEST_F(WindowTitleTest, SettingTheCaptionAgainKeepsItAndChangingTheTitleTextReplacesTheTitle) {
    auto window = MakeTitledWindow();
    Title3D* title = window->GetTitle();
    auto* caption = WindowTitleTestCaption(1.05f);
    title->SetCaption(caption);
    // The old and the new caption are the same object here. A setter that threw away the old one
    // first would be left holding a dead pointer.
    title->SetCaption(caption);
    EXPECT_EQ(title->GetCaption(), caption);
    EXPECT_EQ(caption->GetParent(), title);
    // The title is replaced as a whole, so the title and caption pointers taken above are not used
    // after this call.
    window->SetTitleText(12);
    EXPECT_NE(window->GetTitle(), nullptr);
    EXPECT_EQ(window->GetTitleTextId(), 12);
    // Three children in all: the new title did not join the old one but took its place.
    EXPECT_EQ(window->GetChildren().size(), 3u);
}

TEST_F(WindowTitleTest, AClickOnAPlatePieceAnswersThePiece) {
    auto window = MakeTitledWindow();
    Title3D* title = window->GetTitle();
    title->SetCaption(WindowTitleTestCaption(1.05f));
    window->Update();
    uInterface::Imagen3D* piece = title->GetPieces()[1];
    piece->Update();
    int px = 0, py = 0;
    // The offset of 0.2 right and 0.2 down is the middle of a low piece of 0.4 by 0.4. The title
    // must answer with the piece under the pixel and not with itself.
    PixelOf(piece->GetPosition3D() + vector3<float>{0.2f, -0.2f, 0.0f}, &px, &py);
    uInterface::Component* picked = title->GetComponentAt(EventAt(px, py));
    EXPECT_EQ(picked, piece);
    EXPECT_EQ(picked->GetType(), uInterface::UI_TYPE_IMAGEN3D);
}

TEST_F(WindowTitleTest, ANewPlateIsPickedWhereItIsLaidOutBeforeAnyFrame) {
    auto window = MakeTitledWindow();
    Title3D* title = window->GetTitle();
    title->SetCaption(WindowTitleTestCaption(1.05f));
    uInterface::Imagen3D* piece = title->GetPieces()[2];
    int px = 0, py = 0;
    PixelOf(piece->GetPosition3D() + vector3<float>{0.2f, -0.2f, 0.0f}, &px, &py);
    // No Update ran after SetCaption, so the pieces must already be in place for picking when the
    // plate is built.
    EXPECT_EQ(title->GetComponentAt(EventAt(px, py)), piece);
    PixelOf(window->GetPosition3D() + vector3<float>{3.0f, -2.5f, 0.0f}, &px, &py);
    // A point away from the plate is answered with null, so the new pieces take no clicks outside
    // their own area.
    EXPECT_EQ(window->GetComponentAt(EventAt(px, py)), nullptr);
}

// ---- Buttons

TEST_F(WindowTitleTest, ABasicButtonHighlightsUnderTheMouseAndDrawsNothingWithoutAQuad) {
    // The files are put in place before the window, because its close button already holds both
    // textures once the window is made.
    PutWindowTexture("boton_cancelar_on.dds", 8, 8);
    PutWindowTexture("boton_cancelar_off.dds", 8, 8);
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    uInterface::BasicButton3D* close = window->GetCloseButton();
    ASSERT_NE(close->GetObject(), nullptr);
    ASSERT_NE(close->GetHighlightTexture(), nullptr);
    ASSERT_NE(close->GetNormalTexture(), nullptr);
    EXPECT_FALSE(close->IsVisible());
    CDynamicObject* part = close->GetObject();
    // The world box is brought up to date before it is read. The centre is the mean of its eight
    // corners, each weighing 0.125.
    part->UpdateBounds();
    vector3<float> centre{0.0f, 0.0f, 0.0f};
    for (const auto& c : part->GetWorldBBox().corner) centre += c * 0.125f;
    int px = 0, py = 0;
    PixelOf(centre, &px, &py);
    // HitTest also has an effect: a hit shows the highlight texture and a miss puts the normal one
    // back. It works here although the button's visible flag is off.
    EXPECT_TRUE(close->HitTest(RayAt(px, py)));
    EXPECT_EQ(close->GetShownTexture(), close->GetHighlightTexture());
    EXPECT_FALSE(close->HitTest(RayAt(2, 2)));
    EXPECT_EQ(close->GetShownTexture(), close->GetNormalTexture());
    close->SetAcceptsMouse(false);
    // The same pixel was a hit just before, so only the mouse flag makes the difference.
    EXPECT_FALSE(close->HitTest(RayAt(px, py)));

    // Drawn whatever its visible flag; a kind without a part draws nothing.
    wintest::g_drawLog.clear();
    close->Render();
    EXPECT_EQ(wintest::g_drawLog.size(), 1u);
    // Kind 7 matches no part of the frame, so the button has no object. Render and HitTest must
    // then do nothing and answer false.
    uInterface::BasicButton3D other(window.get(), "other", 7);
    EXPECT_EQ(other.GetObject(), nullptr);
    wintest::g_drawLog.clear();
    Forget();
    other.Render();
    EXPECT_TRUE(wintest::g_drawLog.empty());
    EXPECT_FALSE(other.HitTest(RayAt(px, py)));
    // The window is given as parent but does not list this button as a child, which is why it can
    // be a local variable here.
    EXPECT_FALSE(window->HasChild(&other));
}

TEST_F(WindowTitleTest, TheHelpButtonTakesItsOwnPart) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    uInterface::BasicButton3D help(window.get(), "help", uInterface::BASIC_BUTTON_HELP);
    ASSERT_NE(help.GetObject(), nullptr);
    EXPECT_EQ(std::string(help.GetObject()->GetName()), "Boton_Ayuda");
    // No hit test is made here: the press itself selects the button and the release clears it.
    help.OnMouseDown(EventAt(0, 0));
    EXPECT_TRUE(help.IsSelected());
    help.OnMouseUp(EventAt(0, 0, UI_EVENT_LEFT_UP));
    EXPECT_FALSE(help.IsSelected());
}

TEST_F(WindowTitleTest, AButtonLoadsItsThreeLooksWithOrWithoutTheExtension) {
    for (const char* file : {"boton_x.dds", "boton_x_b.dds", "boton_x_c.dds"}) PutWindowTexture(file, 8, 8);
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* a = new uInterface::Button3D(window.get(), "a", "boton_x.dds", {"tip"});
    // The name without an extension must lead to the same three files. The endings for the second
    // and third look go before the extension, as in "boton_x_b.dds".
    auto* b = new uInterface::Button3D(window.get(), "b", "boton_x", {});
    ASSERT_EQ(a->GetTextures().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Checked first, because two textures that both failed to load would also compare equal.
        EXPECT_NE(a->GetTextures()[i].Get(), nullptr);
        EXPECT_EQ(a->GetTextures()[i].Get(), b->GetTextures()[i].Get());
    }
    EXPECT_EQ(a->GetToolTipLines(), std::vector<std::string>{"tip"});
    EXPECT_EQ(a->GetType(), uInterface::UI_TYPE_BUTTON3D);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FLOAT_EQ(a->GetFixedValue(), 2.0f);
    // Buttons enter the window's list of controls when they are constructed.
    EXPECT_EQ(window->GetRegisteredControls().size(), 2u);
}

// The button model as a model file gives it: a face mesh whose plain and lit materials every
// copy of the model shares.
std::unique_ptr<CDynamicObject> WindowTitleTestButtonModel(const TRefPtr<CShader>& plain, const TRefPtr<CShader>& lit) {
    auto frame = std::make_unique<CDynamicMeshObject>();
    frame->SetName("Marco Boton");
    auto face = std::make_unique<CDynamicMeshObject>();
    // The face is looked up by this name, both on the buttons and in the check below.
    face->SetName("Boton");
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetShader(plain);
    mesh->SetShaderSlot(lit, MESH_SLOT_LIT);
    face->AddMesh(mesh);
    frame->AddChild(std::move(face));
    return frame;
}

// All copies of the model start from the same two shaders. If a button wrote its picture into
// them, the last button made would change the picture of the others, so each needs shaders of its
// own for the plain and the lit slot.
TEST_F(WindowTitleTest, EveryButtonOfARowShowsItsOwnPictureOnThePassItIsDrawnWith) {
    for (const char* file : {"boton_x.dds", "boton_y.dds"}) PutWindowTexture(file, 8, 8);
    T_ShaderDesc desc;
    T_ShaderStage stage;
    stage.colorSource = 1;
    desc.AddStage(stage);
    const TRefPtr<CShader> plain = CShader::Create(desc);
    // The other colour operation marks the lit shader, so the check below can tell that it kept
    // its own settings.
    desc.stages[0].colorOp = 4;
    const TRefPtr<CShader> lit = CShader::Create(desc);
    // This takes the place of the fixture's model source and has to be set before the window and
    // its buttons ask for models. Every piece except the button model still comes from the usual
    // frame maker.
    uInterface::CWindowSkin::GetInstance().SetModelSource([&](const char* name) -> std::unique_ptr<CDynamicObject> {
        if (std::string(name) == uInterface::Button3D::kModel) return WindowTitleTestButtonModel(plain, lit);
        return wintest::MakeFramePiece(name);
    });
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* x = new uInterface::Button3D(window.get(), "x", "boton_x", {});
    auto* y = new uInterface::Button3D(window.get(), "y", "boton_y", {});
    // Answers null when the face is missing, which the ASSERT in the loop catches.
    const auto faceMesh = [](uInterface::Button3D* button) {
        auto* face = dynamic_cast<CDynamicMeshObject*>(button->GetObject()->FindChild("Boton"));
        return face ? face->GetMesh(0) : nullptr;
    };
    for (uInterface::Button3D* button : {x, y}) {
        SCOPED_TRACE(button->GetName());
        C_Mesh* mesh = faceMesh(button);
        ASSERT_NE(mesh, nullptr);
        CTexture* normal = button->GetTextures()[0].Get();
        ASSERT_NE(normal, nullptr);
        EXPECT_EQ(mesh->GetShaderSlot(MESH_SLOT_LIT)->GetDesc().stages[0].texture.Get(), normal);
        EXPECT_EQ(mesh->GetShader()->GetDesc().stages[0].texture.Get(), normal);
        // Only the texture is exchanged; the rest of the lit material stays.
        EXPECT_EQ(mesh->GetShaderSlot(MESH_SLOT_LIT)->GetDesc().stages[0].colorOp, 4);
    }
    EXPECT_NE(x->GetTextures()[0].Get(), y->GetTextures()[0].Get());
    // The model's own materials are left as they were, for the next copy.
    EXPECT_EQ(plain->GetDesc().stages[0].texture.Get(), nullptr);
    EXPECT_EQ(lit->GetDesc().stages[0].texture.Get(), nullptr);
}

TEST_F(WindowTitleTest, ButtonsAreSpreadEvenlyOnTheBottomEdge) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f, 1002);  // no title: the backgrounds are its other children
    // Content placed before the buttons keeps its place: only the buttons share the edge.
    auto* label = new uInterface::Component(window.get());
    label->SetPosition2D(1.0f, -2.0f);
    const vector3<float> placed = label->GetPosition3D();
    auto* a = new uInterface::Button3D(window.get(), "a", "boton_x", {});
    // Making the second button also moves the first, whose place is checked only after both exist.
    auto* b = new uInterface::Button3D(window.get(), "b", "boton_x", {});
    vector3<float> start, end;
    ASSERT_TRUE(window->GetNodePosition(window->GetBottomLeft(), "Ini_Boton", &start));
    ASSERT_TRUE(window->GetNodePosition(window->GetBottomRight(), "Fin_Boton", &end));
    // Two buttons: the thirds of the edge, in the order they were made.
    for (const auto& [button, share] : {std::pair{a, 1.0f / 3.0f}, std::pair{b, 2.0f / 3.0f}}) {
        // With two buttons the shares are 1/3 and 2/3, so on an edge 6 units long they would stand
        // 2 and 4 units from its start.
        const vector3<float> want = start + (end - start) * share;
        EXPECT_NEAR(button->GetPosition3D().x, want.x, 1e-3f) << button->GetName();
        EXPECT_NEAR(button->GetPosition3D().y, want.y, 1e-3f) << button->GetName();
    }
    EXPECT_EQ(label->GetPosition3D(), placed);
    // A name that belongs to no button gives the zero vector.
    EXPECT_EQ(window->SpreadOnBottomEdge("nobody"), (vector3<float>{0.0f, 0.0f, 0.0f}));
}

// Look 0 is the normal one, 1 the one under the mouse and 2 the pressed one. Selection decides
// between 0 and 1 when Update runs, while Press changes the look at once.
TEST_F(WindowTitleTest, AButtonGoesThroughItsLooks) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* button = new uInterface::Button3D(window.get(), "a", "boton_x", {});
    EXPECT_EQ(button->GetShownLook(), 0);
    button->Release();  // not pressed: nothing
    EXPECT_EQ(button->GetShownLook(), 0);
    button->SetSelected(true);
    button->Update();
    EXPECT_EQ(button->GetShownLook(), 1);
    EXPECT_TRUE(button->IsMouseOverShown());
    button->Press();
    EXPECT_EQ(button->GetShownLook(), 2);
    button->Press();  // pressed: nothing
    EXPECT_EQ(button->GetShownLook(), 2);
    button->ResetLook();
    EXPECT_EQ(button->GetShownLook(), 1);
    // ResetLook changes only the picture. The button still counts as pressed, so the look alone
    // does not tell whether it is held down.
    EXPECT_TRUE(button->IsPressed());
    button->ResetLook();  // not on the pressed look: nothing
    EXPECT_EQ(button->GetShownLook(), 1);
    button->Press();
    button->Release();
    // After the release the button goes back to look 1 and not to 0, because it is still selected.
    EXPECT_EQ(button->GetShownLook(), 1);
    EXPECT_TRUE(button->IsSelected());
    button->SetSelected(false);
    button->Update();
    EXPECT_EQ(button->GetShownLook(), 0);
}

TEST_F(WindowTitleTest, AButtonIsDrawnWhateverItsVisibleFlagAndHitOnItsBounds) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* button = new uInterface::Button3D(window.get(), "a", "boton_x", {});
    button->Update();
    ASSERT_FALSE(button->IsVisible());
    wintest::g_drawLog.clear();
    button->Render();
    ASSERT_EQ(wintest::g_drawLog.size(), 1u);
    // The button draws its frame in slot 2. Only the start is compared, as the viewport follows.
    EXPECT_EQ(wintest::g_drawLog[0].rfind("shadow:Marco Boton:2", 0), 0u);
    int px = 0, py = 0;
    // The button model is 1.0 by 0.5 local units, 0.5 by 0.25 once halved, so a point 0.2 right
    // and 0.1 down from its top-left corner is inside.
    PixelOf(button->GetPosition3D() + vector3<float>{0.2f, -0.1f, 0.0f}, &px, &py);
    EXPECT_TRUE(button->HitTest(RayAt(px, py)));
    EXPECT_TRUE(button->IsSelected());
    EXPECT_FALSE(button->HitTest(RayAt(1, 1)));
    // The missed hit test clears the selection by itself, without an Update between.
    EXPECT_FALSE(button->IsSelected());
}

TEST_F(WindowTitleTest, ResetControlFunctorsClearsEveryRegisteredButton) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* a = new uInterface::Button3D(window.get(), "a", "boton_x", {});
    auto* b = new uInterface::Button3D(window.get(), "b", "boton_x", {});
    struct Nop : TVoidFunctor {
        void operator()(uInterface::Component*) override {}
        void Run(uInterface::Component*) override {}
    };
    for (int kind = 0; kind < UI_EVENT_KIND_COUNT; ++kind) {
        // Every event kind of each button gets an object of its own, so no two slots share one.
        a->SetEventFunctor(kind, new Nop);
        b->SetEventFunctor(kind, new Nop);
    }
    window->ResetControlFunctors();
    for (int kind = 0; kind < UI_EVENT_KIND_COUNT; ++kind) {
        EXPECT_EQ(a->GetEventFunctor(kind), nullptr);
        EXPECT_EQ(b->GetEventFunctor(kind), nullptr);
    }
    window->RemoveChild(a);
    // Removing the child also takes it off the list of controls. Otherwise ResetControlFunctors
    // would still reach a button that has left the window.
    EXPECT_EQ(window->GetRegisteredControls().size(), 1u);
}

}  // namespace
