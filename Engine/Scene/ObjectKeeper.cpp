/*
 * Keeps object pointers in a doubly linked list whose head is the newest entry. Every lookup walks
 * from the head, and Remove and Delete share Find, so with duplicates the newest node is the one
 * affected. Emptying goes through FreeNodes, whose flag decides whether the objects die with their
 * nodes.
 */
#include "Engine/Scene/ObjectKeeper.h"

#include "Engine/Scene/BaseObject.h"

C_ObjectKeeper::~C_ObjectKeeper() { FreeNodes(true); }

void C_ObjectKeeper::FreeNodes(bool deleteObjects) {
    Node* node = m_head;
    // Emptied first, so that an object's destructor that reaches the keeper finds it empty.
    m_head = nullptr;
    m_count = 0;
    while (node) {
        // Read before the deletes, because the node is gone afterwards.
        Node* next = node->next;
        if (deleteObjects) delete node->object;
        delete node;
        node = next;
    }
}

std::int32_t C_ObjectKeeper::Reset() {
    // The nodes are the keeper's own bookkeeping: they go, the objects stay.
    FreeNodes(false);
    return 0;
}

void C_ObjectKeeper::DeleteAll() { FreeNodes(true); }

void C_ObjectKeeper::Clear() { FreeNodes(false); }

// Duplicates are not refused: an object added twice has two nodes and counts twice.
C_ObjectKeeper::Node* C_ObjectKeeper::Add(CBaseObject* object) {
    Node* node = new Node{object, m_head, nullptr};
    if (m_head) m_head->previous = node;
    m_head = node;
    ++m_count;
    return node;
}

C_ObjectKeeper::Node* C_ObjectKeeper::Find(const CBaseObject* object) const {
    for (Node* node = m_head; node; node = node->next)
        if (node->object == object) return node;
    return nullptr;
}

bool C_ObjectKeeper::Remove(const CBaseObject* object) {
    Node* node = Find(object);
    if (!node) return false;
    // Only the head has no previous node, so the else branch moves the head. Removing B from C, B,
    // A links C to A both ways.
    if (node->previous)
        node->previous->next = node->next;
    else
        m_head = node->next;
    if (node->next) node->next->previous = node->previous;
    delete node;
    --m_count;
    return true;
}

bool C_ObjectKeeper::Delete(CBaseObject* object) {
    const bool removed = Remove(object);
    // The node is already unlinked here, so the object's destructor no longer finds that entry in
    // the keeper.
    if (removed) delete object;
    return removed;
}

bool C_ObjectKeeper::Contains(const CBaseObject* object) const { return Find(object) != nullptr; }

CBaseObject* C_ObjectKeeper::FindByName(const char* name) const {
    if (!name) return nullptr;
    for (Node* node = m_head; node; node = node->next)
        if (node->object && node->object->GetName() == name) return node->object;
    return nullptr;
}

void C_ObjectKeeper::DrawAll() {
    // The next link is read after Render returns, so Render must not remove the node being drawn.
    for (Node* node = m_head; node; node = node->next)
        if (node->object) node->object->Render(-1, false);
}

void C_ObjectKeeper::RenderAll() {
    // This is the shadow pass, despite the method's name; the same rule about removing the current
    // node holds.
    for (Node* node = m_head; node; node = node->next)
        if (node->object) node->object->RenderShadow(-1);
}
