// A collapsible tree view: every row is a Tree showing a plus or minus sign, a caption and a
// highlight button, and holding the rows below it. Clicking the button of a row with child rows
// expands or collapses it and lays the rows out again, one button height apart and indented 0.25
// per level.
#pragma once

#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"
#include "Interface3D/Composed.h"

namespace uInterface {

class FillQuad;
class PulsableIcon;
class Text3D;

class TreeNode : public Composed {
public:
    TreeNode(Composed* parent, const char* name, std::int32_t textId);
    ~TreeNode() override;

    // Sign, caption and button at the node's plane position.
    void BuildParts(std::int32_t textId);

    // ---- Component operations
    // The shown flag stands for the visible flag.
    void SetVisible(bool on) override { m_shown = on; }
    bool IsVisible() const override { return m_shown; }
    void UpdateBoundingBox() override;
    const T_BBox8& GetBoundingBox() override;
    const plane3<float>& GetPlane() const override;
    bool HitTest(const T_Ray& ray) override;
    void SetPosition2D(float x, float y) override;
    void Translate(const vector3<float>& delta) override;
    void UpdatePosition3D() override;
    void Update() override;
    void Render() override;
    void RenderAsChild() override { Render(); }
    int GetChildCount() const override { return 0; }
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    void ForgetComponent(Component* component) override;

    // The node itself or a row below it of that name; null when none.
    virtual TreeNode* FindNode(const char* name);

    bool HasChildren() const { return m_hasChildren; }
    Text3D* GetCaption() const { return m_caption; }
    FillQuad* GetSign() const { return m_sign; }
    PulsableIcon* GetButton() const { return m_button; }
    // The button's height and plane position ((0, 0) and 0 without a button).
    float GetButtonHeight() const;
    vector2<float> GetButtonPosition() const;

protected:
    // The sign shows the minus texture when expanded, the plus texture when collapsed.
    void ShowSign(bool expanded);

    TRefPtr<CTexture> m_plusTexture;
    TRefPtr<CTexture> m_minusTexture;
    Text3D* m_caption = nullptr;
    FillQuad* m_sign = nullptr;
    PulsableIcon* m_button = nullptr;
    bool m_hasChildren = false;
    bool m_expanded = false;
    bool m_shown = true;
};

class Tree : public TreeNode {
public:
    Tree(Composed* parent, const char* name, std::int32_t textId);
    ~Tree() override;

    // ---- Tree operations
    virtual void SetExpanded(bool on);
    virtual bool IsExpanded() const { return m_expanded; }

    // Appends a row below this one (made a child when it is not one yet) and places it one
    // button height above this row's button, indented 0.25, until the tree is expanded.
    void AddNode(TreeNode* row);
    // Lays the shown rows out below this one; answers the height laid out, every expanded level
    // counted.
    float Relayout();
    // Lays out every tree row above this one, nearest first.
    void RelayoutUpwards();
    // The button height times one plus the number of shown child rows; 0 when not shown.
    float GetVisibleHeight() const;
    // Expands or collapses the row on a click of its button; true when the click was used
    // (including a click on a child row, which is left to that row).
    bool ToggleOnClick(const InterfaceInputEvent& event);
    bool ToggleOnClick(const T_Ray& ray);
    // The campaign's form: the record and the pick ray already built for it.
    bool ToggleOnClick(const InterfaceInputEvent& /*event*/, const T_Ray& ray) { return ToggleOnClick(ray); }
    // Expands or collapses this row and every row below it, then lays the whole tree out again.
    void SetExpandedAll(bool on);

    const std::vector<TreeNode*>& GetRows() const { return m_rows; }
    float GetTotalHeight() const { return m_totalHeight; }

    // ---- Component and container operations
    // A row that has child rows is shown again whatever the argument; the child rows get it.
    void SetVisible(bool on) override;
    bool HitTest(const T_Ray& ray) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    void UpdatePosition3D() override;
    void Render() override;
    int GetChildCount() const override { return m_childRowCount; }
    TreeNode* FindNode(const char* name) override;
    void ForgetComponent(Component* component) override;

private:
    // Whether a click is on this row: on its button (under a row that is expanded, or at the
    // top), or on its caption.
    static bool IsClickOnRow(TreeNode* row, const T_Ray& ray);
    void SetExpandedFlag(bool on);
    void SetExpandedAllFlags(bool on);

    int m_childRowCount = 0;
    float m_totalHeight = 0.0f;
    std::vector<TreeNode*> m_rows;
};

}  // namespace uInterface
