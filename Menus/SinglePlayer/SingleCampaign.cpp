/*
 * Presents seven nations through one shared set of elements: a title, three pictures and three
 * text panels. Build loads the pictures of all nations and fills the elements for nation 0; a
 * click on a nation button runs SelectNation, which swaps textures and texts in place and writes
 * the choice to BANDO. The button of the current nation stays disabled, and m_selectedButton
 * remembers it so that the next choice can enable it again. Screens derived from this one pass a
 * TVariant to the protected constructor and can override OnForward. After Release, SelectNation
 * does nothing until the next Build.
 */
#include "Menus/SinglePlayer/SingleCampaign.h"

#include <cstdio>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MenuToolTip.h"
#include "Menus/Framework/MouseRouting.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

// Same order as NationTexts::facts: label i introduces fact i.
constexpr int kFactLabels[3] = {11594, 11595, 11596};

// "MainMenu_Vorodan03.dds" and the like: a nation's pictures carry "0" and its number.
std::string NationTextureName(const char* pattern, int nation) {
    // The pattern must hold exactly one %d. The zero before it is literal text, so the names fit
    // one-digit nations only: 6 gives "06", but 10 would give "010". A name longer than 63
    // characters is cut.
    char name[64];
    std::snprintf(name, sizeof name, pattern, nation);
    return name;
}

std::string Joined(int id) { return CTexto::GetInstancePtr()->GetTextJoined(id); }

}  // namespace

CMenuSingleCampaign::CMenuSingleCampaign(IScreenManager* manager) : CMenuSingleCampaign(manager, kName, TVariant{}) {}

CMenuSingleCampaign::CMenuSingleCampaign(IScreenManager* manager, const char* name, const TVariant& variant)
    : IScreen(name, manager), m_variant(variant) {}

CMenuSingleCampaign::~CMenuSingleCampaign() { DropTextures(); }

// Gives up the screen's references to what Build loaded; used by both Release and the destructor.
// A texture member added to Build belongs here as well.
void CMenuSingleCampaign::DropTextures() {
    m_buttonTexture = nullptr;
    m_buttonHoveredTexture = nullptr;
    m_backTexture = nullptr;
    m_backHoveredTexture = nullptr;
    m_forwardTexture = nullptr;
    m_forwardHoveredTexture = nullptr;
    m_titleTextures.clear();
    m_frameTextures.clear();
    m_scrollTextures.clear();
    for (int n = 0; n < kNations; ++n) {
        m_nationButtonTextures[std::size_t(n)] = nullptr;
        m_nationButtonSecondTextures[std::size_t(n)] = nullptr;
        m_territoriesTextures[std::size_t(n)] = nullptr;
        m_leaderTextures[std::size_t(n)] = nullptr;
        m_unitTextures[std::size_t(n)] = nullptr;
    }
}

void CMenuSingleCampaign::Release() {
    // These three sprites belong to the screen and not to its element list, so the base Release
    // does not free them.
    m_territoriesPicture.reset();
    m_leaderPicture.reset();
    m_unitPicture.reset();
    DropTextures();
    // The elements go with the list: forget them, so that nothing reaches a deleted button.
    m_nationTitle = nullptr;
    m_mainText = m_factsText = m_noteText = nullptr;
    m_nationButtons.fill(nullptr);
    m_selectedButton = nullptr;
    IScreen::Release();
}

CMenuSingleCampaign::NationTexts CMenuSingleCampaign::TextsOf(int nation) {
    // Titles, main texts and notes advance by one id per nation, facts by three. Nation 2 gets
    // 11452, 11462, 11472, facts 11486 to 11488 and tool-tip 13002. For nation 6 the third fact
    // would be 11500; its replacement, 11479, lies beyond the last note, 11476.
    NationTexts texts{11450 + nation, 11460 + nation, 11470 + nation,
                      {11480 + 3 * nation, 11481 + 3 * nation, 11482 + 3 * nation}, 13000 + nation};
    // The last nation's third fact would run into the next block of texts.
    if (nation == 6) texts.facts[2] = 11479;
    return texts;
}

void CMenuSingleCampaign::InitLayout() {
    // Seven buttons span six steps and one width: 6 * 0.1125 + 0.09375 = 0.76875. Half of the
    // remainder, 0.115625, is the left margin that centres the row. The 6 has to follow kNations
    // if that changes.
    m_columnStep = 1.2f * kNationButtonWidth;
    SetLayoutCursor((1.0f - (6.0f * m_columnStep + kNationButtonWidth)) * 0.5f, 0.26f);
}

