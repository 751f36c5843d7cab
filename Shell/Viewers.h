// The viewer kinds the viewer manager creates.
#pragma once

#include <memory>
#include <vector>

#include "Shell/ViewerManager.h"

namespace korvex {
class ISceneManager;
}
struct T_ViewerUnit;

// The light direction of a viewer light angle: (cos a, -1, sin a) normalised.
vector3<float> ViewerLightDirection(float angle);
// Makes the direction the global light direction and the sun of the scene's two light slots.
void ApplyViewerLight(korvex::ISceneManager* scene, float angle);

// One class serves three kinds: m_kind 2 switches on the skeleton and animation steps, and the
// others use only the stepping and the alternative model. It owns the models, while m_body and the
// base's m_shown only point at them.
class CUnitViewer : public CViewerBase {
public:
    // Kind 1 (vehicles and aircraft), 2 (animated) or 5 (objects).
    CUnitViewer(CViewerManager& manager, int kind);
    ~CUnitViewer() override;
    void SetUp() override;
    void OnKeyboard(float frameSeconds) override;
    void AttachHeadAndProp() override;
    void DrawBounds() override;
    void Release() override;
    int GetCurrentId() const override { return m_id; }
    int GetAnimationId() const override { return m_kind == 2 ? m_animation : -1; }
    CDynamicObject* GetAnchorModel() const override;
    bool ColoursNodeNames() const override { return true; }
    bool IsAlternativeShown() const { return m_alternative; }
    bool IsAnimationPositionOn() const { return m_animationPosition; }
    CSkeleton* GetBody() const { return m_body; }

protected:
    // Whether the alternative key is read at all.
    bool m_alternativeKey = true;

private:
    struct Unit {
        // Points into the viewer table, which must outlive this slot.
        const T_ViewerUnit* entry = nullptr;
        // Null makes stepping skip this id, whatever the other fields hold.
        std::unique_ptr<CDynamicObject> main;
        std::unique_ptr<CDynamicObject> alt;
    };
    bool HasModel(int id) const;
    void ShowCurrent(bool fresh);

    // Indexed by unit id and always full length; most slots may be empty.
    std::vector<Unit> m_units;
    int m_id = 0;
    bool m_alternative = false;
    // Whether root motion may move the body; kept while stepping between figures.
    bool m_animationPosition = false;
    int m_animation = 0;
    // The current main model as a skeleton, owned by m_units. Stays null for kinds 1 and 5.
    CSkeleton* m_body = nullptr;
};

// The unit table, one model each, without the alternative models.
class CObjectViewer : public CUnitViewer {
public:
    // Set in the body because an initialiser list cannot name a member of the base class.
    explicit CObjectViewer(CViewerManager& manager) : CUnitViewer(manager, 5) { m_alternativeKey = false; }
};

// Steps over buildings with one pair of keys and over the states of the current one with the
// other. State 0 is the model a building must have; the other two are optional.
class CBuildingViewer : public CViewerBase {
public:
    explicit CBuildingViewer(CViewerManager& manager);
    ~CBuildingViewer() override;
    void SetUp() override;
    void OnKeyboard(float frameSeconds) override;
    void DrawBounds() override;
    void Release() override;
    int GetCurrentId() const override { return m_id; }
    int GetState() const { return m_state; }

private:
    struct Building {
        std::unique_ptr<CDynamicObject> states[3];
    };
    bool HasModel(int id, int state) const;

    // Indexed by building id, with a fixed number of slots.
    std::vector<Building> m_buildings;
    int m_id = 0;
    int m_state = 0;
};

// Steps by position in the table, so elements may share a type and still be shown one by one.
class CScenarioElementViewer : public CViewerBase {
public:
    explicit CScenarioElementViewer(CViewerManager& manager);
    ~CScenarioElementViewer() override;
    void SetUp() override;
    void OnKeyboard(float frameSeconds) override;
    void DrawBounds() override;
    void Release() override;
    int GetCurrentId() const override;
    int GetIndex() const { return m_index; }

private:
    struct Element {
        int type = -1;
        std::unique_ptr<CDynamicObject> model;
    };
    bool HasModel(int index) const;

    // In table order and only as long as what was loaded, so an index needs HasModel before use.
    std::vector<Element> m_elements;
    int m_index = 0;
};
