// A tabbed page container: tabs side by side, the current one drawn with its frame and content,
// the others with their headers only. Clicks on a header go to that tab (its owner binds the
// click to SetCurrentTab); clicks on the page go to the current tab's content.
#pragma once

#include <array>

#include "Interface3D/Composed.h"

namespace uInterface {

class Flap3D;
class Imagen3D;

class FlapGroup3D : public Composed {
public:
    static constexpr int kMaxTabs = 50;

    // The two values after the name are not used (window files give 0, 0). sizeX and sizeY are
    // the pages' size in grid steps of 0.2; imageTabs makes every tab show an image header.
    FlapGroup3D(Composed* parent, const char* name, float unusedX, float unusedY, float sizeX, float sizeY, bool imageTabs);
    ~FlapGroup3D() override;

    // ---- Component operations
    void UpdateBoundingBox() override;
    void ResizeHeight(int sizeY) override;
    float GetHeight() const override { return m_height; }
    void ResizeWidth(int sizeX) override;
    float GetWidth() const override { return m_width; }
    vector3<float> GetPosition3D() const override { return m_position3D; }
    bool HitTest(const T_Ray& ray) override;
    void SetPosition3D(float x, float y, float z) override;
    void SetPosition2D(float x, float y) override;
    void Translate(const vector3<float>& delta) override;
    void UpdatePosition3D() override;
    void Update() override;
    void Render() override;
    const plane3<float>& GetPlane() const override;
    const T_BBox8& GetBoundingBox() override;
    // ---- Container operations
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    // ---- Tab group operations
    // A new tab at the end of the row; the caption passes to the tab (it is deleted when the
    // tab cannot be made). Null, logged, once the group holds kMaxTabs tabs.
    Flap3D* AddTab(const char* name, Imagen3D* caption);
    // The same, the tab laid out at the plane's origin (the two values are not used).
    Flap3D* AddTab(const char* name, Imagen3D* caption, float unusedA, float unusedB);
    // Makes the current tab the component's parent and moves the component to the tab; a
    // component made under the group leaves the group. False (logged) without tabs.
    virtual bool PlaceInCurrentTab(Component* component);
    // Rebuilds every tab's frame for the size; the content stays.
    virtual void SetSize(int sizeX, int sizeY);
    virtual int GetTabCount() const { return m_tabCount; }
    // A tab of another group is refused (logged).
    virtual void SetCurrentTab(Flap3D* tab);
    virtual void SelectFirstTab();
    virtual Flap3D* GetCurrentTab() const { return m_current; }
    Flap3D* GetTab(int i) const { return i >= 0 && i < m_tabCount ? m_tabs[static_cast<std::size_t>(i)] : nullptr; }
    bool IsImageGroup() const { return m_imageGroup; }

    // ---- The names the campaign interface uses
    Flap3D* AddFlap(const char* name, Imagen3D* face) { return AddTab(name, face); }
    void SelectFlap(Flap3D* flap) { SetCurrentTab(flap); }
    Flap3D* GetSelectedFlap() const { return GetCurrentTab(); }

private:
    Flap3D* AddTabCommon(const char* name, Imagen3D* caption, bool atPosition);
    bool IsOwnTab(const Flap3D* tab) const;
    // The group's position and plane follow the first tab.
    void FollowFirstTab();
    void RebuildFrames();
    template <class Descend, class DescendTab>
    Component* Pick(const T_Ray& ray, Descend descend, DescendTab descendTab);

    std::array<Flap3D*, kMaxTabs> m_tabs{};
    Flap3D* m_current = nullptr;
    int m_tabCount = 0;
    bool m_imageGroup = false;
};

}  // namespace uInterface
