// A button assembled from a row of icon pieces (left cap, centre pieces, right cap) with a text
// label across them. The row is as long as the label needs; the button is picked as one piece and
// lights every piece while the mouse is over it.
#pragma once

#include <memory>
#include <vector>

#include "Interface3D/Composed.h"

namespace uInterface {

class PulsableIcon;
class Text3D;

class Button2D : public Composed {
public:
    // Takes the label; without one the button shows "Prueba".
    Button2D(Composed* parent, const char* name, Text3D* label = nullptr);
    ~Button2D() override;

    // ---- Component operations
    void UpdateBoundingBox() override;
    // Lights the row on a hit and darkens it on a miss.
    bool HitTest(const T_Ray& ray) override;
    // The point given is the centre of the row.
    void SetPosition2D(float x, float y) override;
    void SetProjectedPosition2D(float x, float y) override;
    void SetDepth(float depth) override;
    void UpdatePosition3D() override;
    void UpdatePosition2D() override;
    void Update() override;
    void Render() override;
    const plane3<float>& GetPlane() const override;
    // ---- Container operations: the button answers for itself, never for a piece.
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    // ---- Button operations
    // Replaces the label (the old one is deleted) and builds the row again for its width.
    void SetLabel(Text3D* label);
    // Passes the flag to every piece and notifies a change; nothing when it is unchanged.
    void SetHighlighted(bool on);
    bool IsHighlighted() const { return m_highlighted; }
    Text3D* GetLabel() const { return m_label.get(); }
    int GetCentreCount() const { return m_centreCount; }
    // Left cap, centre pieces, right cap.
    const std::vector<PulsableIcon*>& GetPieces() const { return m_pieces; }
    // The centre pieces a label of that width needs.
    static int CentreCountFor(float textWidth);

    // ---- The names the campaign interface uses
    // A new label with the caption's text, in the look of the default label.
    void SetCaption(const char* text);

private:
    void BuildPieces();
    void DeletePieces();
    void CentreLabel();

    std::vector<PulsableIcon*> m_pieces;  // children too
    std::unique_ptr<Text3D> m_label;      // not a child
    int m_centreCount = 0;
    bool m_highlighted = false;
};

}  // namespace uInterface
