// A small container of named scene objects, newest first. The keeper deletes what it holds only
// when told to (DeleteAll, Delete, its destructor); Remove and Clear leave the objects alive.
#pragma once

#include <cstdint>

class CBaseObject;

class C_ObjectKeeper {
public:
    struct Node {
        CBaseObject* object = nullptr;
        Node* next = nullptr;
        Node* previous = nullptr;
    };

    C_ObjectKeeper() = default;
    // Deletes every kept object.
    virtual ~C_ObjectKeeper();
    C_ObjectKeeper(const C_ObjectKeeper&) = delete;
    C_ObjectKeeper& operator=(const C_ObjectKeeper&) = delete;

    // Forgets every object without deleting any; answers 0.
    virtual std::int32_t Reset();
    // Deletes every kept object (null ones skipped) and empties the keeper.
    virtual void DeleteAll();
    // The object goes first; null is kept like any other.
    virtual Node* Add(CBaseObject* object);
    // Forgets the first node holding exactly this object; the object stays alive. False when none.
    virtual bool Remove(const CBaseObject* object);
    // Remove, and when that found the object, deletes it. An object not kept is left alone.
    virtual bool Delete(CBaseObject* object);
    virtual bool Contains(const CBaseObject* object) const;
    // The first object from the newest whose name equals the text byte for byte; null when none.
    virtual CBaseObject* FindByName(const char* name) const;
    // Forgets every object without deleting any.
    virtual void Clear();
    // Every object from the newest: Render (-1, false).
    virtual void DrawAll();
    // Every object from the newest: RenderShadow (-1).
    virtual void RenderAll();

    const Node* GetHead() const { return m_head; }
    std::int32_t GetCount() const { return m_count; }

private:
    void FreeNodes(bool deleteObjects);
    Node* Find(const CBaseObject* object) const;

    Node* m_head = nullptr;
    std::int32_t m_count = 0;
};
