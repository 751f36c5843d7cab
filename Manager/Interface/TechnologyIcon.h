// One technology of the science window's tree: its picture "Tech_%04d", an overlay that says
// queued, being researched or under the mouse, and the connector bars of its prerequisites. While
// the mouse is over it every technology it needs, down the whole chain, is lit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Interface3D/PulsableIcon.h"

namespace uInterface {

class CTechnologyIcon : public PulsableIcon {
public:
    enum State : int { kAvailable = 0, kQueued = 1, kResearching = 2, kOwned = 3 };
    static constexpr int kCount = 41;
    static constexpr std::int32_t kQueuedLineColour = 0x777777;
    static constexpr std::int32_t kLitLineColour = static_cast<std::int32_t>(0xFFFFFFFFu);

    CTechnologyIcon(Composed* parent, const char* name, float width, float height);
    ~CTechnologyIcon() override;

    // An owned technology stays owned; see the states above.
    virtual void SetState(int kind);
    virtual int GetTechnologyId() const { return m_technology; }
    virtual int GetState() const { return m_state; }
    // Lights (or darkens) this icon and, through the tree, every technology it needs.
    void SetHighlighted(bool on);
    bool IsHighlighted() const { return m_highlighted; }
    int GetTechnology() const { return m_technology; }

    bool HitTest(const T_Ray& ray) override;
    void Update() override;
    void Render() override;
    std::vector<std::string> GetToolTipLines() const override;
    vector3<float> GetBoundsCentre() const override;
    // Bars on the icon take a texture for the colour; lines take the colour.
    void SetLinesColour(std::int32_t colour) override;

    bool IsOverlayShown() const { return m_overlayShown; }
    // The overlay's file name ("" before any).
    const std::string& GetOverlayName() const { return m_overlayName; }
    // The file the normal look was loaded from last.
    const std::string& GetNormalTextureName() const { return m_normalName; }
    std::int32_t GetLinesColour() const { return m_linesColour; }
    // The texture the connector bars show now.
    const std::string& GetBarTextureName() const { return m_barTexture; }
    CDynamicObject* GetOverlayQuad() const { return m_overlayQuad.get(); }

    // "Tech_0000.dds" .. "Tech_0040.dds" -> 0 .. 40; any other name 0.
    static int TechnologyOfName(const std::string& name);
    static std::string NameOfTechnology(int technology);
    // The file of the bars for a line colour.
    static const char* BarTextureFor(std::int32_t colour);

private:
    void ShowOverlay(const char* file);
    void HideOverlay() { m_overlayShown = false; }
    void LoadNormal(const std::string& file);
    void HighlightPrerequisites(bool on);
    // The mouse left: flag off and the prerequisites darkened.
    void LeaveHover();
    Component* FindInTree(const std::string& name);

    static const std::map<std::string, int>& NameTable();

    int m_technology = 0;
    int m_state = kAvailable;
    bool m_highlighted = false;
    bool m_overlayShown = false;
    bool m_mouseOverShown = false;
    bool m_disabledShown = false;
    std::int32_t m_linesColour = 0;
    std::string m_overlayName;
    std::string m_normalName;
    std::string m_barTexture;
    std::unique_ptr<CDynamicObject> m_overlayQuad;
    TRefPtr<CShader> m_overlayShader;
    TRefPtr<CTexture> m_queueTexture;
    TRefPtr<CTexture> m_researchTexture;
    TRefPtr<CTexture> m_mouseOverTexture;
};

}  // namespace uInterface
