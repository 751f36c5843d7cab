// A tree of the forest as a scene object: battle code places, moves, culls and ray-tests it like
// any other object, while the forest draws it. A master carries the model name and scale; a copy
// of a master adds an instance to the forest through the tree manager and moves it along. The
// forest works with z reversed: the instance stands at (x, y, -z) of the object's game position.
#pragma once

#include <memory>
#include <string>

#include "Engine/Scene/DynamicObject.h"
#include "Engine/Terrain/SpeedTreeManager.h"

class CTreeInstance;

class CSTDynamicObject : public CDynamicObject {
public:
    static constexpr int kObjectType = 100;
    // The scale every tree model is drawn at.
    static constexpr float kTreeScale = 0.3f;

    CSTDynamicObject();
    // Takes the instance out of the forest.
    ~CSTDynamicObject() override;

    // Makes the factory build this class for code 100 (once at start-up; repeating is harmless).
    static void RegisterClass();

    int GetObjectType() const override { return kObjectType; }
    // Bounds updated; listed when the camera sees them. No children to visit.
    void Cull(T_CullList& list) override;
    // The same test on the node's own box.
    void CullByNodeBounds(T_CullList& list);
    // The forest draws trees: the object passes draw and queue nothing.
    void QueueForRender(T_RenderList& /*list*/) override {}
    void RenderShadowVolume(const C_Camera* /*camera*/, std::vector<CShadowVolume*>* /*list*/) override {}
    bool Render(int /*argument*/, bool /*translucent*/) override { return true; }
    bool RenderShadow(int /*argument*/) override { return true; }
    bool RenderAgain(int argument, bool translucent) override { return Render(argument, translucent); }
    // From the instance's model box times the scale, at the game position.
    void UpdateBounds() override;
    // A copy of a tree master gets a forest instance (random rotation, the master's scale, the
    // current environment set's wind); false for a master of another class or when the forest
    // has no such model.
    bool CopyFrom(const CDynamicObject& master, CDynamicObject* parent) override;
    // Only with the ray test enabled: the ray against the box.
    bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* hitPoint, vector3<float>* hitNormal,
                      std::uint16_t* attribute, std::uint32_t flags) override;
    // Moves the instance to (x, y, -z); nothing without an instance with a model.
    void SetPosition(const vector3<float>& position) override;

    // A master: keeps the model path and takes the tree scale. False for an empty path.
    virtual bool SetTreeModel(const char* modelPath, const char* textureFolder, float value);

    CTreeInstance* GetTreeInstance() const;
    bool IsInstanceCulled() const;
    const SpeedTreeHandle& GetHandle() const { return *m_handle; }
    float GetTreeScale() const { return m_scale; }
    const std::string& GetModelName() const { return m_modelName; }
    const std::string& GetTextureFolder() const { return m_textureFolder; }
    void EnableRayTest(bool on) { m_rayTest = on; }
    bool IsRayTestEnabled() const { return m_rayTest; }

private:
    std::unique_ptr<SpeedTreeHandle> m_handle;
    float m_scale = 1.0f;
    std::string m_modelName;
    std::string m_textureFolder;
    bool m_rayTest = false;
};
