/*
 * Supplies the readable type names, object serial ids and class ids behind the description
 * templates. Descriptions enter one shared registry from their constructors, and the first id
 * request sorts it by type name. After that an id is a fixed position, so a description must
 * register before that request for its id to follow name order.
 */
#include "Serialization/Descriptor.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <typeindex>

namespace {

// Starts at 1, and relaxed order is enough because only the uniqueness of each number matters, not
// its order against other memory.
std::atomic<std::uint64_t> g_nextSerialId{1};

std::string Demangle(const std::type_info& type) {
    int status = 0;
    // The returned buffer comes from malloc, so it is copied into result before being freed;
    // freeing null after a failure is harmless.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = (status == 0 && name) ? name : type.name();
    std::free(name);
    return result;
}

}  // namespace

const std::string& GetReadableTypeName(const std::type_info& type) {
    // Built once per type; descriptions keep references, so entries never move.
    static std::mutex guard;
    static std::map<std::type_index, std::string> names;
    std::lock_guard<std::mutex> lock(guard);
    const auto found = names.find(std::type_index(type));
    if (found != names.end()) return found->second;
    static const std::pair<const std::type_info*, const char*> kBuiltIn[] = {
        {&typeid(bool), "bool"},          {&typeid(char), "char"},
        {&typeid(short), "short"},        {&typeid(int), "int"},
        {&typeid(unsigned int), "unsigned int"}, {&typeid(unsigned long), "unsigned long"},
        {&typeid(float), "float"},        {&typeid(double), "double"},
    };
    std::string name;
    for (const auto& builtIn : kBuiltIn) {
        if (*builtIn.first == type) name = builtIn.second;
    }
    // Any type outside the table gets the prefix, so unsigned char becomes "class unsigned char".
    // Default type names come from here, so a changed spelling can reorder class ids.
    if (name.empty()) name = "class " + Demangle(type);
    return names.emplace(std::type_index(type), std::move(name)).first->second;
}

const IDataDescriptorBase::SubDescriptors& IDataDescriptorBase::GetSubDescriptors() const {
    static const SubDescriptors kNone;
    return kNone;
}

IDataDescriptorBase* IDataDescriptorBase::GetSubDescriptor(const std::string& name) const {
    for (const auto& part : GetSubDescriptors()) {
        if (part.first == name) return part.second;
    }
    return nullptr;
}

ISerializable::ISerializable() : m_serialId(g_nextSerialId.fetch_add(1, std::memory_order_relaxed)) {}

ISerializable::ISerializable(const ISerializable&) : ISerializable() {}

CClassRegistry* CClassRegistry::GetInstancePtr() {
    static CClassRegistry registry;
    return &registry;
}

// Sorting must wait: a class description registers before its Describe has set the final name.
void CClassRegistry::Register(IDescriptorBase* description) {
    if (description) m_descriptions.push_back(description);
}

// Sorting a second time could move entries and invalidate the ids descriptions have cached. Equal
// names keep their registration order.
void CClassRegistry::SortOnce() {
    if (m_sorted) return;
    std::stable_sort(m_descriptions.begin(), m_descriptions.end(),
                     [](const IDescriptorBase* a, const IDescriptorBase* b) { return a->GetTypeName() < b->GetTypeName(); });
    m_sorted = true;
}

std::int32_t CClassRegistry::GetClassId(const IDescriptorBase* description) {
    SortOnce();
    const auto found = std::find(m_descriptions.begin(), m_descriptions.end(), description);
    return static_cast<std::int32_t>(found - m_descriptions.begin()) + 1;
}

IDescriptorBase* CClassRegistry::GetDescription(std::int32_t classId) {
    SortOnce();
    // With three descriptions, ids 1 to 3 map to indexes 0 to 2; 0 and 4 give null.
    if (classId < 1 || static_cast<std::size_t>(classId) > m_descriptions.size()) return nullptr;
    return m_descriptions[static_cast<std::size_t>(classId) - 1];
}
