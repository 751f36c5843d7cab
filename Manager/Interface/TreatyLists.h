// The external affairs ministry's two lists for the picked nation: the treaties between the player
// and that nation (with every playable nation when the player picks himself), and one card per
// non-playable nation still holding territories. Rows are built at their final place by their
// constructors; a treaty row keeps a copy of its treaty, a card only the nation ids.
#pragma once

#include <vector>

#include "Manager/Interface/CampaignCardWidgets.h"
#include "Manager/Interface/FactionLists.h"
#include "Manager/MANFaction.h"

namespace uInterface {

class FillQuad;
class PulsableIcon;
class Text3D;

// The treaties of the pair (a, b) in the order the list shows them: a's items in force towards b,
// b's standing agreements towards a, a's history with b, then the cessions and agreements of b's
// history with a. Each source is a sorted copy (in force, then cancelled, then the rest, stable):
// the factions' own lists are never reordered by a display.
std::vector<TTreaty> TreatiesOfPair(const CMANFaction* a, int aNation, const CMANFaction* b, int bNation);
// The text id of a treaty kind's name.
int TreatyKindTextId(int kind);

class CExternalAgreementComponent : public CFactionListRow {
public:
    CExternalAgreementComponent(Composed* parent, const char* name, int firstPortraitNation, int secondPortraitNation,
                                const TTreaty& treaty, float x, float y, float value);
    // Makes the children; the constructor runs it once.
    virtual void Build();
    const TTreaty& GetTreaty() const { return m_treaty; }
    Text3D* GetTreatyText() const { return m_text; }
    Text3D* GetKindText() const { return m_kind; }
    Text3D* GetDurationText() const { return m_duration; }
    Text3D* GetValueText() const { return m_value; }
    Text3D* GetStateText() const { return m_state; }
    int GetFirstPortraitNation() const { return m_firstNation; }
    int GetSecondPortraitNation() const { return m_secondNation; }
    // Placed 0.2 left of the row.
    void SetBandParity(int parity);
    void ForgetComponent(Component* component) override;

private:
    TTreaty m_treaty;
    int m_firstNation;
    int m_secondNation;
    float m_listValue;
    Text3D* m_text = nullptr;
    Text3D* m_kind = nullptr;
    Text3D* m_duration = nullptr;
    Text3D* m_value = nullptr;
    Text3D* m_state = nullptr;
};

class CExternalAgreementList : public CCampaignList {
public:
    using CCampaignList::CCampaignList;
    using CCampaignList::Fill;
    ~CExternalAgreementList() override;
    // The treaties of the pair, or of a with each other playable nation when a equals b.
    void Fill(int a, int b);
    // first row's height x (rows + 1) x 2.5; 0 without rows.
    float GetListHeight() const;
    const std::vector<CExternalAgreementComponent*>& GetRows() const { return m_rows; }
    void ForgetComponent(Component* component) override;
    void Render() override;

private:
    void DropRows();
    std::vector<CExternalAgreementComponent*> m_rows;
    FillQuad* m_background = nullptr;
};

class CExternalNeutralNationsComponent : public CFactionListRow {
public:
    static constexpr float kCardHeight = 2.1f;

    CExternalNeutralNationsComponent(Composed* parent, const char* name, int nation, int pickedNation, float x, float y,
                                     float value);
    virtual void Build();
    int GetNation() const { return m_nation; }
    int GetPickedNation() const { return m_picked; }
    PulsableIcon* GetFlag() const { return m_flag; }
    Text3D* GetNameText() const { return m_name; }
    Text3D* GetConfidenceText() const { return m_confidence; }
    Text3D* GetAffinityText() const { return m_affinity; }
    float GetHeight() const override { return kCardHeight; }
    // Only the flag reacts.
    bool HitTest(const T_Ray& ray) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    void ForgetComponent(Component* component) override;
    // A left press on the flag opens the negotiation with the card's nation.
    void OnClick(Component* component);

private:
    int m_nation;
    int m_picked;
    PulsableIcon* m_flag = nullptr;
    Text3D* m_name = nullptr;
    Text3D* m_confidence = nullptr;
    Text3D* m_affinity = nullptr;
};

class CExternalNeutralNationsList : public CCampaignList {
public:
    static constexpr float kCardGap = 0.05f;
    using CCampaignList::CCampaignList;
    using CCampaignList::Fill;
    ~CExternalNeutralNationsList() override;
    void Fill(int pickedNation);
    // first card's height x (cards + 1); 0 without cards.
    float GetListHeight() const;
    const std::vector<CExternalNeutralNationsComponent*>& GetRows() const { return m_rows; }
    bool HitTest(const T_Ray& ray) override;
    Component* GetComponentAtRay(const T_Ray& ray) override;
    void ForgetComponent(Component* component) override;
    void Render() override;

private:
    void DropRows();
    std::vector<CExternalNeutralNationsComponent*> m_rows;
};

}  // namespace uInterface
