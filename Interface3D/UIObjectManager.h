// The shared interface quad: the flat model "plano" (origin at its top-left corner) loaded once
// and copied for every textured widget. The campaign interface and the battle interface release
// it with their own lifetime; the next request loads it again.
#pragma once

#include <memory>

class CDynamicObject;

namespace uInterface {

class CUIObjectManager {
public:
    // Created on first use (the construction loads the master quad).
    static CUIObjectManager& GetInstance();
    static CUIObjectManager* PeekInstance();
    // Deletes the instance and its master; clones already handed out stay with their widgets.
    static void Release();
    // Installs a master made elsewhere (a headless tool, a test); the instance is created for it.
    static void SetMasterQuad(std::unique_ptr<CDynamicObject> master);

    ~CUIObjectManager();
    CUIObjectManager(const CUIObjectManager&) = delete;
    CUIObjectManager& operator=(const CUIObjectManager&) = delete;

    // A copy of the master quad for the caller, or null (logged) when there is no master or the
    // copy fails.
    std::unique_ptr<CDynamicObject> CloneQuad() const;
    CDynamicObject* GetMasterQuad() const { return m_master.get(); }

private:
    explicit CUIObjectManager(bool load);
    std::unique_ptr<CDynamicObject> m_master;
};

}  // namespace uInterface
