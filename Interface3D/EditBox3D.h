// A one-line text field: a row of image pieces with a text label on top and a blinking caret
// while it takes the keys. At most one box in the interface takes the keys; the toolkit keeps
// that record, so an owner never holds a pointer to a box that is gone or hidden.
#pragma once

#include <string>
#include <vector>

#include "Interface3D/Composed.h"

namespace uInterface {

class Imagen3D;
class Text3D;

class EditBox3D : public Composed {
public:
    // The text holds at most this many characters (the caret slot included).
    static constexpr std::size_t kMaxText = 499;
    // The caret changes every this many milliseconds or more.
    static constexpr int kBlinkMs = 350;

    // A given label stays its owner's; without one the box makes its own "Edit Caption" child
    // showing "0.0" (numeric) or "text".
    EditBox3D(Composed* parent, const char* name, Text3D* label, int pieceCount, bool numeric, bool editable);
    ~EditBox3D() override;

    // ---- Component operations
    void UpdateBoundingBox() override;
    // Only an editable box is hit: on any of its pieces.
    bool HitTest(const T_Ray& ray) override;
    void SetPosition2D(float x, float y) override;
    void UpdatePosition2D() override;
    // The caret blink, then the children.
    void Update() override;
    const plane3<float>& GetPlane() const override;
    // Ends a drag of the box itself; the pieces are left alone.
    void ResetInteraction() override;
    // A box in a window being hidden gives up the keys.
    void OnHidden() override;
    // ---- Container operations: the box answers for itself and shows no children.
    int GetChildCount() const override { return 0; }
    Component* GetComponentAt(const InterfaceInputEvent& event) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;

    // ---- Edit box operations
    // Bounded copy; the label shows it.
    void SetText(const char* text);
    const std::string& GetText() const { return m_text; }
    // The text read as a decimal number; 0 for a text that is not one.
    double GetValue() const;
    // Setting appends the caret slot, clearing removes it; setting or clearing twice does nothing
    // more. Focusing a box takes the keys from the box that had them.
    void SetFocus(bool on);
    bool IsFocused() const { return m_focused; }
    bool IsCaretShown() const { return m_caretShown; }
    // Nothing without a label; else the label takes the face and size and is built again.
    void SetLabelFont(int fontSize, const std::string& face);
    // The left piece's world width times the pieces in the row.
    float GetTotalWidth();
    bool IsNumeric() const { return m_numeric; }
    bool IsEditable() const { return m_editable; }
    Text3D* GetLabel() const { return m_label; }
    int GetPieceCount() const { return m_pieceCount; }
    // Left end, centre pieces, right end.
    const std::vector<Imagen3D*>& GetPieces() const { return m_pieces; }

    // ---- The focus record
    // The box that takes the keys, or null.
    static EditBox3D* GetFocusedEditBox();
    // The focused box, when it is the component or lies under it, gives up the keys; owners call
    // it before they remove, hide or close a component.
    static void ClearFocusWithin(const Component* subtree);
    // Whoever has the keys gives them up.
    static void ClearFocusedEditBox();

    // ---- The names the campaign interface uses
    bool HasKeyboardFocus() const { return IsFocused(); }

protected:
    // Puts the pieces and the label at the box's position 2D.
    void PlaceBox(float x, float y);

    std::vector<Imagen3D*> m_pieces;  // children too
    int m_pieceCount = 0;
    bool m_focused = false;
    bool m_caretShown = false;
    bool m_numeric = false;
    std::string m_text = " ";
    Text3D* m_label = nullptr;
    bool m_ownsLabel = false;
    int m_lastBlink = 0;
    bool m_editable = false;

private:
    void BuildPieces();
    void ShowText();
    Imagen3D* Anchor() const;
};

}  // namespace uInterface
