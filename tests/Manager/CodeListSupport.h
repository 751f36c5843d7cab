// Expected streams built value by value: a root whose only part writes a given list of codes, so
// a record's bytes can be compared with the codes its saved layout promises, written by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Serialization/ArchiveTestSupport.h"
#include "Serialization/Serialization.h"

namespace codelist {

constexpr std::uint32_t kFull = 0xFFFFFFFFu;

// The codes of one value each, with their largest code, plus whatever objects follow the root.
struct CodeList {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> codes;
    // Written after the codes, as the archive writes the objects a root reaches.
    std::vector<std::function<void(CSerializer&)>> tails;

    CodeList& Int(std::int32_t v) { return Add(static_cast<std::uint32_t>(v) ^ 0x80000000u, kFull); }
    CodeList& Enum(std::int32_t v) { return Add(static_cast<std::uint32_t>(v), kFull); }
    CodeList& Float(float v) { return Add(TDefaultQuantizer<float>::Quantize(v), kFull); }
    CodeList& Bool(bool v) { return Add(v ? 1u : 0u, 1u); }
    CodeList& Char(char c) { return Add(static_cast<std::uint32_t>(static_cast<signed char>(c) + 128), 255u); }
    CodeList& Count(std::uint32_t n) { return Add(n, kFull); }
    CodeList& Pointer(std::uint32_t code, std::uint32_t bound) { return Add(code, bound); }
    // A fixed char array, every character.
    CodeList& Chars(const char* text, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) Char(text[i]);
        return *this;
    }
    // A string container: its length, then its characters.
    CodeList& String(const std::string& text) {
        Count(static_cast<std::uint32_t>(text.size()));
        for (char c : text) Char(c);
        return *this;
    }
    CodeList& Add(std::uint32_t code, std::uint32_t max) {
        codes.emplace_back(code, max);
        return *this;
    }
    std::size_t Size() const { return codes.size(); }
};

// The root that writes a CodeList.
class CodeListRoot : public CSerializable<CodeListRoot> {
public:
    const CodeList* list = nullptr;
};

}  // namespace codelist

ZR_DECLARE_CLASS_DESCRIPTION(codelist::CodeListRoot);

namespace codelist {

// The bytes the list makes as a whole stream.
inline std::vector<unsigned char> Bytes(const CodeList& list) {
    CodeListRoot root;
    root.list = &list;
    return archivetest::Bytes(root);
}

}  // namespace codelist
