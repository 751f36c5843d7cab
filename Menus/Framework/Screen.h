// The abstract menu screen and the screen manager it lives in. A screen owns an ordered list of
// widgets, draws a background picture with the shared video band over it, an optional title and its
// widgets, hands the mouse to its widgets every frame and builds itself on its first entry. Screens
// switch by name through the manager; they never hold pointers to each other.
#pragma once

#include <string>
#include <vector>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class IScreen;
class CMenuCheckbox;
class CMenuComboBox;
class CMenuInputBox;
class CMenuIntegerInputBox;
class CMenuActionInputBox;
class CMenuScroll;
class CMenuConfirmationWindow;
class CMenuTitle;
class CMenuTextBox;
class CMenuElementBox;
class CMenuVerticalBar;
class CMenuBox;
class CMenuScrolledElementBox;

using TextureList = std::vector<TRefPtr<CTexture>>;

class IScreenManager {
public:
    virtual ~IScreenManager() = default;
    // "GAME_RTS" / "GAME_MGR" leave the menus. Otherwise false for an unknown or the current name;
    // else OnLeave of the current screen (queued for release when pending), OnEnter of the new one.
    // The tool-tip is hidden first in every case.
    virtual bool ChangeScreen(const std::string& name) = 0;
    virtual bool IsCurrentScreen(const std::string& name) = 0;
    virtual IScreen* GetScreen(const std::string& name) = 0;
    // Enters the six video settings pages so that they are built without becoming current.
    virtual void EnterVideoPages() = 0;
    virtual void ReleaseScreens() = 0;
    virtual void UpdateCurrentScreen() = 0;
    virtual void ReleaseLobbyScreens() = 0;
};

// The start x that centres an item of the given width between two edges.
float CenterPosition(float left, float right, float width);

class IScreen {
public:
    IScreen(const std::string& name, IScreenManager* manager);
    virtual ~IScreen();
    IScreen(const IScreen&) = delete;
    IScreen& operator=(const IScreen&) = delete;

    virtual void Release();
    virtual bool Build() = 0;
    virtual bool OnEnter();
    virtual void OnLeave();
    virtual void Update();
    virtual void Draw();
    virtual bool OnChar(const char* text);
    virtual bool OnKeyPressed(const char* key);
    virtual const std::string& GetName() const { return m_name; }
    virtual void ApplyChanges() {}
    virtual bool HasActiveElement();
    virtual void Populate() {}
    virtual void EnableApply() {}
    virtual void DisableApply() {}
    virtual void OnBack() = 0;
    virtual void InitLayout();
    virtual void NextRow();

