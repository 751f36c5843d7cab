/*
 * Joins a scrolling text box and a one-line input into a single chat panel that a screen holds as
 * one element. Mouse events are offered to the input first and then to the text box, while
 * characters and keys go to the input alone. A carriage return hands the typed line to the peer
 * and empties the input. The sent line is not added to the conversation here: text appears there
 * only through AddMessage.
 */
#include "Menus/Lobby/MenuChatBox.h"

#include <sstream>

#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/Screen.h"
#include "Menus/Lobby/GameSpyPeer.h"

namespace GameMenu {

using Textures = CMenuChatBox::Textures;

CMenuChatBox::CMenuChatBox(const Textures& seventeen, TRefPtr<CTexture> inputNormal, TRefPtr<CTexture> inputActive,
                           CGameSpyPeer* peer, const std::string& nick, float x, float y, float width, float height)
    : m_textures(seventeen), m_width(width), m_height(height), m_peer(peer), m_nick(nick) {
    // The two parts stack without a gap: at y 0.8 and height 0.15 the text box takes about 0.124
    // and the input starts at about 0.924.
    m_textBox = std::make_unique<CMenuTextBox>(m_textures, "", x, y, width, height - kInputHeight, 0.0f, 0.0f, 0.0f);
    m_input = std::make_unique<CMenuInputBox>(inputNormal, inputActive, x, y + height - kInputHeight, width,
                                              kInputHeight, kInputMaxLength);
    m_input->StartEditing();
    m_active = false;
}

CMenuChatBox::~CMenuChatBox() = default;

void CMenuChatBox::Draw() {
    m_input->Draw();
    m_textBox->Draw();
}

bool CMenuChatBox::OnMouseMove(float x, float y) {
    if (m_input->OnMouseMove(x, y)) return true;
    return m_textBox->OnMouseMove(x, y);
}

bool CMenuChatBox::OnClick(float x, float y) {
    if (m_input->OnClick(x, y)) return true;
    return m_textBox->OnClick(x, y);
}

bool CMenuChatBox::OnChar(const char* text) {
    if (!text) return false;
    if (*text == '\r') {
        // The text is copied out and sent before Clear empties the input. Without a peer the line
        // is dropped, yet the key still counts as handled.
        const std::string line = m_input->GetText();
        // An empty line would only reach the others as an empty message.
        if (!line.empty() && m_peer) m_peer->SendMessageRoom(m_nick, line, 0);
        m_input->Clear();
        return true;
    }
    return TypeIntoEditedBox(m_input.get(), text);
}

bool CMenuChatBox::OnKeyPressed(const char* key) {
    return KeyIntoEditedBox(m_input.get(), key);
}

void CMenuChatBox::AddMessage(const std::string& name, const std::string& text) {
    std::ostringstream line;
    line << "<" << name << ">: " << text << "\n";
    m_textBox->AppendText(line.str());
    // Keeps the newest line in view, even if the player had scrolled up.
    m_textBox->ScrollToEnd();
}

bool CMenuChatBox::IsDragging() const { return m_textBox->IsScrollBarDragging(); }

void CMenuChatBox::Update(float x, float y) { m_textBox->DragScrollBar(x, y); }

CMenuChatBox* AddChatBox(IScreen& screen, const std::string& nick, CGameSpyPeer* peer, const Textures& twoInput,
                         const Textures& eightScroll, const Textures& nineFrame) {
    CMenuChatBox::Textures seventeen = nineFrame;
    // Padding with null handles keeps the positions fixed: given only eight frame textures, index
    // 8 stays null and the scroll textures still start at 9.
    seventeen.resize(9);
    seventeen.insert(seventeen.end(), eightScroll.begin(), eightScroll.end());
    seventeen.resize(17);
    const TRefPtr<CTexture> normal = twoInput.size() > 0 ? twoInput[0] : TRefPtr<CTexture>();
    const TRefPtr<CTexture> active = twoInput.size() > 1 ? twoInput[1] : normal;
    return screen.AddElement(new CMenuChatBox(seventeen, normal, active, peer, nick, 0.25f, 0.79f, 0.5f, 0.19f));
}

}  // namespace GameMenu
