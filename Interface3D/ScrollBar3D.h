// A horizontal or vertical scroll bar with the view area beside it. Every child that is not one
// of the bar's own pieces is content: the bar moves it in 3D when the thumb moves and draws it
// clipped to the view area. The pieces lie on a 0.25 grid: two arrows, a row of track tiles over
// the track base, a proportional bar, the thumb and the view quad.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"
#include "Interface3D/Composed.h"

namespace uInterface {

class FillQuad;

// A pixel rectangle on the render target.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class ScrollBar3D : public Composed {
public:
    // Horizontal: size x is the track length, size y the view height; vertical: size x is the
    // view width, size y the track length. The track length is rounded up to the 0.25 grid.
    ScrollBar3D(Composed* parent, const char* name, float contentLength, float x, float y, float sizeX, float sizeY,
                bool horizontal, const char* viewTexture);
    ~ScrollBar3D() override;

    // ---- Component operations
    void UpdateBoundingBox() override;
    vector2<float> GetPosition2D() const override;
    bool HitTest(const T_Ray& ray) override;
    void SetPosition3D(float x, float y, float z) override;
    void Translate(const vector3<float>& delta) override;
    bool CapturesMouse() const override { return true; }
    void Update() override;
    void OnMouseWheel(const InterfaceInputEvent& event) override;
    const plane3<float>& GetPlane() const override;
    void ResetInteraction() override;
    // Back to the start, a bounded number of line steps.
    void ScrollToLimit() override;
    // A container draws the bar through this: the content clipped to the view.
    void RenderAsChild() override { RenderClipped(); }

    // ---- Container operations
    int GetChildCount() const override;
    void AddChild(Component* component) override;
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    // ---- Scroll bar operations
    virtual bool IsHorizontal() const { return m_horizontal; }
    virtual void SetContentLength(float length);
    virtual void ScrollDownBy(float amount);
    virtual void LineDown();
    virtual void ScrollUpBy(float amount);
    virtual void LineUp();
    virtual void ScrollLeftBy(float amount);
    virtual void LineLeft();
    virtual void ScrollRightBy(float amount);
    virtual void LineRight();
    virtual void DragThumb(const vector3<float>& delta);
    virtual void DragThumbVertical(const vector3<float>& delta);
    virtual void DragThumbHorizontal(const vector3<float>& delta);
    virtual bool AtBottom() const;
    virtual bool AtRight() const;
    virtual bool AtLeft() const;
    virtual bool AtTop() const;
    virtual void MoveContent(const vector3<float>& delta);
    virtual ScreenRect GetViewRect() const;
    virtual ScreenRect GetBarRect() const;
    virtual void RenderClipped();
    // A world point in fractions of the screen.
    virtual vector2<float> ProjectToScreen(const vector3<float>& point) const;
    virtual bool MovesContent() const { return true; }
    virtual void SetViewTexture(const char* name);
    virtual const char* GetViewTextureName() const { return m_viewTextureName.c_str(); }
    // The mouse handlers the interface binds to the press, move and release slots; each answers
    // false (the event goes on to the dispatcher's own handling).
    virtual bool OnMousePress(const InterfaceInputEvent& event, const T_Ray& ray);
    virtual bool OnMouseDrag(const InterfaceInputEvent& event, const T_Ray& ray);
    virtual bool OnMouseRelease(const InterfaceInputEvent& event, const T_Ray& ray);

    // ---- Plain operations
    float GetContentLength() const { return m_contentLength; }
    // The track length after rounding to the grid.
    float GetTrackLength() const { return m_trackLength; }
    bool IsDraggingThumb() const { return m_dragging; }
    // The three parts: first arrow, track base, second arrow.
    FillQuad* GetFirstArrow() const { return m_parts[0]; }
    FillQuad* GetTrackBase() const { return m_parts[1]; }
    FillQuad* GetSecondArrow() const { return m_parts[2]; }
    FillQuad* GetThumb() const { return m_thumb; }
    FillQuad* GetProportionalBar() const { return m_proportional; }
    FillQuad* GetViewQuad() const { return m_view; }
    const std::vector<FillQuad*>& GetTiles() const { return m_tiles; }
    Component* GetPartUnderMouse() const { return m_underMouse; }
    // Whether a child is one of the bar's own pieces (arrows, track, tiles, thumb, view). Only
    // these: a content image or text kept out of the focus chain is still content.
    bool IsPiece(const Component* child) const;

    // ---- The names the campaign interface uses
    void SetContentSize(float length) { SetContentLength(length); }
    void SetRange(float length) { SetContentLength(length); }
    float GetRange() const { return m_contentLength; }
    bool Press(const InterfaceInputEvent& event, const T_Ray& ray) { return OnMousePress(event, ray); }
    bool DragTo(const InterfaceInputEvent& event, const T_Ray& ray) { return OnMouseDrag(event, ray); }
    bool Release(const InterfaceInputEvent& event, const T_Ray& ray) { return OnMouseRelease(event, ray); }
    // Ends any press or drag and brings the content back to its start.
    void Reset() {
        ResetInteraction();
        ScrollToLimit();
    }

private:
    ScreenRect m_screenViewRect;      // the view on the screen at the last update
    bool m_haveScreenViewRect = false;
    enum Look { kSecondNormal, kSecondPressed, kFirstNormal, kFirstPressed, kThumbNormal, kThumbPressed, kLookCount };
    enum Direction { kLeft, kRight, kUp, kDown };

    void LoadLooks();
    void BuildParts(float x, float y, float sizeX, float sizeY);
    FillQuad* MakePiece(const char* name, float width, float height, float x, float y);
    // The camera turned onto a piece: the quad's world position and bounds follow its position.
    static void Sync(FillQuad* piece);
    void Step(Direction direction, float amount);
    // The thumb's position 2D kept between the track's ends.
    void ClampThumb();
    vector3<float> ScreenDirection(Direction direction) const;
    void SetLook(FillQuad* piece, int& current, int wanted);
    ScreenRect RectOf(const vector3<float>& topLeft, const vector3<float>& bottomRight) const;
    // Picks a content child under the view.
    Component* ContentAt(const T_Ray& ray, const InterfaceInputEvent* event);

    std::array<FillQuad*, 3> m_parts{};
    std::vector<FillQuad*> m_tiles;
    FillQuad* m_proportional = nullptr;
    FillQuad* m_thumb = nullptr;
    FillQuad* m_view = nullptr;
    std::string m_viewTextureName;
    std::array<TRefPtr<CTexture>, kLookCount> m_looks;
    TRefPtr<CTexture> m_viewTexture;
    int m_firstLook = kFirstNormal;
    int m_secondLook = kSecondNormal;
    int m_thumbLook = kThumbNormal;
    Component* m_underMouse = nullptr;
    bool m_horizontal = true;
    float m_contentLength = 0.0f;
    float m_trackLength = 0.25f;
};

}  // namespace uInterface