CMenuButton* CMenuSingleCampaign::AddNationButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second,
                                                  const ClickAction& click, int toolTipId) {
    // The element list owns the button; the returned pointer is only for reference and must be
    // forgotten on Release.
    CMenuButton* button = AddElement(new CMenuButton(std::move(normal), std::move(second), "", m_layoutX, m_layoutY,
                                                     click, kNationButtonWidth, kNationButtonHeight, toolTipId));
    m_layoutX += m_columnStep;
    return button;
}

std::string CMenuSingleCampaign::BuildNationFacts(int first, int second, int third) const {
    const int values[3] = {first, second, third};
    std::string facts;
    // Nothing is put between one fact's value and the next label, so any line break there has to
    // come from the texts themselves.
    for (int i = 0; i < 3; ++i) {
        facts += MenuText(kFactLabels[i]);
        facts += ' ';
        facts += Joined(values[i]);
    }
    return facts;
}

bool CMenuSingleCampaign::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_buttonTexture = LoadMenuTexture("buttonBackground.dds");
    m_buttonHoveredTexture = LoadMenuTexture("buttonBackgroundHovered.dds");
    m_backTexture = LoadMenuTexture("backButton.dds");
    m_backHoveredTexture = LoadMenuTexture("backButtonHovered.dds");
    m_forwardTexture = LoadMenuTexture("Forwardbutton.dds");
    m_forwardHoveredTexture = LoadMenuTexture("ForwardbuttonHovered.dds");
    m_titleTextures = LoadMenuTextures({"TitIzq.dds", "TitCen.dds", "TitDch.dds"});
    m_frameTextures = LoadMenuTextures({"VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds", "VenSupDch2.dds",
                                        "VenDch2.dds", "VenInfDch2.dds", "VenSup2.dds", "VenInf2.dds",
                                        "VenCent2.dds"});
    m_scrollTextures = LoadMenuTextures({"scrollVertical.dds", "scrollVerticalHovered.dds", "scrollUpArrow.dds",
                                         "scrollUpArrowHovered.dds", "scrollDownArrow.dds",
                                         "scrollDownArrowHovered.dds", "scrollMarkerV.dds",
                                         "scrollMarkerHoveredV.dds"});
    // All five pictures of every nation are loaded up front, so SelectNation only exchanges
    // textures and loads nothing.
    for (int n = 0; n < kNations; ++n) {
        const std::size_t i = std::size_t(n);
        m_nationButtonTextures[i] = LoadMenuTexture(NationTextureName("MainMenu_Vorodan0%d.dds", n));
        m_nationButtonSecondTextures[i] = LoadMenuTexture(NationTextureName("MainMenu_Vorodan0%d_b.dds", n));
        m_territoriesTextures[i] = LoadMenuTexture(NationTextureName("0%d_Picture_Territories.dds", n));
        m_leaderTextures[i] = LoadMenuTexture(NationTextureName("0%d_Picture_ZR.dds", n));
        m_unitTextures[i] = LoadMenuTexture(NationTextureName("0%d_Picture_Unit.dds", n));
    }
    // Has to run before the first AddNationButton, which reads the cursor and the column step set
    // here.
    InitLayout();

    for (int n = 0; n < kNations; ++n) {
        const std::size_t i = std::size_t(n);
        // The handler captures n by value, so each button keeps its own nation. Tool-tip id 0 is
        // passed when the variant turns the tips off.
        m_nationButtons[i] = AddNationButton(m_nationButtonTextures[i], m_nationButtonSecondTextures[i],
                                             [this, n] { SelectNation(n); },
                                             m_variant.nationToolTips ? TextsOf(n).toolTip : 0);
    }
    const NationTexts first = TextsOf(0);
    m_nationTitle = AddTitleAt(m_titleTextures, first.title, 0.013f, 0.3533333f, 0.52f, 1.0f / 24.0f, 0);
    m_territoriesPicture.reset(CreateSprite(m_territoriesTextures[0], 0.548f, 0.3533333f, 0.4375f, 0.2916667f));
    // The leader picture and the main text share this height and start at 0.405. The row below
    // starts at 0.6233333, so a variant height above about 0.218 would run into it; the default
    // ends at about 0.600.
    const float leaderHeight = m_variant.leaderPictureHeight;
    m_leaderPicture.reset(CreateSprite(m_leaderTextures[0], 0.013f, 0.405f, 0.15625f, leaderHeight));
    m_unitPicture.reset(CreateSprite(m_unitTextures[0], 0.013f, 0.6233333f, 0.15625f, 0.125f));

    // The panels take one list: the nine frame pieces first, then the eight pictures of the bar.
    // The order matters, as the list carries no names.
    TextureList panel = m_frameTextures;
    panel.insert(panel.end(), m_scrollTextures.begin(), m_scrollTextures.end());
    m_mainText = AddTextBoxAt(panel, Joined(first.mainText), 0.18425f, 0.405f, 0.34f, leaderHeight);
    m_factsText = AddTextBoxAt(panel, BuildNationFacts(first.facts[0], first.facts[1], first.facts[2]), 0.18425f,
                               0.6233333f, 0.34f, 0.125f);
    m_noteText = AddTextBoxAt(panel, Joined(first.note), 0.548f, 0.655f, 0.4375f, 0.09f);

    // Nation 0 is the choice until the player makes another, whatever the file said.
    C_Config::GetInstancePtr()->BANDO = 0;
    // The elements were already created with nation 0's content, so only the button state is set
    // here and SelectNation is not needed.
    m_selectedButton = m_nationButtons[0];
    m_selectedButton->Disable();
    // A new campaign, not the last one loaded.
    if (m_variant.startsNewCampaign) C_Config::GetInstancePtr()->savedGameName.clear();

    AddBackButton(m_backTexture, m_backHoveredTexture, kBackTextId, [this] { OnBack(); });
    AddForwardButton(m_forwardTexture, m_forwardHoveredTexture, kForwardTextId, [this] { OnForward(); });
    SetTitle(MenuText(kTitleTextId));
    return true;
}

