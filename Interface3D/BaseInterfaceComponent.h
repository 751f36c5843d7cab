// A screen-interface panel of a game interface: set up on a parent scene object, stepped, given
// the input and drawn once per frame, and released. The campaign's info panel, date panel and
// minimap derive from it; so will the battle interface's panels.
#pragma once

class CDynamicObject;

class ZRBaseInterfaceComponent {
public:
    virtual ~ZRBaseInterfaceComponent() = default;
    virtual bool Init(CDynamicObject* parent) = 0;
    virtual void Release() = 0;
    virtual void Update() = 0;
    virtual void ProcessInput() {}
    virtual void Render() = 0;
};
