/*
 * Builds the list screen in two passes over the columns: first a captioned frame for each, then
 * the five buttons that lie on it. A button carries an index into one table of text ids and video
 * names; a click stores that row's video name in the configuration and changes to the player, so
 * the choice travels between the screens through the configuration. The textures sit in one array
 * whose order is shared by the picture enum, the file name table and the ranges handed to the
 * caption and frame calls.
 */
#include "Menus/Screens/TutorialsScreen.h"

#include "Config/Config.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

// Pictures, in the order the screen keeps them.
enum {
    kButton, kButtonHovered, kBack, kBackHovered,
    kCaptionLeft, kCaptionCentre, kCaptionRight,
    kFrameFirst,  // nine frame pieces: top-left, left, bottom-left, top-right, right, bottom-right, top, bottom, centre
};
// Indexed by the enum above and read by Build up to kTextureCount, so both lists and that count of
// 16 must change together: 4 button pictures, 3 caption pieces, 9 frame pieces.
const char* const kTextureNames[] = {
    "Alphabutton.dds", "buttonBackgroundHovered.dds", "backButton.dds", "backButtonHovered.dds",
    "TitIzq.dds",      "TitCen.dds",                  "TitDch.dds",     "VenSupIzq2.dds",
    "VenIzq2.dds",     "VenInfIzq2.dds",              "VenSupDch2.dds", "VenDch2.dds",
    "VenInfDch2.dds",  "VenSup2.dds",                 "VenInf2.dds",    "VenCent2.dds",
};

struct Tutorial {
    int textId;
    const char* video;
};
// The position in this table is the index the buttons carry. The text ids are not one unbroken
// run: 11391 is the right column's caption, so index 5 goes on at 11392 and an id cannot be
// computed from the index.
const Tutorial kTutorials[CMenuTutorials::kTutorialCount] = {
    {11386, "Tutorial_001.bik"}, {11387, "Tutorial_002.bik"}, {11388, "Tutorial_003.bik"},
    {11389, "Tutorial_004.bik"}, {11390, "Tutorial_005.bik"}, {11392, "Tutorial_006.bik"},
    {11393, "Tutorial_007.bik"}, {11394, "Tutorial_008.bik"}, {11395, "Tutorial_009.bik"},
    {11396, "Tutorial_010.bik"},
};

constexpr int kLeftCaptionText = 11385;
constexpr int kRightCaptionText = 11391;
constexpr int kBackText = 11510;
constexpr int kScreenTitleText = 11384;
constexpr int kButtonToolTip = 21820;
constexpr float kColumnWidth = 0.25f * 1.7f;
constexpr float kCaptionHeight = 0.041666668f;
constexpr float kFrameInset = 0.03125f;
constexpr int kRowsPerColumn = 5;

}  // namespace

CMenuTutorials::CMenuTutorials(IScreenManager* manager) : IScreen("MenuTutorials", manager) {}

CMenuTutorials::~CMenuTutorials() { DropTextures(); }

void CMenuTutorials::DropTextures() {
    for (TRefPtr<CTexture>& texture : m_textures) texture = nullptr;
}

void CMenuTutorials::Release() {
    DropTextures();
    IScreen::Release();
}

// The video name stays as it is: the player is entered next and restarts the slot itself.
void CMenuTutorials::OnLeave() {}

void CMenuTutorials::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

void CMenuTutorials::OnBack() { ChangeScreen("MainMenu"); }

// The row height is in pixels, the other values are fractions of the view: at a height of 960 a
// row is 40 pixels and m_layoutY is (960 - 200) * 0.5 / 960, about 0.396. Build replaces both
// cursor values but needs m_rowStep from here.
void CMenuTutorials::InitLayout() {
    const float height = float(ViewportH());
    m_rowHeight = height / 24.0f;
    m_rowStep = 0.041666668f;
    m_layoutX = 0.375f;
    m_layoutY = (height - 5.0f * m_rowHeight) * 0.5f / height;
}

const char* CMenuTutorials::VideoOf(int index) {
    return index >= 0 && index < kTutorialCount ? kTutorials[index].video : nullptr;
}

CMenuButton* CMenuTutorials::AddTutorialButton(int textId, int index, float width) {
    // The lambda copies index, because the loop variable in Build is long gone when the button is
    // clicked.
    CMenuButton* button = AddTextButtonAtCursor(m_textures[kButton], m_textures[kButtonHovered], textId,
                                                [this, index] { SelectTutorial(index); }, width, kCaptionHeight,
                                                kButtonToolTip);
    if (button) button->SetLatched();
    return button;
}

void CMenuTutorials::SelectTutorial(int index) {
    // The name has to be stored before the change of screen, since it is how the player learns
    // which video to show.
    if (const char* video = VideoOf(index)) C_Config::GetInstancePtr()->TutorialVideoName = video;
    ChangeScreen("TutorialPlay");
}

bool CMenuTutorials::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    for (int i = 0; i < kTextureCount; ++i) m_textures[i] = LoadMenuTexture(kTextureNames[i]);
    InitLayout();

    // Needs the m_rowStep just set by InitLayout: 6 / 24 + 1 / 24 - 0.03125 is about 0.26 of the
    // view height.
    const float frameHeight = 6.0f * m_rowStep + kCaptionHeight - kFrameInset;
    const float top = CenterPosition(0.0f, 1.0f, frameHeight + kCaptionHeight);
    const float columns[2] = {CenterPosition(0.0f, 0.5f, kColumnWidth), CenterPosition(0.5f, 1.0f, kColumnWidth)};
    // The end pointer lies one past the last piece, hence the + 1: the caption takes slots 4, 5
    // and 6.
    const TextureList caption(m_textures + kCaptionLeft, m_textures + kCaptionRight + 1);
    const TextureList frame(m_textures + kFrameFirst, m_textures + kTextureCount);
    const int captionTexts[2] = {kLeftCaptionText, kRightCaptionText};
    m_layoutX = columns[0];
    m_layoutY = top;
    for (int column = 0; column < 2; ++column) {
        const std::size_t before = GetElements().size();
        CMenuTitle* title = AddTitle(caption, captionTexts[column], 0.0f, 0.0f, kColumnWidth, kCaptionHeight, 0);
        // The caption is the element the factory appended; it goes behind its frame so that it is
        // drawn over it.
        Element* captionElement = GetElements().size() > before ? GetElements().back() : nullptr;
        AddMenuBox(frame, title, columns[column], top, frameHeight, 0.0f);
        RemoveElement(captionElement);
    }
    for (int column = 0; column < 2; ++column) {
        m_layoutX = columns[column];
        m_layoutY = top + kFrameInset;
        for (int row = 0; row < kRowsPerColumn; ++row) {
            // Column 1, row 2 gives 1 * 5 + 2 = 7, which is text 11394 and Tutorial_008.bik. Two
            // columns of five rows cover exactly the table's indices 0 to 9.
            const int index = column * kRowsPerColumn + row;
            AddTutorialButton(kTutorials[index].textId, index, kColumnWidth);
        }
    }
    AddBackButton(m_textures[kBack], m_textures[kBackHovered], kBackText, [this] { OnBack(); });
    SetTitle(MenuText(kScreenTitleText));
    return true;
}

}  // namespace GameMenu
