/*
 * Describes the test graph's classes to the serializer. The order of the AddMember calls is the
 * order of the fields in the archive, so moving a line changes the bits written and makes older
 * archives unreadable.
 */
#include "TestGraph.h"

#include "Serialization/Serialization.h"

ZR_CLASS_DESCRIPTION(TestRecord) {
    SetClassName("TestRecord");
    // Replaces the "class " prefix, and since ids follow the sorted type names, also moves the
    // record behind the classes.
    SetTypeName("struct TestRecord");
    AddMember(&TestRecord::s);
    AddMember(&TestRecord::f);
    AddMember(&TestRecord::text);
}

ZR_CLASS_DESCRIPTION(TestTag) {
    SetClassName("TestTag");
    AddMember(&TestTag::value);
    AddMember(&TestTag::letter);
}

ZR_CLASS_DESCRIPTION(TestNode) {
    SetClassName("TestNode");
    AddMember(&TestNode::id);
    AddMember(&TestNode::name);
    AddMember(&TestNode::weight);
    AddMember(&TestNode::flag);
    AddMember(&TestNode::color);
    AddMember(&TestNode::mask);
    AddMember(&TestNode::numbers);
    AddMember(&TestNode::history);
    AddMember(&TestNode::steps);
    AddMember(&TestNode::tags);
    AddMember(&TestNode::bits);
    AddMember(&TestNode::record);
    AddMember(&TestNode::tag);
    AddMember(&TestNode::records);
    AddMember(&TestNode::next);
    AddMember(&TestNode::links);
}

ZR_CLASS_DESCRIPTION(TestLeaf) {
    SetClassName("TestLeaf");
    // All fields of TestNode precede the leaf's own.
    AddParent<TestNode>();
    AddMember(&TestLeaf::nested);
    AddMember(&TestLeaf::big);
    AddMember(&TestLeaf::friends);
}

ZR_CLASS_DESCRIPTION(TestOther) {
    SetClassName("TestOther");
    AddMember(&TestOther::x);
}
