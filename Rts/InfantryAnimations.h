// Infantry animation data: the per-animation records read from "Tables\AnimationsData.xml", the
// choice of a model's own clip for an animation, the switch of a figure to a new animation, and
// the unit model categories with their infantry model profiles. Read-only once loaded.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Comun/XMLParser.h"
#include "Rts/AnimationNames.h"
#include "Services/Singleton.h"

class CSkeleton;

struct T_AnimationData {
    std::int32_t group = -1;     // GANI id
    std::int32_t groupPos = -1;  // INFANTRY_PS id the soldier is in while and after it plays
    bool movAni = true;          // the clip moves the soldier
    bool cycle = false;          // the clip loops
    std::int32_t nextAni = -1;   // what follows when it ends
};

// Every animated figure keeps one.
struct T_AnimationState {
    std::int32_t current = -1;  // generic id (family base removed)
    std::int32_t startTime = 0;
    std::int32_t group = -1;
    std::int32_t groupStartTime = 0;
    std::int32_t timeContext = 0;  // 0 battle unit, 4 campaign figure
};

struct T_InfantryModelProfile {
    std::int32_t kind = 0;
    std::int32_t weaponModel = 0;      // 10..15, 0 for none
    std::int32_t animationFamily = 0;  // family base of the clips
};

constexpr int kUnitCategoryCount = 12;
// The world numbers up to a hundred models a nation, its soldiers among them.
constexpr int kInfantryProfilesPerCategory = 100;

// What ChangeAnimation needs of a figure's skeleton; the battle and campaign figures wrap their
// CSkeleton, tests give a stand-in.
class IAnimatedSkeleton {
public:
    virtual ~IAnimatedSkeleton() = default;
    virtual bool HasAnimation(std::int32_t animation) const = 0;
    virtual bool PlayAnimation(std::int32_t animation, std::int32_t blendMs, float fps) = 0;
    virtual void SetMovementAnimation(bool on) = 0;
};

class CSkeletonAnimationTarget final : public IAnimatedSkeleton {
public:
    explicit CSkeletonAnimationTarget(CSkeleton& skeleton) : m_skeleton(skeleton) {}
    bool HasAnimation(std::int32_t animation) const override;
    bool PlayAnimation(std::int32_t animation, std::int32_t blendMs, float fps) override;
    void SetMovementAnimation(bool on) override;

private:
    CSkeleton& m_skeleton;
};

class CZRInfantry : public CXMLParser, public ISingletonStatic<CZRInfantry> {
public:
    static constexpr const char* kFileName = "Tables\\AnimationsData.xml";

    CZRInfantry();

    // Resets every record and reads the data file (the start-up calls it once the packs are
    // mounted). False, records at their defaults and a warning logged, when the file is missing or
    // malformed.
    bool Load();
    // The same, from bytes in memory (nameForErrors for the log).
    bool LoadFromBuffer(const char* data, std::size_t size, const char* nameForErrors);
    bool IsLoaded() const { return m_loaded; }

    void FillAnimationNames();
    void FillAnimationGroupNames();
    void FillPostureNames();

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

    static int StripFamilyBase(int id);
    int ChooseAnimationVariant(int id, const IAnimatedSkeleton& skeleton, const T_InfantryModelProfile& profile) const;
    bool ChangeAnimation(int id, std::int32_t blendMs, float fps, IAnimatedSkeleton& skeleton, T_AnimationState& state,
                         const T_InfantryModelProfile& profile) const;
    bool ChangeAnimation(int id, std::int32_t blendMs, float fps, CSkeleton& skeleton, T_AnimationState& state,
                         const T_InfantryModelProfile& profile) const;
    // -1 for an id outside the table.
    int GetAnimationGroup(int id) const;

    // The record of an id; the default record for an id outside 0..9999.
    static const T_AnimationData& GetAnimationData(int id);
    // -1 for an unknown name.
    int GetAnimationId(const std::string& name) const;
    const std::map<std::string, int>& GetAnimationNames() const { return m_animationNames; }

private:
    static int Lookup(const std::map<std::string, int>& names, const char* text);
    void ResetRecords();

    std::map<std::string, int> m_animationNames;
    std::map<std::string, int> m_groupNames;
    std::map<std::string, int> m_postureNames;
    bool m_loaded = false;
};

// Holds no data; its value operation belongs to the unit value formulas.
class CZRBaseUnit : public ISingletonStatic<CZRBaseUnit> {};

// The category of a unit model number (0..999) and its index there. Below 700 the category is
// the nation of the model's unit record; -1 when there is no such record.
int GetUnitCategory(int modelNumber);
int GetIndexInCategory(int modelNumber);
// The profile of a category and index; the empty profile outside 0..11 x 0..13.
const T_InfantryModelProfile& GetInfantryModelProfile(int category, int index);
// The profile of a unit model number.
const T_InfantryModelProfile& GetInfantryModelProfileOfModel(int modelNumber);