    // ---- Button factories (the screen owns what they return) ----
    virtual CMenuButton* AddButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, const std::string& text,
                                   const ClickAction& click, float x, float y, float width, float height);
    virtual CMenuButton* AddTextButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int textId,
                                       const ClickAction& click, float x, float y, float width, float height,
                                       int toolTipId);
    virtual CMenuButton* AddButtonAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> second,
                                           const std::string& text, const ClickAction& click, float width,
                                           float height, int toolTipId);
    virtual CMenuButton* AddMenuButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int textId,
                                       const ClickAction& click, int toolTipId);
    virtual CMenuButton* AddTextButtonAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int textId,
                                               const ClickAction& click, float width, float height, int toolTipId);
    virtual CMenuButton* AddBackButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int textId,
                                       const ClickAction& click);
    virtual CMenuButton* AddNextButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int textId,
                                       const ClickAction& click);
    virtual CMenuButton* AddApplyButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, const ClickAction& click);
    virtual CMenuButton* AddIconButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, const ClickAction& click);

    // ---- Widget factories ----
    virtual CMenuCheckbox* AddCheckBox(const TextureList& four, int textId, float x, float y, int toolTipId,
                                       bool state);
    virtual CMenuCheckbox* AddCheckBoxAtCursor(const TextureList& four, int textId, bool state);
    virtual CMenuComboBox* AddComboBoxAtCursor(const TextureList& six, const std::vector<std::string>& items,
                                               int toolTipId);
    virtual CMenuComboBox* AddComboBox(const TextureList& six, const std::vector<std::string>& items, float x,
                                       float y, int toolTipId);
    virtual CMenuInputBox* AddInputBoxAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> active, float width,
                                               float height, int maxLength);
    virtual CMenuInputBox* AddInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> active, float x, float y);
    virtual CMenuInputBox* AddDefaultInputBoxAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> active);
    virtual CMenuIntegerInputBox* AddIntegerInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> active,
                                                     int minimum, int maximum, float x, float y);
    virtual CMenuIntegerInputBox* AddIntegerInputBoxAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> active,
                                                             int minimum, int maximum);
    virtual CMenuActionInputBox* AddActionInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int action,
                                                   float x, float y);
    virtual CMenuActionInputBox* AddActionInputBoxAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> second,
                                                           int action);
    virtual CMenuScroll* AddScroll(const TextureList& eight, int maximum, float x, float y, TRefPtr<CTexture> tick,
                                   TRefPtr<CTexture> tickHovered, int toolTipId);
    virtual CMenuScroll* AddLabelledScroll(const TextureList& eight, int maximum, float x, float y,
                                           TRefPtr<CTexture> tick, TRefPtr<CTexture> tickHovered,
                                           const std::string& label, float labelWidth, int toolTipId);
    virtual CMenuScroll* AddLabelledScrollAtCursor(const TextureList& eight, int maximum, TRefPtr<CTexture> tick,
                                                   TRefPtr<CTexture> tickHovered, const std::string& label,
                                                   float labelWidth);
    virtual CMenuConfirmationWindow* AddConfirmationWindow(TRefPtr<CTexture> window, TRefPtr<CTexture> backdrop,
                                                           const std::vector<CMenuButton*>& buttons,
                                                           const std::string& message);
    virtual CMenuTitle* AddTitle(const TextureList& three, int textId, float x, float y, float width, float height,
                                 int toolTipId);
    virtual CMenuTitle* AddTitleAtCursor(const TextureList& three, int textId, float width, float height,
                                         int toolTipId);
    virtual CMenuTextBox* AddTextBox(const TextureList& seventeen, const std::string& text, float x, float y,
                                     float width, float height);
    virtual CMenuTextBox* AddDefaultTextBox(const TextureList& seventeen, const std::string& text, float x, float y);
    virtual CMenuElementBox* AddPlainElementBox(Element* first, Element* second, float x, float y, int arrangement);
    virtual CMenuElementBox* AddPlainElementBoxAtCursor(Element* first, Element* second, int arrangement);
    virtual CMenuElementBox* AddElementBox(const TextureList& nine, Element* first, Element* second, float x,
                                           float y, int arrangement);
    virtual CMenuElementBox* AddElementBoxAtCursor(const TextureList& nine, Element* first, Element* second,
                                                   int arrangement);
    virtual CMenuVerticalBar* AddVerticalBar(TRefPtr<CTexture> texture, float x, float y, float width, float height);
    virtual CMenuBox* AddMenuBox(const TextureList& nine, CMenuTitle* caption, float x, float y, float height,
                                 float width);
    virtual CMenuScrolledElementBox* AddScrolledElementBox(const TextureList& eight, CMenuBox* frame, float x,
                                                           float y);

    virtual void SetTitle(const std::string& text);
    // A sprite the caller owns, draws and deletes (not an element).
    virtual C_Sprite2D* CreateSprite(TRefPtr<CTexture> texture, float x, float y, float width, float height);

    CMenuTitle* AddWindowTitle(const TextureList& three, int textId, float x, float y, int toolTipId);
    CMenuScroll* AddPlainScroll(const TextureList& eight, int maximum, float x, float y, float length);

    // ---- The same factories under the names other screens use ----
    bool IsAnyElementActive() { return HasActiveElement(); }
    void LoadFromConfig() { Populate(); }
    void MoveElementToEnd(Element* element) { RemoveElement(element); }
    CMenuButton* AddMenuButtonAt(TRefPtr<CTexture> normal, TRefPtr<CTexture> hovered, int textId,
                                 const ClickAction& click, float x, float y, float width, float height, int toolTipId) {
        return AddTextButton(std::move(normal), std::move(hovered), textId, click, x, y, width, height, toolTipId);
    }
    CMenuButton* AddButtonAt(TRefPtr<CTexture> normal, TRefPtr<CTexture> hovered, int textId, const ClickAction& click,
                             float x, float y, float width, float height, int toolTipId) {
        return AddTextButton(std::move(normal), std::move(hovered), textId, click, x, y, width, height, toolTipId);
    }
    CMenuButton* AddMenuButtonSized(TRefPtr<CTexture> normal, TRefPtr<CTexture> hovered, int textId,
                                    const ClickAction& click, float width, float height, int toolTipId) {
        return AddTextButtonAtCursor(std::move(normal), std::move(hovered), textId, click, width, height, toolTipId);
    }
    CMenuButton* AddNamedButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, const ClickAction& click,
                                const std::string& name, float width, float height, int toolTipId) {
        return AddButtonAtCursor(std::move(normal), std::move(second), name, click, width, height, toolTipId);
    }
    CMenuButton* AddForwardButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> hovered, int textId,
                                  const ClickAction& click) {
        return AddNextButton(std::move(normal), std::move(hovered), textId, click);
    }
    CMenuCheckbox* AddCheckboxAt(const TextureList& four, int textId, float x, float y, int toolTipId, bool state) {
        return AddCheckBox(four, textId, x, y, toolTipId, state);
    }
    CMenuComboBox* AddComboBoxAt(const TextureList& six, const std::vector<std::string>& items, float x, float y,
                                 int toolTipId) {
        return AddComboBox(six, items, x, y, toolTipId);
    }
    CMenuIntegerInputBox* AddIntegerInputRow(TRefPtr<CTexture> normal, TRefPtr<CTexture> active, int minimum,
                                             int maximum) {
        return AddIntegerInputBoxAtCursor(std::move(normal), std::move(active), minimum, maximum);
    }
    CMenuScroll* AddScrollAt(const TextureList& eight, int steps, float x, float y, TRefPtr<CTexture> tick,
                             TRefPtr<CTexture> tickHovered, int toolTipId) {
        return AddScroll(eight, steps, x, y, std::move(tick), std::move(tickHovered), toolTipId);
    }
    CMenuScroll* AddHorizontalScroll(const TextureList& eight, int last, float x, float y, TRefPtr<CTexture> tick,
                                     TRefPtr<CTexture> tickHovered, const std::string& label, float labelWidth,
                                     int toolTipId) {
        return AddLabelledScroll(eight, last, x, y, std::move(tick), std::move(tickHovered), label, labelWidth,
                                 toolTipId);
    }
    CMenuScroll* AddVerticalScrollAt(const TextureList& eight, int steps, float x, float y, float length) {
        return AddPlainScroll(eight, steps, x, y, length);
    }
    CMenuScroll* AddVerticalScroll(const TextureList& eight, int last, float x, float y, float length) {
        return AddPlainScroll(eight, last, x, y, length);
    }
    CMenuTitle* AddTitleAt(const TextureList& three, int textId, float x, float y, float width, float height,
                           int toolTipId) {
        return AddTitle(three, textId, x, y, width, height, toolTipId);
    }
    CMenuTitle* AddTitleBar(const TextureList& three, int textId, float x, float y, float width, float height,
                            int style) {
        return AddTitle(three, textId, x, y, width, height, style);
    }
    CMenuTitle* AddTitleBarAtCursor(const TextureList& three, int textId, float width, float height, int style) {
        return AddTitleAtCursor(three, textId, width, height, style);
    }
    CMenuTextBox* AddTextBoxAt(const TextureList& seventeen, const std::string& text, float x, float y, float width,
                               float height) {
        return AddTextBox(seventeen, text, x, y, width, height);
    }
    CMenuElementBox* AddFramedElementBox(const TextureList& nine, Element* first, Element* second, int arrangement) {
        return AddElementBoxAtCursor(nine, first, second, arrangement);
    }
    CMenuBox* AddBox(const TextureList& nine, CMenuTitle* content, float x, float y, float height, float width) {
        return AddMenuBox(nine, content, x, y, height, width);
    }
    C_Sprite2D* AddPicture(TRefPtr<CTexture> texture, float x, float y, float width, float height) {
        return CreateSprite(std::move(texture), x, y, width, height);
    }

    // ---- Non-virtual operations ----
    bool EnterWithBackground(const char* picture, const char* video);
    void ClearFocus();
    // Moves the element to the end of the list (drawn last, offered the mouse first); deletes nothing.
    void RemoveElement(Element* element);
    // Appends a widget the screen then owns; returns it.
    template <class T>
    T* AddElement(T* element) {
        m_elements.push_back(element);
        return element;
    }

    // On another screen by name; each acts only when that screen exists and is built.
    void ApplyScreen(const std::string& name);
    bool ScreenHasActiveElement(const std::string& name);
    void PopulateScreen(const std::string& name);
    void EnableApplyOfScreen(const std::string& name);
    void DisableApplyOfScreen(const std::string& name);
    void ClearScreenFocus(const std::string& name);

    bool IsActiveFlag() const { return m_activeFlag; }
    bool IsBuilt() const { return m_activeFlag; }
    bool IsReleasePending() const { return m_releasePending; }
    void SetReleasePending() { m_releasePending = true; }

    IScreenManager* GetManager() const { return m_manager; }
    bool ChangeScreen(const std::string& name) { return m_manager ? m_manager->ChangeScreen(name) : false; }
    const std::vector<Element*>& GetElements() const { return m_elements; }
    float GetLayoutX() const { return m_layoutX; }
    float GetLayoutY() const { return m_layoutY; }
    void SetLayoutCursor(float x, float y) {
        m_layoutX = x;
        m_layoutY = y;
    }
    float GetRowHeight() const { return m_rowHeight; }
    float GetRowStep() const { return m_rowStep; }
    // The cursor on row `row` of a column whose first row is at `top`, each row on its own whole
    // pixel (row height in pixels apart): a cursor summed in floats falls a hair short of a later
    // row's pixel and the column's spacing would be uneven. Nothing without a surface.
    void SetCursorOnPixelRow(float x, float top, int row);
    int GetBackgroundVideoIndex() const { return m_videoIndex; }
    const C_Sprite2D& GetBackgroundSprite() const { return m_backgroundSprite; }
    CTexture* GetBackgroundTexture() const { return m_background.Get(); }
    const std::string& GetTitle() const { return m_title; }
    S3D::TextFont* GetTitleFont() const { return m_titleFont.Get(); }
    float GetTitleX() const { return m_titleX; }
    float GetTitleY() const { return m_titleY; }

    // The standard button: 0.25 x 1/24 of the screen.
    static constexpr float kButtonWidth = 0.25f;
    static constexpr float kButtonHeight = 0.041666668f;
    // The band of the shared video: full width, half height, from this y.
    static constexpr float kVideoBandY = 0.25583333f;

protected:
    // Offers the frame's mouse to every element, last to first (clicks on release, else moves).
    void OfferMouseToElements();
    void DeleteElements();
    // Loads the background picture again and restarts the shared video: for a screen that another
    // screen's own background and video replaced while it stayed built.
    void RestoreBackground(const char* picture, const char* video);
    // Forgets the video slot (another screen takes the shared video over).
    void ClearBackgroundVideoIndex() { m_videoIndex = -1; }

private:
    void RestartBackgroundVideo(const char* video);
    IScreen* BuiltScreen(const std::string& name);

    bool m_activeFlag = false;
    bool m_releasePending = false;
    std::string m_name;
    IScreenManager* m_manager = nullptr;
    TRefPtr<CTexture> m_background;
    C_Sprite2D m_backgroundSprite;
    std::vector<Element*> m_elements;

protected:
    float m_layoutX = 0.0f;
    float m_layoutY = 0.0f;
    float m_rowHeight = 0.0f;
    float m_rowStep = 0.0f;

private:
    int m_videoIndex = -1;
    std::string m_title;
    MenuFont m_titleFont;
    float m_titleX = 0.0f;
    float m_titleY = 0.0f;
};

}  // namespace GameMenu
