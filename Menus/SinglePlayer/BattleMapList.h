// The scrolling list of battle maps that the map-and-rules screens show: one latched button per
// catalogue row, kept outside the screen's element list and drawn clipped to the list rectangle,
// with each row's description and preview picture. Selecting a row writes the map, its nation and
// its name into the configuration. The screen that holds the list owns it as a member.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/Screen.h"
#include "Menus/SinglePlayer/BattleMapCatalogue.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuScroll;
class CMenuTextBox;

// The pictures of the map-and-rules screens, in loading order; the quick battle loads the first
// kQuickBattleTextureCount of them.
enum MapScreenTexture {
    kTexMapButton,
    kTexMapButtonHovered,
    kTexBack,
    kTexBackHovered,
    kTexForward,
    kTexForwardHovered,
    kTexVerticalScroll,       // eight: track, arrows, thumb (plain and hovered)
    kTexFrame2 = kTexVerticalScroll + 8,  // nine, loaded but unused
    kTexFrame = kTexFrame2 + 9,           // nine, in frame piece order
    kTexTitle = kTexFrame + 9,            // three
    kTexHorizontalScroll = kTexTitle + 3,  // eight
    kTexTick = kTexHorizontalScroll + 8,
    kTexTickHovered,
    kTexCheckOn,
    kTexCheckOnHovered,
    kTexCheckOff,
    kTexCheckOffHovered,
    kTexCombo,  // six: head, head hovered, row, row hovered, arrow, arrow hovered
    kTexConfirmWindow = kTexCombo + 6,
    kTexConfirmBackdrop,
    kTexYes,
    kTexYesHovered,
    kTexNo,
    kTexNoHovered,
    kMapScreenTextureCount
};
constexpr int kQuickBattleTextureCount = kTexCombo;
extern const char* const kMapScreenTextureNames[kMapScreenTextureCount];

// The first count pictures of the list, from the menu pictures' pack.
TextureList LoadMapScreenTextures(int count);
// count textures of a loaded list from first (null past its end).
TextureList TextureGroup(const TextureList& textures, int first, int count);

class CBattleMapList {
public:
    struct Rect {
        int left = 0, top = 0, width = 0, height = 0;
        // Half-open in both directions.
        bool Contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
    };
    struct Position {
        float x = 0.0f, y = 0.0f;
    };

    // By default the list scroll has positions 0..15, each moving the buttons up by 0.06 of the
    // screen height.
    static constexpr int kDefaultScrollLast = 15;
    static constexpr float kScrollStep = 0.06f;
    static constexpr float kButtonWidth = 0.15f;
    static constexpr float kButtonHeight = 1.0f / 48.0f;

    CBattleMapList() = default;
    ~CBattleMapList();
    CBattleMapList(const CBattleMapList&) = delete;
    CBattleMapList& operator=(const CBattleMapList&) = delete;

    // The button caption: the name, and the running number when the row has one.
    static std::string MapLabel(const TBattleMapEntry& entry);
    // The region line and the detail line.
    static std::string BuildMapDescription(const TBattleMapEntry& entry);
    // "MainMenu\Textures\mapNNN.dds"; the bare folder for an id outside 0..999.
    static std::string PreviewPath(int mapId);

    // The list rectangle in pixels, from screen fractions of a W x H viewport (truncated).
    void SetListRect(float x, float y, float width, float height, int W, int H);
    const Rect& GetListRect() const { return m_rect; }

    // Appends one row: its button at (x, y) with the click action, its description and its
    // preview (a null handle when the picture cannot be loaded).
    void AddMapEntry(const TBattleMapEntry& entry, const std::string& description, float x, float y,
                     const TRefPtr<CTexture>& normal, const TRefPtr<CTexture>& hovered, const ClickAction& click);

    // The list scroll's positions 0..last, each moving the buttons up by step of the screen height;
    // taken by the next BuildListPanels.
    void SetScrollRange(int last, float step) {
        m_scrollLast = last;
        m_scrollStep = step;
    }
    float GetScrollStep() const { return m_scrollStep; }

    // From the screen's layout cursor (x0, y0): the list rectangle, the list's frame and scroll bar
    // and the description box; the cursor then stands at the first row.
    void BuildListPanels(IScreen& screen, const TextureList& textures);
    // After the rows: the preview of the first row and the rules panel with its title and the
    // army-size slider (at position 1), which it returns.
    CMenuScroll* BuildRulesPanel(IScreen& screen, const TextureList& textures, float x0, float y0);

    // One rule row at the screen's cursor: a label and its check box (unchecked) side by side.
    static CMenuCheckbox* AddRuleRow(IScreen& screen, const TextureList& textures, int textId, int toolTipId);

    // The list takes ownership of the preview sprite.
    void SetPreviewSprite(C_Sprite2D* sprite) { m_preview.reset(sprite); }
    void SetDescriptionBox(CMenuTextBox* box) { m_descriptionBox = box; }
    void SetListScroll(CMenuScroll* scroll) { m_listScroll = scroll; }
    // Makes a row the selected one without the rest of a selection (the initial state).
    void MarkSelected(int index);

    // The row's button becomes the selected (disabled) one, the description and preview follow it
    // and the configuration gets the map. False, with a log line, for a row that does not exist.
    bool SelectMap(int index, int mapId, int playerNation);
    // Places the buttons for the list scroll's position.
    void ScrollMapList();
    // The frame's mouse: a click inside the rectangle goes to the buttons, moves go to them always.
    void OfferMouse();
    // The buttons, clipped to the rectangle.
    void DrawButtons();
    void DrawPreview();
    // Deletes the buttons and the preview and empties every list.
    void Release();

    int GetMapCount() const { return m_mapCount; }
    const std::vector<CMenuButton*>& GetButtons() const { return m_buttons; }
    const std::vector<Position>& GetBasePositions() const { return m_basePositions; }
    const std::vector<std::string>& GetDescriptions() const { return m_descriptions; }
    const std::vector<TRefPtr<CTexture>>& GetPreviews() const { return m_previews; }
    CMenuButton* GetSelected() const { return m_selected; }
    C_Sprite2D* GetPreviewSprite() const { return m_preview.get(); }
    CMenuScroll* GetListScroll() const { return m_listScroll; }
    CMenuTextBox* GetDescriptionBox() const { return m_descriptionBox; }

private:
    Rect m_rect;
    std::vector<CMenuButton*> m_buttons;  // owned
    std::vector<Position> m_basePositions;
    std::vector<std::string> m_descriptions;
    std::vector<TRefPtr<CTexture>> m_previews;
    int m_mapCount = 0;
    CMenuButton* m_selected = nullptr;
    std::unique_ptr<C_Sprite2D> m_preview;
    CMenuTextBox* m_descriptionBox = nullptr;  // elements of the screen
    CMenuScroll* m_listScroll = nullptr;
    int m_scrollLast = kDefaultScrollLast;
    float m_scrollStep = kScrollStep;
};

}  // namespace GameMenu
