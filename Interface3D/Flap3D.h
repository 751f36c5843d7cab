// One page of a tab group: a header tab with a caption on top of a framed page, built from small
// image pieces on a grid of 0.2 units. The tab is hit on its header; its content is every child
// that is not one of its frame pieces.
#pragma once

#include <array>
#include <memory>

#include "Interface3D/Composed.h"

namespace uInterface {

class Imagen3D;

class Flap3D : public Composed {
public:
    // The frame pieces, in the order they are created.
    enum Piece : int {
        FLAP_PAGE_TOP_LEFT = 0,  // "Codo_Izq"
        FLAP_PAGE_LEFT,          // "Lateral_Izq"
        FLAP_PAGE_TOP_RIGHT,     // "Codo_Dch"
        FLAP_PAGE_RIGHT,         // "Lateral_Dch"
        FLAP_HEADER_LEFT_ELBOW,  // "Codo_Izq"
        FLAP_HEADER_TOP,         // "Arriba"
        FLAP_HEADER_RIGHT_ELBOW, // "Codo_Dch"
        FLAP_HEADER_INTERIOR,    // "Interior"
        FLAP_HEADER_RIGHT,       // "Lateral_Dch"
        FLAP_HEADER_LEFT,        // "Lateral_Izq"
        FLAP_HEADER_FOOT,        // "Interior"
        FLAP_PAGE_TOP_FIRST,     // "Arriba"
        FLAP_PAGE_TOP_SECOND,    // "Arriba", only when the column is not 0
        FLAP_PAGE_INTERIOR,      // "Interior"
        FLAP_BOTTOM_LEFT,        // "Esquina_Izda.dds"
        FLAP_BOTTOM,             // "Abajo.dds"
        FLAP_BOTTOM_RIGHT,       // "Esquina_Dcha.dds"
        FLAP_PIECE_COUNT
    };

    // The grid step of the pieces.
    static constexpr float kGrid = 0.2f;

    // The caption (a text, or an image for an image tab) passes to the tab, which deletes it; it
    // leaves any parent it had. Without one the tab makes its own: the text of id 10002
    // ("FlapCaption"), or the image "RawMaterial00" for an image tab. sizeX and sizeY are the
    // page's size in grid steps; column is the grid column of the header (stored plus 1 when
    // not 0).
    Flap3D(Composed* group, const char* name, float x, float y, Imagen3D* caption, float sizeX, float sizeY, int column,
           bool imageTab);
    // The same at the plane's origin.
    Flap3D(Composed* group, const char* name, Imagen3D* caption, float sizeX, float sizeY, int column, bool imageTab);
    ~Flap3D() override;

    // ---- Component operations
    // From the header pieces: a tab is hit on its header.
    void UpdateBoundingBox() override;
    void SetPosition3D(float, float, float) override {}
    void SetDepth(float depth) override;
    // A new position 2D moves the frame and the content with the tab.
    void UpdatePosition3D() override;
    void Translate(const vector3<float>& delta) override;
    void Update() override;
    // The content (unless hidden); the frame is drawn by RenderFrame.
    void Render() override;
    void AddDepth(float d) override;
    // ---- Container operations
    int GetChildCount() const override;
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    // ---- Tab operations
    // The whole frame and caption; then the content when asked.
    virtual void RenderFrame(bool withContent);
    // The header pieces and the caption only (a tab that is not the current one).
    void RenderHeader();
    // Replaces the frame pieces with a new frame for the size (content stays).
    void SetPageSize(float sizeX, float sizeY);
    // Whether a child is content (not a frame piece). Frame pieces are the images that keep out
    // of the focus chain; the tab itself also knows its pieces (IsFramePiece), which lets read-only
    // widgets (texts, values) that keep out of the focus chain too count as its content.
    static bool IsContent(const Component* child);
    bool IsFramePiece(const Component* child) const;

    int GetColumn() const { return m_column; }
    float GetHeaderWidth() const { return m_headerWidth; }
    bool IsImageTab() const { return m_imageTab; }
    bool IsContentHidden() const { return m_contentHidden; }
    void SetContentHidden(bool on) { m_contentHidden = on; }
    Imagen3D* GetCaption() const { return m_caption.get(); }
    Imagen3D* GetPiece(Piece piece) const { return m_pieces[static_cast<std::size_t>(piece)]; }
    // The bounds of the page interior (the group's bounds build on the first tab's).
    Imagen3D* GetPageInterior() const { return GetPiece(FLAP_PAGE_INTERIOR); }

private:
    void Init(Imagen3D* caption, float sizeX, float sizeY, int column, bool imageTab);
    void RemoveFrame();
    void BuildFrame();
    float CaptionWidth() const;
    void PlaceCaption();
    bool HasFrame() const { return GetPiece(FLAP_HEADER_LEFT_ELBOW) != nullptr; }
    void RenderPiece(Piece piece);
    template <class Descend>
    Component* PickContent(const T_Ray& ray, Descend descend);
    // Moves every child by the offset from the position the frame was laid out at.
    void ShiftTo(const vector2<float>& position);

    int m_column = 0;
    bool m_contentHidden = false;
    bool m_imageTab = false;
    bool m_captionGiven = false;
    std::unique_ptr<Imagen3D> m_caption;
    float m_headerWidth = 0.0f;
    std::array<Imagen3D*, FLAP_PIECE_COUNT> m_pieces{};
    vector2<float> m_framePosition{0.0f, 0.0f};
    bool m_translating = false;
};

}  // namespace uInterface
