// The internal-affairs ministry's list of the player's territories: per territory its name, the
// owner's affinity in percent and, at zero or below, the revolt icon, on alternating bands.
#pragma once

#include <vector>

#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Manager/Interface/CampaignCardWidgets.h"

namespace uInterface {

class FillQuad;

// One row: the band, the two lines and the revolt icon.
class CInternalAffairComponent : public Composed {
public:
    static constexpr float kRowHeight = 0.5f;
    static constexpr std::uint32_t kNegativeColour = 0xff0000c8u;
    static constexpr std::uint32_t kColour = 0xff000000u;

    CInternalAffairComponent(Composed* parent, const char* name, int territoryId, float x, float y, float scale);
    // The light or the dark band, sized to the row.
    void SetBand(bool light);
    float GetHeight() const override { return kRowHeight; }

    int GetTerritoryId() const { return m_territoryId; }
    Imagen3D* GetBand() const { return m_band; }
    Text3D* GetNameLine() const { return m_name; }
    Text3D* GetAffinityLine() const { return m_affinity; }
    Imagen3D* GetRevoltIcon() const { return m_revolt; }

private:
    int m_territoryId = -1;
    Imagen3D* m_band = nullptr;
    Text3D* m_name = nullptr;
    Text3D* m_affinity = nullptr;
    Imagen3D* m_revolt = nullptr;
    float m_scale = 1.0f;
};

class CInternalAffairsList : public CCampaignList {
public:
    CInternalAffairsList(Composed* parent, const char* name, float scale);
    ~CInternalAffairsList() override;

    // The rows anew from the player's territories, in the faction's order.
    void Fill() override;
    // (row height + 0.05) x rows - 0.05; 0 without rows.
    virtual float GetListHeight() const;
    const std::vector<CInternalAffairComponent*>& GetRows() const { return m_rows; }
    FillQuad* GetBackground() const { return m_background; }
    void ForgetComponent(Component* component) override;

private:
    void DropRows();

    std::vector<CInternalAffairComponent*> m_rows;
    FillQuad* m_background = nullptr;
};

}  // namespace uInterface
