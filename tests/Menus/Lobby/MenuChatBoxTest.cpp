// The chat box: Enter sends the typed line to the room, an empty line is not sent, lines from the
// room are appended as "<nick>: text".
#include "BrowserTestSupport.h"

#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Lobby/MenuChatBox.h"

namespace menuchatboxtest {

using GameMenu::CMenuChatBox;

class MenuChatBoxTest : public browsertest::ConnectedLobbyTest {
protected:
    void SetUp() override {
        ConnectedLobbyTest::SetUp();
        CMenuChatBox::Textures seventeen;
        for (int i = 0; i < 17; ++i) seventeen.push_back(Picture("p"));
        chat = std::make_unique<CMenuChatBox>(seventeen, Picture("in"), Picture("inActive"), peer, "Player1", 0.25f,
                                              0.79f, 0.5f, 0.19f);
    }
    void TearDown() override {
        chat.reset();
        ConnectedLobbyTest::TearDown();
    }
    void Type(const std::string& text) {
        for (char c : text) {
            const char s[2] = {c, 0};
            EXPECT_TRUE(chat->OnChar(s));
        }
    }
    std::unique_ptr<CMenuChatBox> chat;
};

TEST_F(MenuChatBoxTest, EnterSendsTheLineAndEmptiesTheInput) {
    EXPECT_TRUE(chat->GetInputBox()->IsEditing());
    EXPECT_EQ(chat->GetInputBox()->GetMaxLength(), 44);
    Type("hi");
    EXPECT_TRUE(chat->OnChar("\r"));
    EXPECT_TRUE(SentLine("MessageRoom 2 hi 0"));
    EXPECT_EQ(chat->GetInputBox()->GetText(), "");
    lobby->ClearSent();
    EXPECT_TRUE(chat->OnChar("\r"));  // an empty line is not sent
    EXPECT_TRUE(lobby->Sent().empty());
    // Not sent lines are not shown until the room delivers them.
    EXPECT_TRUE(chat->GetTextBox()->GetWideText().empty());
}

TEST_F(MenuChatBoxTest, RoomLinesAreAppended) {
    chat->AddMessage("Player1", "hi");
    chat->AddMessage("bob", "yo");
    EXPECT_EQ(chat->GetTextBox()->GetSourceText(), u"<Player1>: hi\n<bob>: yo\n");
}

TEST_F(MenuChatBoxTest, KeysGoToTheInputOnlyWhileEditing) {
    chat->GetInputBox()->SetEditing(false);
    EXPECT_FALSE(chat->OnChar("a"));
    const char left[2] = {0x25, 0};
    EXPECT_FALSE(chat->OnKeyPressed(left));
    chat->GetInputBox()->StartEditing();
    EXPECT_TRUE(chat->OnKeyPressed(left));
}

}  // namespace menuchatboxtest
