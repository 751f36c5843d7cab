// The saved-game list of the campaign's save and load windows: one row per saved game of
// "SaveGames\", newest first, the name and the date of each; a click chooses a row, and in the
// save window puts its name into the name box.
#pragma once

#include <cstdint>
#include <string>

#include "Interface3D/Composed.h"
#include "Interface3D/EventAssociatedComponentList.h"

namespace uInterface {

class Text3D;

class CSavedFileElement : public Composed {
public:
    // Name text colours (Windows colour values): black, white while hovered, yellow when chosen.
    static constexpr std::uint32_t kNormalColour = 0x00000000u;
    static constexpr std::uint32_t kHoveredColour = 0xFFFFFFFFu;
    static constexpr std::uint32_t kChosenColour = 0xFF00FFFFu;
    // The date stands this far right of the name.
    static constexpr float kDateOffset = 5.5f;

    CSavedFileElement(Composed* parent, const std::string& name, const std::string& dateText, float x, float y);

    const std::string& GetFileName() const { return m_fileName; }
    // The choice wins over the hover: a chosen row stays yellow.
    void SetHovered(bool hovered);
    void SetChosen(bool chosen);
    bool IsHovered() const { return m_hovered; }
    bool IsChosen() const { return m_chosen; }
    // Both texts laid out again, and the pick box from the name's box to the date's far end.
    void Layout();

    Text3D* GetNameText() const { return m_nameText; }
    Text3D* GetDateText() const { return m_dateText; }

    float GetHeight() const override;
    bool HitTest(const T_Ray& ray) override;
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    void UpdateBoundingBox() override;
    void SetPosition2D(float x, float y) override;

private:
    void ShowColour();

    std::string m_fileName;
    Text3D* m_nameText = nullptr;
    Text3D* m_dateText = nullptr;
    bool m_hovered = false;
    bool m_chosen = false;
    float m_x = 0.0f;
    float m_y = 0.0f;
};

class CSavedFileList : public CEventAssociatedComponentList {
public:
    // x, y: where the first row goes (the window's template row "Savegame000").
    CSavedFileList(Composed* parent, const char* name, float x, float y, float value);
    ~CSavedFileList() override;

    // The rows again from the saved-game folder; the first (newest) ends chosen.
    virtual void Fill();
    void Clear() override;
    void Refresh() { Fill(); }

    bool HasSelection() const { return m_selected != nullptr; }
    // Empty without a selection.
    std::string GetSelectedName() const;
    void ClearSelection();
    CSavedFileElement* GetSelectedRow() const { return m_selected; }
    int GetRowCount() const { return static_cast<int>(m_items.size()); }
    CSavedFileElement* GetRow(int index) const;

    // The primary press: the hovered row becomes the chosen one.
    void OnClick(Component* component);

    // The rows answer the hover; the list is picked as one component.
    bool HitTest(const T_Ray& ray) override;
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    CDynamicObject* GetObject() const override;
    float GetHeight() const override { return m_contentHeight; }
    void ForgetComponent(Component* component) override;

private:
    float m_firstX = 0.0f;
    float m_firstY = 0.0f;
    float m_contentHeight = 0.0f;
    CSavedFileElement* m_selected = nullptr;
};

}  // namespace uInterface
