// The chat panel of the lobby screens: the conversation in a scrolling text box and a one-line
// input under it. Enter sends the typed line to the current room through the lobby peer; lines
// come back from the room and the screen appends them with AddMessage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class CGameSpyPeer;
class CMenuInputBox;
class CMenuTextBox;
class IScreen;

class CMenuChatBox : public Element {
public:
    using Textures = std::vector<TRefPtr<CTexture>>;
    static constexpr float kInputHeight = 0.026041666f;
    static constexpr int kInputMaxLength = 44;

    // seventeen: the text box's nine frame and eight scroll textures.
    CMenuChatBox(const Textures& seventeen, TRefPtr<CTexture> inputNormal, TRefPtr<CTexture> inputActive,
                 CGameSpyPeer* peer, const std::string& nick, float x, float y, float width, float height);
    ~CMenuChatBox() override;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    bool OnClick(float x, float y) override;
    void ScrollBy(float) override {}

    // Enter sends the line (an empty line is not sent) and empties the input.
    bool OnChar(const char* text);
    bool OnKeyPressed(const char* key);
    void AddMessage(const std::string& name, const std::string& text);
    bool IsDragging() const;
    void Update(float x, float y);

    CMenuTextBox* GetTextBox() const { return m_textBox.get(); }
    CMenuInputBox* GetInputBox() const { return m_input.get(); }

private:
    Textures m_textures;
    TRefPtr<CTexture> m_spare[2];
    float m_width = 0.0f, m_height = 0.0f;
    std::unique_ptr<CMenuTextBox> m_textBox;
    std::unique_ptr<CMenuInputBox> m_input;
    CGameSpyPeer* m_peer = nullptr;
    std::string m_nick;
};

// The lobby screens' chat panel at (0.25, 0.79), 0.5 x 0.19, added to the screen's elements:
// the input line's two textures, the bar's eight, then the frame's nine.
CMenuChatBox* AddChatBox(IScreen& screen, const std::string& nick, CGameSpyPeer* peer,
                         const std::vector<TRefPtr<CTexture>>& twoInput, const std::vector<TRefPtr<CTexture>>& eightScroll,
                         const std::vector<TRefPtr<CTexture>>& nineFrame);

}  // namespace GameMenu