void CMenuSingleCampaign::SelectNation(int nation) {
    // The check comes before any array is indexed or BANDO changes, so a bad number leaves the
    // current choice intact.
    if (nation < 0 || nation >= kNations) {
        MenuLog("GameMenu::CMenuSingleCampaign::SelectNation", "No such nation: %d", nation);
        return;
    }
    if (!m_nationButtons[0]) return;  // not built
    const std::size_t i = std::size_t(nation);
    // Stored on the click and not on Forward, so the choice also remains in the configuration when
    // the player goes back.
    C_Config::GetInstancePtr()->BANDO = nation;
    m_territoriesPicture->SetTexture(m_territoriesTextures[i]);
    m_leaderPicture->SetTexture(m_leaderTextures[i]);
    m_unitPicture->SetTexture(m_unitTextures[i]);
    const NationTexts texts = TextsOf(nation);
    m_nationTitle->SetText(MenuText(texts.title));
    m_factsText->SetText(BuildNationFacts(texts.facts[0], texts.facts[1], texts.facts[2]));
    m_mainText->SetText(Joined(texts.mainText));
    m_noteText->SetText(Joined(texts.note));
    // Enable comes before Disable so that choosing the current nation again leaves its button
    // disabled; in the reverse order it would end up enabled.
    if (m_selectedButton) m_selectedButton->Enable();
    m_selectedButton = m_nationButtons[i];
    m_selectedButton->Disable();
}

// The test stops at the first panel that takes the mouse, so the later panels and the buttons do
// not see it in that frame.
void CMenuSingleCampaign::Update() {
    // A panel dragging its bar, or taking the press, keeps the mouse this frame.
    if (MouseToDraggableElement(m_mainText) || MouseToDraggableElement(m_factsText) ||
        MouseToDraggableElement(m_noteText))
        return;
    IScreen::Update();
}

void CMenuSingleCampaign::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    IMenuCanvas& canvas = Canvas();
    // The pictures are drawn after the elements and therefore lie over them. One without a texture
    // is skipped.
    for (C_Sprite2D* picture : {m_territoriesPicture.get(), m_leaderPicture.get(), m_unitPicture.get()})
        if (picture && picture->GetTexture()) canvas.DrawSprite(*picture, nullptr);
    // Once more, so that a tool-tip stays above the pictures.
    if (CMenuToolTip* tip = CMenuToolTip::GetInstance()) tip->Draw();
    EndMenuFrame();
}

void CMenuSingleCampaign::OnBack() { ChangeScreen("SinglePlayer"); }

// Nothing is saved here, since BANDO already holds the choice. Build's forward handler calls this
// virtually, so an override alone changes the destination.
void CMenuSingleCampaign::OnForward() { ChangeScreen("SingleCampaign2"); }

}  // namespace GameMenu
