#include "Menus/Lobby/MenuServerListBox.h"

#include "Menus/Framework/MenuBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

struct SColumn {
    int textId;
    float width;
};
constexpr SColumn kColumnTable[CMenuServerListBox::kColumns] = {
    {20001, 0.2f}, {20002, 0.1f}, {20003, 0.15f}, {20005, 0.1f}, {20006, 0.08f}};

float CellWidth(int column) {
    // The ping cell keeps clear of the scroll bar.
    return column == CMenuServerListBox::kColumns - 1 ? kColumnTable[column].width - 2 * CMenuServerListBox::kCellInset
                                                      : kColumnTable[column].width;
}

}  // namespace

CMenuServerListBox::CMenuServerListBox(const Textures& eightScroll, TRefPtr<CTexture> cell,
                                       TRefPtr<CTexture> selectedCell, TRefPtr<CTexture> headerLeft,
                                       TRefPtr<CTexture> headerCentre, TRefPtr<CTexture> headerRight,
                                       const Textures& nineFrame, const ClickAction& click,
                                       const ClickAction& doubleClick, float x, float y)
    : m_scrollTextures(eightScroll),
      m_cell(cell),
      m_selectedCell(selectedCell),
      m_headerLeft(headerLeft),
      m_headerCentre(headerCentre),
      m_headerRight(headerRight),
      m_click(click),
      m_doubleClick(doubleClick),
      m_headerX(x),
      m_headerY(y),
      m_x(x) {
    for (const SColumn& column : kColumnTable) {
        m_titles.emplace_back(m_headerLeft, m_headerCentre, m_headerRight, MenuText(column.textId), m_headerX,
                              m_headerY, column.width, kHeaderHeight, 0);
        m_headerX += column.width;
    }
    m_rowsTop = y + 1.0f / 24.0f - 1.0f / 96.0f;
    m_frame = std::make_unique<CMenuBox>(nineFrame, nullptr, x, m_rowsTop, kRowsHeight, kWidth);
    m_scroll = std::make_unique<CMenuScroll>(m_scrollTextures, 0, x + kWidth - 1.0f / 64.0f, m_rowsTop, kRowsHeight);
    m_scroll->SetRangeFromLength(0.0f, kScrollStep);
    const float w = float(ViewportW()), h = float(ViewportH());
    m_clip.x = int(w * x);
    m_clip.y = int(h * m_rowsTop);
    m_clip.width = int(w * kWidth);
    m_clip.height = int(h * (kRowsHeight - 2 * kRowInset));
}

CMenuServerListBox::~CMenuServerListBox() = default;

void CMenuServerListBox::Draw() {
    m_frame->Draw();
    for (CMenuTitle& title : m_titles) title.Draw();
    Canvas().SetScissor(m_clip.x, m_clip.y, m_clip.width, m_clip.height);
    for (auto& row : m_rows)
        for (auto& cell : row->cells) cell->Draw();
    Canvas().DisableScissor();
    m_scroll->Draw();
}

bool CMenuServerListBox::OnMouseMove(float x, float y) {
    for (auto& row : m_rows) {
        bool over = false;
        for (auto& cell : row->cells)
            if (cell->OnMouseMove(x, y)) {
                over = true;
                break;
            }
        if (over)
            for (auto& cell : row->cells) cell->Highlight();
    }
    return m_scroll->OnMouseMove(x, y);
}

bool CMenuServerListBox::InClip(float x, float y) const {
    const int px = int(x), py = int(y);
    return px >= m_clip.x && px < m_clip.x + m_clip.width && py >= m_clip.y && py < m_clip.y + m_clip.height;
}

bool CMenuServerListBox::OnClick(float x, float y) {
    if (m_scroll->OnPress(x, y)) {
        FollowBar();
        return true;
    }
    if (!InClip(x, y)) return false;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        bool taken = false;
        for (auto& cell : m_rows[i]->cells)
            if (cell->OnClick(x, y)) {
                taken = true;
                break;
            }
        if (!taken) continue;
        if (m_selected >= 0 && m_selected < int(m_rows.size()))
            for (auto& cell : m_rows[m_selected]->cells) cell->SetTextures(m_cell, m_selectedCell);
        m_selected = int(i);
        for (auto& cell : m_rows[i]->cells) cell->SetTextures(m_selectedCell, m_selectedCell);
        return true;
    }
    return false;
}

bool CMenuServerListBox::OnDoubleClick(float x, float y) {
    if (!InClip(x, y)) return false;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        for (auto& cell : m_rows[i]->cells)
            if (cell->OnClick(x, y)) {
                m_selected = int(i);
                if (m_doubleClick) m_doubleClick();
                return true;
            }
    return false;
}

std::string CMenuServerListBox::CellText(const Row& row, int column) {
    switch (column) {
        case 0: return row.hostName;
        case 1: return row.gameTypeText;
        case 2: return row.mapName;
        case 3: return std::to_string(row.players) + "/" + std::to_string(row.maxPlayers);
        default: return std::to_string(row.ping);
    }
}

