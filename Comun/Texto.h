// The text table: every text shown to the player, by number, loaded once at start-up from
// "Textos.txt" (or "TextosVisores.txt" for the asset viewers). A definition line reads
//   TXT<id> = "<text>"
// "|n" separates the lines of a multi-line text and "|s1|", "|s2|", ... stand for arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Services/Singleton.h"

// One process-wide static instance (GetInstancePtr); tests may build tables of their own.
class CTexto : public ISingletonStatic<CTexto> {
public:
    static constexpr int kTextCount = 22000;      // ids 0 .. 21999
    static constexpr int kFallbackId = 99;
    static constexpr std::size_t kLineCapacity = 5000;  // a line holds fewer characters than this
    static constexpr int kMaxArguments = 100;
    static constexpr int kMaxPlaceholders = 1000;   // the count stops below this
    static constexpr const char* kNotValidText = "Not Valid Text File";
    static constexpr int kTextsSlot = 1;            // "data_files\flagani.dat"

    CTexto();
    ~CTexto() override;
    CTexto(const CTexto&) = delete;
    CTexto& operator=(const CTexto&) = delete;

    // Loads the table from pack slot 1 or the loose tree; a file that cannot be opened leaves the
    // table as it was. False when it could not be opened.
    bool Init(const char* fileName);
    // The loading of Init on bytes already in memory: clears the table, then stores every
    // definition. nameForErrors only labels log lines.
    void LoadBuffer(const char* data, std::size_t size, const char* nameForErrors = "");
    void Clear();

    // The text of id, else of id 99, else "Not Valid Text File". Valid until exit.
    const char* GetText(int id) const;
    // The text of id (same fallbacks) with "|s1|" .. "|sN|" filled from arguments, in order. Only
    // the placeholders an argument was given for are filled; the others stay as they are, and
    // arguments beyond the text's placeholders are ignored. A null argument is an empty text.
    std::string FormatText(int id, std::span<const char* const> arguments) const;
    std::string FormatText(int id, std::initializer_list<const char*> arguments) const {
        return FormatText(id, std::span<const char* const>(arguments.begin(), arguments.size()));
    }
    // Line n (from 0) of the text of id; empty when the id has no text or fewer lines.
    void GetLine(int id, std::string& out, int n) const;
    // Lines 0, 1, ... up to the first empty one, each followed by "\n".
    std::string GetTextJoined(int id) const;
    // Appends lines 0, 1, ... up to the first empty one.
    void GetTextLines(std::vector<std::string>& lines, int id) const;

    // The stored text of id, or null: no fallback.
    const char* Find(int id) const;
    // The number of placeholders FormatText would fill for text: 1, 2, ... up to the first missing.
    static int CountPlaceholders(const char* text);

private:
    void Store(std::uint32_t id, const char* text, std::size_t length);

    std::vector<std::unique_ptr<char[]>> m_texts;
};
