// Base of every XML table loader: reads a table from the data packs, feeds it to expat in pieces
// and hands each element to the derived class. It can also write an indented XML file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// The attributes of one element: name -> value, ordered by name (byte-wise, case-sensitive).
// During an element handler the object only refers to the parser's own attribute list; the
// typed accessors read that list directly, and the ordered copy is made the first time the map
// is walked or the object is copied. Copies own their texts and outlive the parse.
class CXMLAttributes {
public:
    using value_type = std::pair<std::string, std::string>;
    using const_iterator = std::vector<value_type>::const_iterator;
    using iterator = const_iterator;

    CXMLAttributes() = default;
    // From a list in expat's form: name, value, name, value, ..., null.
    explicit CXMLAttributes(const char** list) { Assign(list); }
    CXMLAttributes(const CXMLAttributes& other);
    CXMLAttributes& operator=(const CXMLAttributes& other);
    CXMLAttributes(CXMLAttributes&&) noexcept = default;
    CXMLAttributes& operator=(CXMLAttributes&&) noexcept = default;

    // Copies the list.
    void Assign(const char** list);
    // Refers to the list without copying it; the list must outlive every use until the next
    // Borrow, Assign, Set or clear.
    void Borrow(const char** list);
    // Keeps one value per name: a second Set of a name replaces the first.
    void Set(const char* name, const char* value);
    void clear();

    const_iterator begin() const;
    const_iterator end() const;
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const_iterator find(const char* name) const;
    std::size_t count(const char* name) const { return Lookup(name) ? 1 : 0; }
    bool Has(const char* name) const { return Lookup(name) != nullptr; }
    // The value of name, or null when absent.
    const char* Lookup(const char* name) const;

    // Each returns the default when the attribute is absent.
    std::int32_t GetInt(const char* name, std::int32_t def) const;
    std::int32_t GetInt64(const char* name, std::int32_t def) const;
    double GetDouble(const char* name, double def) const;
    float GetFloat(const char* name, float def) const;
    // True for exactly "1", "yes", "YES", "Yes", "true", "TRUE" or "True".
    bool GetBool(const char* name, bool def) const;
    std::string GetString(const char* name, const std::string& def) const;

    static bool IsTrueLiteral(const char* value);

private:
    // Turns a borrowed list into the ordered owned form.
    void Own() const;
    void Insert(const char* name, const char* value) const;

    // m_items[0..m_count) are live; the rest keep their string capacity for reuse.
    mutable std::vector<value_type> m_items;
    mutable std::size_t m_count = 0;
    mutable const char** m_borrowed = nullptr;
};

class CXMLParser {
public:
    // Bytes handed to expat per call when a file is read in pieces from its pack.
    static constexpr int kPieceSize = 512;
    // Bytes handed to expat per call when the file is already in memory.
    static constexpr std::size_t kMemoryPieceSize = std::size_t{1} << 20;
    // Tables not under a battle map folder come from "data_files\tables.dat".
    static constexpr int kTablesSlot = 15;

    CXMLParser();
    virtual ~CXMLParser();
    CXMLParser(const CXMLParser&) = delete;
    CXMLParser& operator=(const CXMLParser&) = delete;

    virtual void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue);
    virtual void OnEndElement(const char* name, std::int32_t userValue);
    // Reads a table of the data tree (path relative to the data root, backslashes).
    virtual bool XmlParseFile(const char* fileName, std::int32_t userValue);
    // Writes the declaration and WriteContent's body to path (a game path, relative to the game
    // folder; its folder must exist), through a temporary file renamed into place once complete.
    // Line ends are "\n". False, with the target untouched, when anything fails.
    virtual bool WriteFile(const char* path, const char* version);
    virtual void WriteContent();

    // The parse of XmlParseFile on bytes already in memory; nameForErrors goes into the log line.
    // The user value belongs to this call only: a handler may start another parse, on this or
    // any other object, and the outer parse carries on with its own value.
    bool ParseBuffer(const char* data, std::size_t size, const char* nameForErrors, std::int32_t userValue);

    // The pack slot XmlParseFile reads a name from: the battle map's pack when the name contains
    // "map_" (number from the first three digits of the name), else kTablesSlot; -1 for a "map_"
    // name with fewer than three digits or a number of 300 or more.
    static int SlotForName(const char* fileName);

protected:
    // Writing operations: only meaningful inside WriteContent.
    void WriteHeader(const char* version);
    void OpenElement(const char* name);
    void BeginParentElement(const char* name);
    void EndStartTag();
    void BeginElement(const char* name);
    void EndEmptyElement();
    void WriteAttribute(const char* name, const char* value);
    void WriteAttributeInt(const char* name, std::int32_t value);
    void WriteAttributeUInt(const char* name, std::uint32_t value);
    void WriteAttributeFloat(const char* name, float value);
    void WriteComment(const char* text);
    void CloseElement();

private:
    struct ParseContext;
    static void StartHandler(void* userData, const char* name, const char** attributes);
    static void EndHandler(void* userData, const char* name);
    template <typename NextPiece, typename Ended>
    bool RunParse(NextPiece&& nextPiece, const char* nameForErrors, std::int32_t userValue, Ended&& ended);

    void Put(const char* text);
    void PutTabs(int count);

    std::FILE* m_output = nullptr;
    std::int32_t m_depth = 0;
    std::deque<std::string> m_openElements;
    bool m_writeFailed = false;
};
