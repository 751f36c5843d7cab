// Recording stand-ins for the globe scene: a model host whose instances keep their transforms and
// answer boxes around their positions, a globe input with a settable mouse, ray, camera and clocks,
// and a window service that records what opens by name.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Manager/CampaignServices.h"
#include "Manager/MANUnit.h"
#include "Config/Config.h"

// Keeps models as plain records that a test can read or edit directly. Setters index the map, so
// setting something on an unknown id creates an entry for it, while getters go through `Find` and
// leave the map as it was.
class RecordingModelHost : public IMANModelHost {
public:
    struct Instance {
        std::string file;
        vector3<float> position{};
        _TQUATERNION rotation{};
        vector3<float> scale{1.0f, 1.0f, 1.0f};
        float alpha = 1.0f;
        bool visible = true;
        // Half the edge of the answered box, so the default gives a cube 0.1 wide. Tests can
        // change it per instance to make a model easier or harder to hit.
        float halfSize = 0.05f;
        std::map<std::string, vector3<float>> subObjects;  // offsets from the position
        // The skeleton's animation as last started, and its height value.
        int animationSet = -1;
        int animation = -1;
        float fps = 0.0f;
        float animationTime = -1.0f;
        float skeletonHeight = 0.0f;
    };
    std::map<int, Instance> instances;
    std::vector<std::string> loads;
    std::vector<int> draws;
    // Files listed here fail to load with -1. The attempt is still recorded in `loads`, but it
    // creates no instance and uses up no id.
    std::set<std::string> missing;
    // Also serves as the list of known animations: a pair without an entry cannot be played and
    // has 0 frames.
    std::map<std::pair<int, int>, int> animationFrames;  // (set, animation) -> frames
    // Ids count up from 100 and are not reused after a delete, so a stale id does not come to mean
    // a newer model.
    int next = 100;

    int LoadModel(const std::string& file, const std::string&, int) override {
        loads.push_back(file);
        if (missing.count(file)) return -1;
        instances[next].file = file;
        return next++;
    }
    bool HasInstance(int instance) const override { return instances.count(instance) != 0; }
    void DeleteInstance(int instance) override { instances.erase(instance); }
    void SetPosition(int i, const vector3<float>& p) override { instances[i].position = p; }
    void SetRotation(int i, const _TQUATERNION& q) override { instances[i].rotation = q; }
    _TQUATERNION GetRotation(int i) const override { return Find(i).rotation; }
    void SetScale(int i, const vector3<float>& s) override { instances[i].scale = s; }
    vector3<float> GetScale(int i) const override { return Find(i).scale; }
    vector3<float> GetWorldPosition(int i) const override { return Find(i).position; }
    T_BBox8 GetModelWorldBox(int i) const override {
        const Instance& inst = Find(i);
        T_BBox8 box;
        for (int c = 0; c < 8; ++c) {
            const float h = inst.halfSize;
            // The three low bits of `c` pick the sign on x, y and z. For c = 5 around (0, 0,
            // 12.68) with h = 0.05 the corner is (0.05, -0.05, 12.73). Rotation and scale play no
            // part, so the box stays aligned to the axes.
            box.corner[c] = inst.position + vector3<float>{(c & 1) ? h : -h, (c & 2) ? h : -h, (c & 4) ? h : -h};
        }
        return box;
    }
    bool GetSubObjectWorldPosition(int i, const std::string& name, vector3<float>& p) const override {
        const Instance& inst = Find(i);
        const auto it = inst.subObjects.find(name);
        // On a miss `p` keeps what the caller put there. On a hit the offset is added as it is,
        // without the instance's rotation or scale.
        if (it == inst.subObjects.end()) return false;
        p = inst.position + it->second;
        return true;
    }
    bool PlaySkeletonAnimation(int i, int set, int animation, float fps, float time) override {
        // Checked before the instance is touched, so a refused animation leaves the last one that
        // was started on record.
        if (!animationFrames.count({set, animation})) return false;
        Instance& inst = instances[i];
        inst.animationSet = set;
        inst.animation = animation;
        inst.fps = fps;
        inst.animationTime = time;
        return true;
    }
    int GetAnimationFrameCount(int set, int animation) const override {
        const auto it = animationFrames.find({set, animation});
        return it == animationFrames.end() ? 0 : it->second;
    }
    void SetSkeletonHeight(int i, float height) override { instances[i].skeletonHeight = height; }
    void SetAlpha(int i, float a) override { instances[i].alpha = a; }
    void SetVisible(int i, bool v) override { instances[i].visible = v; }
    // Records the call whatever the instance's `visible` flag says, so an empty list shows that
    // the caller itself held back.
    void Draw(int i, int) override { draws.push_back(i); }

private:
    const Instance& Find(int i) const {
        // Stands in for unknown ids with the default values: position zero, scale 1, visible. It
        // is static because a reference to it is returned.
        static const Instance none;
        const auto it = instances.find(i);
        return it == instances.end() ? none : it->second;
    }
};

