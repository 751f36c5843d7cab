// A pop-up list of text options hanging down from a point in front of the camera. The option
// under the mouse is lit; the owner reads its index. Single options can be disabled.
#pragma once

#include <string>
#include <vector>

#include "Comun/Quaternion.h"
#include "Interface3D/Composed.h"

namespace uInterface {

class CContextMenu;
class PulsableIcon;
class Text3D;

class CContextMenuElement : public Composed {
public:
    CContextMenuElement(CContextMenu* menu, const std::string& text, int index);
    ~CContextMenuElement() override;

    // ---- Component operations
    float GetHeight() const override;
    // Only an enabled option is hit, on its background.
    bool HitTest(const T_Ray& ray) override;
    // The background goes there; the text sits 0.05 to its right.
    void SetPosition3D(float x, float y, float z) override;
    const plane3<float>& GetPlane() const override;
    // Greys the text out and refuses the mouse; Enable undoes it.
    void Disable() override;
    void Enable() override;

    // ---- Option operations
    // The background's size, the height first.
    virtual void SetSize(float height, float width);
    virtual void SetOrientation(const _TQUATERNION& rotation);
    virtual void Highlight();
    virtual void Unhighlight();
    virtual int GetIndex() const { return m_index; }
    virtual void SetIndex(int index) { m_index = index; }
    // The background's position 2D moved right by its width.
    virtual vector2<float> GetRightEdge() const;

    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    Text3D* GetLabel() const { return m_label; }
    PulsableIcon* GetBackground() const { return m_background; }

private:
    std::string m_text;
    Text3D* m_label = nullptr;             // child
    PulsableIcon* m_background = nullptr;  // child
    int m_index = 0;
};

class CContextMenu : public Composed {
public:
    static constexpr float kMenuDepth = 25.0f;
    static constexpr float kOptionHeight = 0.5f;
    static constexpr float kOptionWidth = 5.0f;

    explicit CContextMenu(std::vector<std::string> texts = {});
    ~CContextMenu() override;

    // ---- Component operations
    // Opens (true) or closes the menu; a closed menu neither draws nor answers.
    void SetVisible(bool on) override;
    bool IsVisible() const override { return m_open; }
    // Lights the first option under the ray; the last one lit stays recorded when none is.
    bool HitTest(const T_Ray& ray) override;
    void SetPosition3D(float x, float y, float z) override;
    void SetPosition2D(float x, float y) override;
    // The first option's plane.
    const plane3<float>& GetPlane() const override;
    void Render() override { RenderOptions(); }

    // ---- Menu operations
    // Appends an option; its index is the number of options before it.
    virtual int AddOption(const std::string& text);
    // The index of the option lit last, or -1.
    virtual int GetHighlightedIndex() const;
    // The last option's index.
    virtual void SetLastOptionIndex(int index);
    // Deletes every option.
    virtual void Clear();
    virtual void SetOptions(std::vector<std::string> texts);
    virtual bool HitTestOptions(const T_Ray& ray) { return HitTest(ray); }
    virtual void RenderOptions();

    void SetOptionText(int index, const std::string& text);
    bool IsOpen() const { return m_open; }
    const std::vector<CContextMenuElement*>& GetOptions() const { return m_options; }
    CContextMenuElement* GetHighlighted() const { return m_highlighted; }

private:
    CContextMenuElement* MakeOption(const std::string& text, int index);
    void StackOptions();

    bool m_open = false;
    CContextMenuElement* m_highlighted = nullptr;
    std::vector<CContextMenuElement*> m_options;  // children too
};

}  // namespace uInterface
