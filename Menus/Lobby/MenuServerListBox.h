// The table of hosted online games on the game browser: five column titles, a framed rows area
// with a vertical scroll bar, one row of five latched cells per listed game, a single selection,
// and callbacks for a click and a double click on a row. Only games of our version are listed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTitle.h"
#include "Platform/Lobby/LobbyService.h"

namespace GameMenu {

class CMenuBox;
class CMenuScroll;

class CMenuServerListBox : public Element {
public:
    using Textures = std::vector<TRefPtr<CTexture>>;
    static constexpr int kColumns = 5;
    static constexpr float kWidth = 0.63f;
    static constexpr float kHeaderHeight = 1.0f / 24.0f;
    static constexpr float kRowHeight = 26.0f / 768.0f;
    static constexpr float kRowsHeight = 279.0f / 768.0f;
    static constexpr float kScrollStep = 0.01f;
    static constexpr float kCellInset = 0.005f;
    static constexpr float kRowInset = 0.002f;
    static constexpr int kCellToolTip = 21786;

    struct Row {
        std::unique_ptr<CMenuButton> cells[kColumns];
        // A copy of the listing's record: the row never points into the service's storage.
        LobbyService::CListedGame server;
        std::string hostName, gameType, gameTypeText, mapName;
        int players = 0, maxPlayers = 0, ping = 0;
    };

    // eightScroll: the bar's textures; nineFrame: top-left, left, bottom-left, top-right, right,
    // bottom-right, top, bottom, centre.
    CMenuServerListBox(const Textures& eightScroll, TRefPtr<CTexture> cell, TRefPtr<CTexture> selectedCell,
                       TRefPtr<CTexture> headerLeft, TRefPtr<CTexture> headerCentre, TRefPtr<CTexture> headerRight,
                       const Textures& nineFrame, const ClickAction& click, const ClickAction& doubleClick, float x,
                       float y);
    ~CMenuServerListBox() override;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    bool OnClick(float x, float y) override;
    void ScrollBy(float) override {}

    void AddServer(const LobbyService::CListedGame& server);
    void UpdateServer(const LobbyService::CListedGame& server);
    void RemoveServer(const LobbyService::CListedGame& server);
    // Empties the list and forgets the selection.
    void Clear();
    // Null / -1 when there is no valid selection (the selection then becomes -1).
    const LobbyService::CListedGame* GetSelectedServer();
    int GetSelectedGameType();
    int GetSelectedPing();
    bool OnDoubleClick(float x, float y);
    bool IsScrollBarDragging() const;
    void DragScrollBar(float x, float y);

    int GetSelectedRow() const { return m_selected; }
    const std::vector<std::unique_ptr<Row>>& GetRows() const { return m_rows; }
    const std::vector<CMenuTitle>& GetTitles() const { return m_titles; }
    CMenuScroll* GetScrollBar() const { return m_scroll.get(); }
    const VideoRect& GetClipRect() const { return m_clip; }
    float GetRowsTop() const { return m_rowsTop; }
    // A row's five cell texts.
    static std::string CellText(const Row& row, int column);

private:
    int FindRow(std::uint32_t id) const;
    void ReadRecord(Row& row, const LobbyService::CListedGame& server) const;
    bool InClip(float x, float y) const;
    bool SelectionValid();
    void FollowBar();

    Textures m_scrollTextures;
    TRefPtr<CTexture> m_cell, m_selectedCell;
    TRefPtr<CTexture> m_headerLeft, m_headerCentre, m_headerRight;
    ClickAction m_click, m_doubleClick;
    float m_headerX = 0.0f, m_headerY = 0.0f;
    float m_x = 0.0f;
    float m_rowsTop = 0.0f;
    std::unique_ptr<CMenuBox> m_frame;
    std::vector<std::unique_ptr<Row>> m_rows;
    VideoRect m_clip;
    std::unique_ptr<CMenuScroll> m_scroll;
    std::vector<CMenuTitle> m_titles;
    int m_selected = -1;
};

// Gives the frame's mouse to the list: drags its bar, or takes a double click or a press. True
// when the list took it (the game clock then advances).
bool MouseToServerListBox(CMenuServerListBox* box);

}  // namespace GameMenu