// Answers queries from public fields that the test sets, and writes commands to `log` in call
// order. Nothing moves by itself: both clocks stand still until a test changes them.
class RecordingGlobeInput : public IMANGlobeInput {
public:
    TMANMouseState mouse;
    bool hasRay = false;
    T_Ray ray{};
    vector3<float> camera{0.0f, 0.0f, 40.0f};
    vector3<float> cursorPoint{0.0f, 0.0f, 12.68f};
    int cursorTerritory = -1;
    std::uint64_t realMs = 0;
    std::uint64_t gameMs = 0;
    float cameraValue = 35.0f;
    int battleTerritory = -1;
    int rawMaterial = -1;
    bool advisorHolds = false;
    std::vector<float> influence;
    float deviceColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<std::string> log;

    // The ray from the camera straight at a point.
    void AimAt(const vector3<float>& point) {
        hasRay = true;
        ray.origin = camera;
        // Uses the camera as it is now, so a test that moves the camera must aim again. From the
        // default camera at z = 40 to a point at z = 12.68 the difference is (0, 0, -27.32) and
        // the direction (0, 0, -1).
        vector3<float> d = point - camera;
        d.SafeNormalize();
        ray.direction = d;
    }

    TMANMouseState GetMouse() const override { return mouse; }
    bool GetMouseRay(T_Ray& out) const override {
        // Without a ray `out` is left as the caller had it, so the result has to be checked first.
        if (hasRay) out = ray;
        return hasRay;
    }
    vector3<float> GetCameraPosition() const override { return camera; }
    bool GetCursorGlobePoint(vector3<float>& p) const override {
        p = cursorPoint;
        // The cursor is reported as on the globe whatever else is set, independent of `hasRay` and
        // `cursorTerritory`.
        return true;
    }
    int GetTerritoryUnderCursor() const override { return cursorTerritory; }
    std::uint64_t GetRealTimeMs() const override { return realMs; }
    std::uint64_t GetGameClockMs() const override { return gameMs; }
    float GetRenderCameraValue() const override { return cameraValue; }
    bool IsAdvisorHoldingInput() const override { return advisorHolds; }
    int GetRawMaterialUnderCursor() const override { return rawMaterial; }
    int GetCurrentBattleTerritory() const override { return battleTerritory; }
    bool GetInfluenceMap(std::vector<float>& values) const override {
        // Overwrites the caller's vector even when there is no map; an empty `influence` then
        // clears it and returns false.
        values = influence;
        return !influence.empty();
    }
    void PlaySoundAt(int id, const vector3<float>&) override { log.push_back("sound " + std::to_string(id)); }
    void PlaySound2D(int id, float) override { log.push_back("sound2d " + std::to_string(id)); }
    void SetSelectionMark(int army, bool on) override {
        log.push_back(std::string(on ? "mark " : "unmark ") + std::to_string(army));
    }
    void RebuildPathMarkers(int army, int flag) override {
        log.push_back("path " + std::to_string(army) + " " + std::to_string(flag));
    }
    void GetDeviceColour(float (&rgba)[4]) const override {
        for (int i = 0; i < 4; ++i) rgba[i] = deviceColour[i];
    }
    void SetDeviceColour(const float (&rgba)[4]) override {
        // The colour is stored as well as logged, so code that reads it, changes it and puts it
        // back gets real values.
        for (int i = 0; i < 4; ++i) deviceColour[i] = rgba[i];
        // Logs the first component alone, cut and not rounded to four characters: 0.75 prints as
        // "0.750000" and becomes "0.75".
        log.push_back("colour " + std::to_string(rgba[0]).substr(0, 4));
    }
};