void CMenuServerListBox::ReadRecord(Row& row, const LobbyService::CListedGame& server) const {
    row.server = server;
    row.hostName = server.GetStringValue("hostname", "UNKNOWN");
    row.gameType = server.GetStringValue("gametype", "UNKNOWN");
    row.mapName = server.GetStringValue("mapname", "UNKNOWN");
    row.players = server.GetIntValue("numplayers", 0);
    row.maxPlayers = server.GetIntValue("maxplayers", 0);
    row.ping = server.GetIntValue("ping", 0);
    if (row.gameType == "BATTLE")
        row.gameTypeText = MenuText(20051);
    else if (row.gameType == "CAMPAIGN")
        row.gameTypeText = MenuText(20050);
    else
        row.gameTypeText.clear();
}

int CMenuServerListBox::FindRow(std::uint32_t id) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->server.id == id) return int(i);
    return -1;
}

void CMenuServerListBox::AddServer(const LobbyService::CListedGame& server) {
    if (server.GetStringValue("gamever", "UNKNOWN") != kLobbyGameVersion) return;
    auto row = std::make_unique<Row>();
    ReadRecord(*row, server);
    float cellX = m_x + kCellInset;
    const float cellY = m_rowsTop + kRowInset + float(m_rows.size()) * kRowHeight;
    for (int c = 0; c < kColumns; ++c) {
        row->cells[c] = std::make_unique<CMenuButton>(m_cell, m_selectedCell, CellText(*row, c), cellX, cellY, m_click,
                                                      CellWidth(c), kRowHeight, kCellToolTip);
        row->cells[c]->SetLatched();
        cellX += CellWidth(c);
    }
    m_rows.push_back(std::move(row));
    m_scroll->SetRangeFromLength(float(m_rows.size()) * kRowHeight, kScrollStep);
}

void CMenuServerListBox::UpdateServer(const LobbyService::CListedGame& server) {
    const int i = FindRow(server.id);
    if (i < 0) {
        AddServer(server);
        return;
    }
    Row& row = *m_rows[i];
    ReadRecord(row, server);
    for (int c = 0; c < kColumns; ++c) row.cells[c]->SetName(CellText(row, c));
}

void CMenuServerListBox::RemoveServer(const LobbyService::CListedGame& server) {
    const int i = FindRow(server.id);
    if (i < 0) return;
    m_rows.erase(m_rows.begin() + i);
    if (i == m_selected)
        m_selected = -1;
    else if (i < m_selected)
        --m_selected;
    for (std::size_t r = std::size_t(i); r < m_rows.size(); ++r)
        for (auto& cell : m_rows[r]->cells) {
            float cx = 0.0f, cy = 0.0f;
            cell->GetPosition(cx, cy);
            cell->SetPosition(cx, m_rowsTop + kRowInset + float(r) * kRowHeight);
        }
}

void CMenuServerListBox::Clear() {
    m_rows.clear();
    // A stale index would name whichever game is listed next in its place.
    m_selected = -1;
}

bool CMenuServerListBox::SelectionValid() {
    if (m_selected >= 0 && m_selected < int(m_rows.size())) return true;
    m_selected = -1;
    return false;
}

const LobbyService::CListedGame* CMenuServerListBox::GetSelectedServer() {
    return SelectionValid() ? &m_rows[m_selected]->server : nullptr;
}

int CMenuServerListBox::GetSelectedGameType() {
    if (!SelectionValid()) return -1;
    const std::string& type = m_rows[m_selected]->gameType;
    if (type == "CAMPAIGN") return 1;
    if (type == "BATTLE") return 0;
    return -1;
}

int CMenuServerListBox::GetSelectedPing() { return SelectionValid() ? m_rows[m_selected]->ping : -1; }

bool CMenuServerListBox::IsScrollBarDragging() const { return m_scroll->IsDragging(); }

void CMenuServerListBox::DragScrollBar(float x, float y) {
    m_scroll->Update(x, y);
    FollowBar();
}

void CMenuServerListBox::FollowBar() {
    const float dy = float(m_scroll->GetLastStep()) * kScrollStep;
    if (dy == 0.0f) return;
    for (auto& row : m_rows)
        for (auto& cell : row->cells) cell->ScrollBy(dy);
}

bool MouseToServerListBox(CMenuServerListBox* box) {
    if (!box) return false;
    float x = 0.0f, y = 0.0f;
    GetMousePixels(x, y);
    const MenuMouse& mouse = GetMenuMouse();
    bool taken = false;
    if (box->IsScrollBarDragging()) {
        box->DragScrollBar(x, y);
        taken = true;
    } else if (mouse.doubleClick && box->OnDoubleClick(x, y)) {
        taken = true;
    } else if (mouse.leftDown) {
        taken = box->OnClick(x, y);
    }
    if (taken) UpdateGameTimer();
    return taken;
}

}  // namespace GameMenu
