// The asset viewers (VISOR 1..5). Least body until the viewers land: the kind and the steps the
// application control runs.
#pragma once

class CViewerManager {
public:
    static CViewerManager* GetInstancePtr();

    void Init(int kind);
    void OnKeyboard() { ++m_keyboardSteps; }
    void OnMouse() { ++m_mouseSteps; }
    void Control() { ++m_controls; }
    // The animation viewer's head and prop attachment (kind 2 only).
    void AttachHeadAndProp() { ++m_attachments; }
    void Release();
    // The model's bounding boxes and anchor crosses, drawn by the frame render while their flags
    // are set.
    bool GetBoundsFlag() const { return m_boundsFlag; }
    bool GetAnchorsFlag() const { return m_anchorsFlag; }
    void SetBoundsFlag(bool on) { m_boundsFlag = on; }
    void SetAnchorsFlag(bool on) { m_anchorsFlag = on; }
    void DrawBounds() { ++m_boundsDraws; }
    void DrawAnchors() { ++m_anchorsDraws; }
    int GetBoundsDrawCount() const { return m_boundsDraws; }
    int GetAnchorsDrawCount() const { return m_anchorsDraws; }

    int GetKind() const { return m_kind; }
    bool IsRunning() const { return m_running; }
    int GetKeyboardCount() const { return m_keyboardSteps; }
    int GetMouseCount() const { return m_mouseSteps; }
    int GetControlCount() const { return m_controls; }
    int GetAttachCount() const { return m_attachments; }

private:
    int m_kind = 0;
    bool m_running = false;
    int m_keyboardSteps = 0;
    int m_mouseSteps = 0;
    int m_controls = 0;
    int m_attachments = 0;
    bool m_boundsFlag = false;
    bool m_anchorsFlag = false;
    int m_boundsDraws = 0;
    int m_anchorsDraws = 0;
};
