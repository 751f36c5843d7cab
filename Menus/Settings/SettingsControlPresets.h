// The two key-binding preset screens, reached from the keyboard page and returning to it: one saves
// the binding list under a typed name, the other replaces the list with a named preset; both
// delete presets. A framed list shows the presets on disk, one button each, in ascending byte
// order; a click on one puts its name into the name field. Only listed names are loaded, deleted
// or overwritten, and only plain names are saved.
#pragma once

#include <set>
#include <string>

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuInputBox;
class CMenuScrolledElementBox;
class CMenuConfirmationWindow;

// What the two screens share; each screen supplies its texts, its action button and its answers.
class CMenuSettingsControlPresets : public IScreen {
public:
    CMenuSettingsControlPresets(const std::string& name, IScreenManager* manager);
    ~CMenuSettingsControlPresets() override;

    void Release() override;
    bool Build() override;
    void Draw() override;
    bool OnChar(const char* text) override;
    bool OnKeyPressed(const char* key) override;
    void Populate() override { FillPresetList(); }
    void OnBack() override;
    void InitLayout() override;
    void NextRow() override;

    void FillPresetList();
    void RefreshPresetList();
    void OnPresetSelected(const std::string& name);
    void OnDelete();
    void DeletePreset();
    virtual void OnConfirmYes() = 0;
    void OnConfirmNo() {}

    static constexpr const char* kKeyboardScreen = "SettingsControlKeyboard";
    static constexpr const char* kPresetFolder = "KeyboardPresets";
    static constexpr float kListX = 0.38f, kListY = 0.28f;
    static constexpr float kListHeight = 143.0f / 384.0f;
    static constexpr float kPanelWidth = 0.24f, kPanelHeight = 35.0f / 384.0f;
    static constexpr float kRowStep = 13.0f / 384.0f;
    static constexpr int kListCaptionText = 11861;
    static constexpr int kDeleteText = 11863, kDeleteToolTip = 21933;
    static constexpr int kBackText = 11510;
    static constexpr int kWindowText = 11511;
    static constexpr int kLoadedText = 11844, kSavedText = 11845, kDeleteQuestionText = 11846;
    static constexpr int kDeletedText = 11847, kOverwriteText = 11848, kNotListedText = 11849;
    static constexpr int kSaveFailedText = 11885, kLoadFailedText = 11886, kDeleteFailedText = 11887;
    static constexpr int kBadNameText = 11888;

    CMenuInputBox* GetNameBox() const { return m_nameBox; }
    CMenuScrolledElementBox* GetPresetList() const { return m_presetList; }
    const std::set<std::string>& GetPresetNames() const { return m_presetNames; }
    CMenuConfirmationWindow* GetConfirmWindow() const { return m_confirmWindow; }
    CMenuConfirmationWindow* GetFailureWindow() const { return m_failureWindow; }
    int GetPendingAction() const { return m_pendingAction; }
    float GetListBoxHeight() const { return m_listBoxHeight; }

protected:
    // The screen's title, its action button (caption, tool-tip, click) and the pending action of
    // a deletion (asked, then done).
    virtual int TitleText() const = 0;
    virtual int ActionText() const = 0;
    virtual int ActionToolTip() const = 0;
    virtual void OnAction() = 0;
    virtual int DeleteAskedAction() const = 0;
    virtual int DeleteDoneAction() const = 0;

    // The question window with that text: one button (Yes only) or two.
    void ShowMessage(int pendingAction, int textId, int buttons);
    // A failed load, save or delete, logged and shown; nothing is pending afterwards.
    void ShowFailure(const char* function, int textId, const std::string& name);
    // An open window takes the mouse alone; true when one did this frame.
    bool MouseToWindows();
    bool AnyWindowOpen() const;
    bool IsListed(const std::string& name) const { return m_presetNames.count(name) != 0; }

    enum Texture {
        kTitleLeft, kTitleCentre, kTitleRight,
        kFrameTopLeft, kFrameLeft, kFrameBottomLeft, kFrameTopRight, kFrameRight, kFrameBottomRight,
        kFrameTop, kFrameBottom, kFrameCentre,
        kScrollFirst, kScrollLast = kScrollFirst + 7,
        kField, kFieldHovered, kButton, kButtonHovered, kBack, kBackHovered,
        kWindow, kBackdrop, kYes, kYesHovered, kNo, kNoHovered, kEntry,
        kTextureCount
    };
    TRefPtr<CTexture> m_textures[kTextureCount];
    float m_listBoxHeight = 0.0f;
    CMenuInputBox* m_nameBox = nullptr;  // the element list owns the elements
    CMenuScrolledElementBox* m_presetList = nullptr;
    std::set<std::string> m_presetNames;  // std::string orders bytes unsigned: "B" before "a"
    CMenuConfirmationWindow* m_confirmWindow = nullptr;
    CMenuConfirmationWindow* m_failureWindow = nullptr;
    int m_pendingAction = 0;

private:
    void DropTextures();
};

class CMenuSettingsControlLoadPresets : public CMenuSettingsControlPresets {
public:
    explicit CMenuSettingsControlLoadPresets(IScreenManager* manager);

    bool Build() override;
    void Update() override;
    void OnBack() override;
    void OnConfirmYes() override;
    void OnLoad();

    static constexpr int kTitleText = 11868;
    static constexpr int kLoadText = 11867, kLoadToolTip = 21934;
    // What the window's Yes does next.
    enum Pending { kNothing = 0, kBackToKeyboard = 1, kDeleteNamed = 2, kAcknowledge = 3 };

    bool IsRefreshPending() const { return m_refreshOnReturn; }

protected:
    int TitleText() const override { return kTitleText; }
    int ActionText() const override { return kLoadText; }
    int ActionToolTip() const override { return kLoadToolTip; }
    void OnAction() override { OnLoad(); }
    int DeleteAskedAction() const override { return kDeleteNamed; }
    int DeleteDoneAction() const override { return kAcknowledge; }

private:
    bool m_refreshOnReturn = false;
};

class CMenuSettingsControlSavePresets : public CMenuSettingsControlPresets {
public:
    explicit CMenuSettingsControlSavePresets(IScreenManager* manager);

    void Update() override;
    void OnConfirmYes() override;
    void OnSave();
    void SavePreset();

    static constexpr int kTitleText = 11862;
    static constexpr int kSaveText = 11866, kSaveToolTip = 21932;
    enum Pending { kNothing = 0, kSaveNamed = 1, kBackToKeyboard = 2, kDeleteNamed = 3, kAcknowledge = 4 };

protected:
    int TitleText() const override { return kTitleText; }
    int ActionText() const override { return kSaveText; }
    int ActionToolTip() const override { return kSaveToolTip; }
    void OnAction() override { OnSave(); }
    int DeleteAskedAction() const override { return kDeleteNamed; }
    int DeleteDoneAction() const override { return kAcknowledge; }
};

}  // namespace GameMenu
