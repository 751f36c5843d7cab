// The turning 3D model of the detail windows: one unit (with its skeleton, a walk on the spot and
// the props it carries), building or raw material, drawn slowly turning into a 512 x 512 render
// target that the windows show as a picture. Its own orbit camera and light 1 of the scene light
// it; the scene's camera stack, render target and light are as they were when a render returns.
// The windows choose the element with SetUnit / SetBuilding / SetRawMaterial when they fill, put
// GetTexture() into their "Rotating*" image, and call Render once per interface frame; Release
// drops everything (the campaign's end, the army window's unit list). Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/Texture.h"

class C_Camera;

// What the viewer shows.
enum class EViewerElement { None, Unit, Building, RawMaterial };

// The orbit of one render: the eye, the point looked at, the radius and the angle.
struct T_ViewerOrbit {
    vector3<float> eye;
    vector3<float> target;
    float radius = 0.0f;
    float height = 0.0f;
    float angle = 0.0f;
};

class ZRUnitsViewer {
public:
    static constexpr int kSide = 512;
    static constexpr int kTargetFormat = 21;  // 32-bit ARGB
    static constexpr const char* kTargetName = "m_pUnitViewerTexture_RT";
    static constexpr int kPropSlots = 7;
    static constexpr int kWalkAnimation = 50;
    static constexpr int kRunAnimation = 51;
    static constexpr float kWalkRate = 25.0f;
    static constexpr float kRunRate = 12.5f;
    static constexpr int kBuildingNumberBase = 250;
    // The campaign clock's context the animation times belong to.
    static constexpr int kClockContext = 4;
    // The light slot the viewer lights with.
    static constexpr int kLightSlot = 1;
    static constexpr std::uint32_t kShadowClear = 0x00FFFF00u;
    static constexpr std::uint32_t kColourClear = 0x00000000u;
    // Unit types the viewer treats apart.
    static constexpr int kTypeGeneral = 11;
    static constexpr int kTypeSpy = 38;
    static constexpr int kTypeVorodan = 39;
    static constexpr int kGeneralWithoutProp = 951;

    ZRUnitsViewer();
    virtual ~ZRUnitsViewer();
    ZRUnitsViewer(const ZRUnitsViewer&) = delete;
    ZRUnitsViewer& operator=(const ZRUnitsViewer&) = delete;
    virtual void Reserved() {}

    // Made on first use.
    static ZRUnitsViewer* GetInstance();
    // Releases and deletes the viewer (program exit, tests).
    static void DestroyInstance();
    static bool IsCreated();

    // A unit by its model number, the nation of its army or faction, whether its class is
    // infantry and its type code. The same number already shown as a unit loads nothing.
    void SetUnit(int unitNumber, int nation, bool infantry, int unitType);
    // A building by its number (the building window passes kind + 250).
    void SetBuilding(int buildingNumber);
    void SetRawMaterial(int rawMaterial);
    // Draws the element into the target; the rectangle is not used, the time is the campaign
    // clock in milliseconds.
    void Render(const std::int32_t rectangle[4], std::uint32_t timeMs);
    // The render target with a reference added; null before the first load.
    TRefPtr<CTexture> GetTexture() const { return m_target; }
    // Deletes the model and its props and drops the target; the next render draws nothing.
    void Release();

    // ---- State (windows and tests)
    EViewerElement GetElement() const { return m_element; }
    int GetModelInstance() const { return m_model; }
    int GetElementNumber() const { return m_number; }
    int GetNation() const { return m_nation; }
    int GetUnitType() const { return m_unitType; }
    bool IsFirstFrame() const { return m_firstFrame; }
    int GetPropSlot(int slot) const { return slot >= 0 && slot < kPropSlots ? m_props[std::size_t(slot)] : -1; }
    bool HasSkeleton() const;
    // The animation started at the last unit load (-1 none) and its rate.
    int GetAnimation() const { return m_animation; }
    float GetAnimationRate() const { return m_animationRate; }
    int GetAnimationStart() const { return m_animationStart; }
    // Renders since the last load that drew the model (not the first-frame clear).
    int GetDrawnFrames() const { return m_drawnFrames; }

    // ---- The parts of a render, apart from the device
    // The model file of a unit: nation x 100 for infantry crews of types 12..14, else the number.
    static int UnitFileNumber(int unitNumber, int nation, bool infantry, int unitType);
    // The orbit for the element at the time from the model's box (high x y z, low x y z).
    static T_ViewerOrbit Orbit(EViewerElement element, bool skeleton, int unitType, const float box[6],
                               std::uint32_t timeMs);
    // The light's direction for an orbit: 40 degrees ahead of the eye, shining at the model.
    static vector3<float> LightDirection(const T_ViewerOrbit& orbit);
    // The shadow camera over the box of half size s about (0, h, 0) seen along the light:
    // position, target, width (= height), far plane.
    struct T_ShadowView {
        vector3<float> position;
        vector3<float> target;
        float size = 0.0f;
        float zFar = 0.0f;
        bool valid = false;
    };
    static T_ShadowView ShadowView(const vector3<float>& light, float height, float halfSize);
    // The half size of the shadow box of the element.
    float ShadowHalfSize() const;

private:
    void LoadUnitModel(bool infantry);
    void LoadStaticModel(const char* path, const char* textureFolder);
    // A building or raw material: its model file is pathFormat with the number.
    void SetStatic(EViewerElement element, int number, const char* pathFormat, const char* textureFolder);
    void LoadProps();
    int LoadPropModel(int category, int number) const;
    void AttachPropsToBones();
    void CreateTarget();
    // Draws the model (and its props) in the pass; nothing during the first frame.
    void DrawModel(int pass);
    bool ModelBox(float box[6]) const;
    void ClearShadowMap();

    int m_model = -1;
    int m_number = -1;
    int m_nation = -1;
    int m_unitType = -1;
    TRefPtr<CTexture> m_target;
    bool m_firstFrame = true;
    EViewerElement m_element = EViewerElement::None;
    std::array<int, kPropSlots> m_props{-1, -1, -1, -1, -1, -1, -1};
    int m_animation = -1;
    int m_animationStart = 0;
    int m_group = -1;
    int m_groupStart = 0;
    int m_clockContext = kClockContext;
    float m_animationRate = 0.0f;
    int m_handItem = 0;
    int m_drawnFrames = 0;
};
