// A small object graph for the archive tests: a base class and a derived one, written through
// base pointers, with lists, strings, embedded records, shared pointers and cycles.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "Serialization/Descriptor.h"

enum class TestColor : std::int32_t { Red = 1, Green = 2, Blue = -7 };

// A record embedded by value, without a vtable.
struct TestRecord {
    short s = 0;
    float f = 0.0f;
    std::string text;
    bool operator==(const TestRecord&) const = default;
};
ZR_DECLARE_CLASS_DESCRIPTION(TestRecord);

// An embedded serializable object.
class TestTag : public CSerializable<TestTag> {
public:
    int value = 0;
    char letter = 0;
};
ZR_DECLARE_CLASS_DESCRIPTION(TestTag);

class TestNode : public CSerializable<TestNode> {
public:
    int id = 0;
    std::string name;
    float weight = 0.0f;
    bool flag = false;
    TestColor color = TestColor::Red;
    unsigned int mask = 0;
    int numbers[3] = {0, 0, 0};
    std::list<int> history;
    std::deque<short> steps;
    std::set<int> tags;
    std::vector<bool> bits;
    TestRecord record;
    TestTag tag;
    std::vector<TestRecord> records;
    TestNode* next = nullptr;
    std::vector<TestNode*> links;
};
ZR_DECLARE_CLASS_DESCRIPTION(TestNode);

class TestLeaf : public CSerializable<TestLeaf, TestNode> {
public:
    std::vector<std::vector<std::string>> nested;
    unsigned long big = 0;
    std::set<TestNode*> friends;
};
ZR_DECLARE_CLASS_DESCRIPTION(TestLeaf);

// Another class, for pointer codes that name the wrong kind of object.
class TestOther : public CSerializable<TestOther> {
public:
    int x = 0;
};
ZR_DECLARE_CLASS_DESCRIPTION(TestOther);
