/*
 * Turns one list, ZR_MAN_CONSTANT_KEYS, into the constant variables, their descriptions and their
 * storage pointers, and fills the variables from XML. All three expand the list in the same order,
 * so one index finds a key's name, default and variable. A parsed row goes through FindKey to that
 * index, is written through Storage() and marked in Named(). Loading overlays the current values;
 * ClearConstants is the way back to a fresh state.
 */
#include "Manager/Tables/ConstantsLoader.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace MANConst {
// Before a load each variable holds its start value; def is used when a row names the key without
// giving a Value.
#define ZR_MAN_CONSTANT_DEFINE(type, key, def, start, scope) ZR_MAN_CONSTANT_TYPE_##type key = start;
ZR_MAN_CONSTANT_KEYS(ZR_MAN_CONSTANT_DEFINE)
#undef ZR_MAN_CONSTANT_DEFINE
}  // namespace MANConst

namespace {

#define ZR_MAN_CONSTANT_KIND_REAL E_MANConstantType::kReal
#define ZR_MAN_CONSTANT_KIND_INTEGER E_MANConstantType::kInteger
#define ZR_MAN_CONSTANT_SCOPE_CONSTANT false
#define ZR_MAN_CONSTANT_SCOPE_ANY true

constexpr T_MANConstantInfo kInfos[] = {
#define ZR_MAN_CONSTANT_INFO(type, key, def, start, scope) \
    {#key, ZR_MAN_CONSTANT_KIND_##type, static_cast<double>(def), static_cast<double>(start), ZR_MAN_CONSTANT_SCOPE_##scope},
    ZR_MAN_CONSTANT_KEYS(ZR_MAN_CONSTANT_INFO)
#undef ZR_MAN_CONSTANT_INFO
};
constexpr std::size_t kKeyCount = std::size(kInfos);

// Where each key's value lives, in the order of kInfos.
struct T_Storage {
    float* real;
    std::int32_t* integer;
};

// The variable's type picks the overload, so exactly one pointer is set and the other code tests
// real to tell the kinds apart.
T_Storage StorageOf(float& value) { return {&value, nullptr}; }
T_Storage StorageOf(std::int32_t& value) { return {nullptr, &value}; }

const std::array<T_Storage, kKeyCount>& Storage() {
    static const std::array<T_Storage, kKeyCount> storage = {
#define ZR_MAN_CONSTANT_STORAGE(type, key, def, start, scope) StorageOf(MANConst::key),
        ZR_MAN_CONSTANT_KEYS(ZR_MAN_CONSTANT_STORAGE)
#undef ZR_MAN_CONSTANT_STORAGE
    };
    return storage;
}

// The views point at the string literals in kInfos, which last as long as the program, so no key
// text is copied.
const std::unordered_map<std::string_view, std::size_t>& KeyIndex() {
    static const std::unordered_map<std::string_view, std::size_t> index = [] {
        std::unordered_map<std::string_view, std::size_t> built;
        built.reserve(kKeyCount);
        for (std::size_t i = 0; i < kKeyCount; ++i) built.emplace(kInfos[i].name, i);
        return built;
    }();
    return index;
}

// Keys named by a read since the last reset.
std::array<bool, kKeyCount>& Named() {
    static std::array<bool, kKeyCount> named{};
    return named;
}

int FindKey(std::string_view key) {
    const auto found = KeyIndex().find(key);
    return found == KeyIndex().end() ? -1 : static_cast<int>(found->second);
}

}  // namespace

bool MANConstantsLoader::LoadConstants() { return XmlParseFile(kFileName, 0); }

void MANConstantsLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t /*userValue*/) {
    const char* key = attributes.Lookup("Name");
    if (!key || !*key) return;
    const int at = FindKey(key);
    if (at < 0) return;
    const T_MANConstantInfo& info = kInfos[at];
    const bool isConstantRow = name && std::strcmp(name, "Constant") == 0;
    // Keys of scope ANY are taken from an element of any name; the others need a Constant element.
    if (!isConstantRow && !info.anyElement) return;
    const T_Storage& storage = Storage()[static_cast<std::size_t>(at)];
    if (storage.real) {
        *storage.real = static_cast<float>(attributes.GetDouble("Value", info.defaultValue));
    } else {
        *storage.integer = attributes.GetInt("Value", static_cast<std::int32_t>(info.defaultValue));
    }
    // Marked even when Value was absent and the default was stored: the mark says that a row named
    // the key.
    Named()[static_cast<std::size_t>(at)] = true;
}

void MANConstantsLoader::OnEndElement(const char* /*name*/, std::int32_t /*userValue*/) {}

bool MANConstantsLoader::SaveConstants(const char* path) { return WriteFile(path, "1.0"); }

void MANConstantsLoader::WriteContent() {
    OpenElement("MANConstants");
    char text[64];
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const T_Storage& storage = Storage()[i];
        // Without a precision, to_chars gives the shortest text that identifies the float, so 0.1f
        // becomes 0.1. It writes no terminator, hence the byte held back from the bound.
        const auto end = storage.real ? std::to_chars(text, text + sizeof text - 1, *storage.real).ptr
                                      : std::to_chars(text, text + sizeof text - 1, *storage.integer).ptr;
        *end = '\0';
        BeginElement("Constant");
        WriteAttribute("Name", kInfos[i].name);
        WriteAttribute("Value", text);
        EndEmptyElement();
    }
    CloseElement();
}

std::span<const T_MANConstantInfo> MANConstantsLoader::GetConstantList() { return kInfos; }

// The fallback answers unknown keys only; a known key that no row has named returns its current
// value.
double MANConstantsLoader::GetConstant(const std::string& key, double fallback) {
    const int at = FindKey(key);
    if (at < 0) return fallback;
    const T_Storage& storage = Storage()[static_cast<std::size_t>(at)];
    return storage.real ? static_cast<double>(*storage.real) : static_cast<double>(*storage.integer);
}

bool MANConstantsLoader::IsConstantKey(const std::string& key) { return FindKey(key) >= 0; }

bool MANConstantsLoader::HasConstant(const std::string& key) {
    const int at = FindKey(key);
    return at >= 0 && Named()[static_cast<std::size_t>(at)];
}

// Restores the start values, which may differ from the defaults, and drops the marks, so
// HasConstant is false for every key until a row names it again.
void MANConstantsLoader::ClearConstants() {
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const T_Storage& storage = Storage()[i];
        if (storage.real) {
            *storage.real = static_cast<float>(kInfos[i].startValue);
        } else {
            *storage.integer = static_cast<std::int32_t>(kInfos[i].startValue);
        }
    }
    Named().fill(false);
}
