// The soldier carried by a transport aircraft who jumps and lands under a parachute, then fights
// as infantry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Comun/Quaternion.h"
#include "Comun/Spline.h"
#include "Rts/InfantryUnit.h"
#include "Rts/PathFinder.h"

class CDynamicObject;
namespace korvex {
class ISceneManager;
}

class C_RTSParatrooperUnit : public C_RTSInfantryUnit {
public:
    static constexpr int kStateAboard = UNIT_STATE_CARRIED;  // 19: aboard and jumping
    static constexpr int kStateDescending = 20;
    static constexpr int kStateKilledAboard = 3;
    static constexpr int kJumpAnimation = 243;      // ANI_SPECIAL_JUMP_FROM_PLANE
    static constexpr int kFallingAnimation = 240;   // ANI_SPECIAL_FALLING_ON_PARACHUTE
    static constexpr int kLandingAnimation = 241;   // ANI_SPECIAL_LANDING_ON_GROUND_WITH_PARACHUTE
    static constexpr float kJumpOpensAtFrame = 20.0f;
    static constexpr float kJumpPlaybackSpeed = 15.0f;  // frames a second
    static constexpr float kDescentSpeed = 10.0f;
    static constexpr float kMinDescentSpeed = 0.5f;
    static constexpr float kDescentBraking = 40.0f;  // per second, once near the ground
    static constexpr int kLandingTries = 100;
    static constexpr int kLandingSpread = 10;
    static constexpr const char* kParachuteModel = "RTS\\Models\\MorphObjects\\parachute.E3D";
    static constexpr const char* kParachuteTextures = "RTS\\Textures\\Misc\\Morphs\\";
    static constexpr const char* kParachuteHook = "(MORPHDUMMY)ParachuteHook";
    static constexpr int kParachuteTexturePack = 12;
    static constexpr int kParachuteModelPack = 6;

    C_RTSParatrooperUnit();
    ~C_RTSParatrooperUnit() override;
    const char* GetClassName() const override { return "C_RTSParatrooperUnit"; }
    IDescriptorBase* GetClassDescription() const override;

    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    bool Release() override;
    bool Destroy(bool fromDamage) override;
    void Control(std::uint32_t elapsedMs) override;

    // ---- What the transport calls
    // Off the map only the held drop position takes the door's place.
    void PlaceAtDoor(const vector3<float>& position, const _TQUATERNION& rotation);
    void Jump();
    // A passable landing cell near the target; true when one was found (else a nearby cell on the
    // map stands, to be replaced during the descent).
    bool ChooseLandingCell(const vector3<float>& target);
    void DieInAircraft();

    // The landing search around c: up to 100 draws widening by a cell every second try, from ±10 to
    // ±59; then the nearest passable cell, then the last draw kept on the map. tried (when given)
    // receives every cell the draws tested.
    using CellTest = std::function<bool(int x, int z)>;
    using NearestCell = std::function<bool(T_MpPto centre, T_MpPto* out)>;
    static bool SearchLandingCell(T_MpPto centre, CRandomizer& random, const CellTest& passable,
                                  const NearestCell& nearest, int sizeX, int sizeZ, T_MpPto* out,
                                  std::vector<T_MpPto>* tried = nullptr);

    // ---- Queries
    T_MpPto GetLandingCell() const { return landingCell; }
    void SetLandingCell(T_MpPto cell) { landingCell = cell; }
    float GetDescentSpeed() const { return descentSpeed; }
    float GetRouteDistance() const { return routeDistance; }
    const ArcLengthSpline<3>& GetDescentRoute() const { return descentRoute; }
    const vector3<float>& GetHeldDropPosition() const { return heldDropPosition; }
    CDynamicObject* GetParachute() const { return parachute.get(); }
    CDynamicObject* GetParachuteHook() const { return parachuteHook; }
    float GetParachuteOpacity() const { return parachuteOpacity; }
    int GetDescentAnimation() const { return descentAnimation; }

private:
    friend class CClassDescriptor<C_RTSParatrooperUnit>;
    void ControlParachute(float seconds);
    void ControlDescent(float seconds);
    // Loads and shows the parachute once; the descent runs without one when the model is missing.
    void OpenParachute();
    void ReleaseParachute();
    void BuildDescentRoute();
    void BuildShortRoute();
    void Land();
    bool PlayDescentAnimation(int id, std::int32_t blendMs);
    bool BodyAnimationEnded() const;
    bool BodyPassedFrame(float frame) const;
    bool IsLandingCellPassable() const;
    vector3<float> LandingPoint() const;
    float BodyBottom() const;

    // Fields; a snapshot carries the route distance and the landing cell.
    float routeDistance = 0.0f;
    ArcLengthSpline<3> descentRoute;
    T_MpPto landingCell{0, 0};
    std::unique_ptr<CDynamicObject> parachute;
    CDynamicObject* parachuteHook = nullptr;
    korvex::ISceneManager* parachuteScene = nullptr;
    float descentSpeed = kDescentSpeed;
    vector3<float> heldDropPosition{};

    // The animation the descent asked for last (the figure may be missing headless).
    int descentAnimation = -1;
    std::uint32_t jumpTime = 0;
    float parachuteOpacity = 0.0f;
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSParatrooperUnit);