// Turns each command into one line that begins with a word for its kind, in call order, so tests
// can compare text or pick out one kind with `With`.
class RecordingWindows : public IMANCampaignWindows {
public:
    bool busy = false;
    bool activeWindow = false;
    std::vector<std::string> log;

    bool IsBusy() const override { return busy; }
    bool HasActiveWindow() const override { return activeWindow; }
    void VisualizeWindow(const std::string& name, int mode) override {
        log.push_back("window " + name + " " + std::to_string(mode));
    }
    void SetWindowArmy(const std::string& window, const std::string& element, int army) override {
        log.push_back("army " + window + "." + element + " " + std::to_string(army));
    }
    void SetWindowText(const std::string& window, const std::string& component, const std::string& text) override {
        log.push_back("text " + window + "." + component + " " + text);
    }
    void ShowAlertWindow(int id) override { log.push_back("alert " + std::to_string(id)); }
    void OnTerritorySelected(int id) override { log.push_back("territory " + std::to_string(id)); }
    void ShowDiplomacy(int a, int b) override {
        log.push_back("diplomacy " + std::to_string(a) + " " + std::to_string(b));
    }
    void ShowRawMaterialDetails(int m) override { log.push_back("material " + std::to_string(m)); }
    void QueueAdvisorMessage(int id, int priority) override {
        log.push_back("advisor " + std::to_string(id) + " " + std::to_string(priority));
    }
    void QueueAdvisorHint(int id) override { log.push_back("hint " + std::to_string(id)); }
    // The lines that start with the prefix.
    std::vector<std::string> With(const std::string& prefix) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match just at the start of the line. A prefix
        // should end with the space after its word: "a" would return army, alert and advisor lines
        // together.
        for (const auto& line : log)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
};

// Sets the three services and the campaign rules a presentation test needs; puts them back after.
class PresentationServices {
public:
    PresentationServices() {
        // Copied before the test can change any rule; the destructor takes the old values from
        // here.
        m_saved = *C_Config::GetInstancePtr();
        SetMANModelHost(&models);
        CampaignServices::SetGlobeInput(&input);
        CampaignServices::SetWindows(&windows);
    }
    ~PresentationServices() {
        // The destructor body runs before the members are destroyed, so the global pointers are
        // cleared while the objects they point to still exist.
        SetMANModelHost(nullptr);
        CampaignServices::Reset();
        CampaignServices::SetGlobeInput(nullptr);
        CampaignServices::SetWindows(nullptr);
        C_Config* config = C_Config::GetInstancePtr();
        // These two rules are the ones put back. A test that changes another field of the
        // configuration has to restore it itself.
        config->FOG_OF_WAR = m_saved.FOG_OF_WAR;
        config->PRUEBAS = m_saved.PRUEBAS;
    }
    // The registered pointers lead to members of this very object; a copy would not be registered,
    // yet its destructor would unregister the original.
    PresentationServices(const PresentationServices&) = delete;
    PresentationServices& operator=(const PresentationServices&) = delete;

    RecordingModelHost models;
    RecordingGlobeInput input;
    RecordingWindows windows;

private:
    C_Config m_saved;
};
