// The files of a saved game below the campaign: the framed-file codec with the strict payload checks
// saved games need, and the ".cfg" set-up record, which the menus read before any campaign exists.
//
// The framing is read leniently (a file of another version, or one without a header, is still
// decoded), the payload strictly: the archive's run limits, the end marker, then nothing but the
// rest of the 64 one bits and the zero padding of the last byte. Any refusal is a result and a log
// line; the caller keeps or drops what was read.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Serialization/Coder.h"
#include "Serialization/SerializedFile.h"
#include "Serialization/Serializer.h"

class GameConfig;
class C_Config;

// Text ids of the messages the player sees.
enum : int {
    TXT_SAVEGAME_DELETED = 11609,
    TXT_SAVEGAME_NOT_IN_LIST = 11610,
    TXT_SAVEGAME_DAMAGED = 11611,
    TXT_SAVEGAME_NOT_SAVED = 11612,
};

// Limits of one saved-game read: generous against the largest campaign, small against a hostile
// file (a few hundred megabytes of memory and seconds of time at most).
CSerializerLimits SaveGameReadLimits();
// Limits of one ".cfg" read: what a set-up record holds (two id lists of at most 1024 entries and
// a few dozen values), so a hostile count is refused before anything is sized for it.
CSerializerLimits GameConfigReadLimits();

// Checks what is left of the stream after the archive's end marker: the remaining 61 one bits of
// the two 32-bit all-ones values, then fewer than 8 zero bits. False with the reason otherwise.
bool CheckSaveGameTrailer(BitStream& stream, std::string* why);

// Decodes a payload strictly into root. On failure why says what went wrong.
template <class T>
bool DecodeSaveGamePayload(const std::vector<unsigned char>& payload, T& root, std::string* why,
                           const CSerializerLimits& limits = SaveGameReadLimits()) {
    BitStream stream(payload.data(), static_cast<std::uint32_t>(payload.size()), false);
    CBitCoder coder(stream);
    CSerializer archive(CSerializer::ELife::OneRun);
    archive.SetLimits(limits);
    if (!archive.ReadObject(coder, root)) {
        if (why) *why = archive.GetErrorText();
        return false;
    }
    return CheckSaveGameTrailer(stream, why);
}

// Reads one framed file: the header as the format says (lenient or strict), the payload strictly.
// Results are SerializedFile.h's: OK, WRONG_VERSION or WRONG_MAGIC (lenient: decoded anyway),
// UNREADABLE (nothing touched), BAD_PAYLOAD (root partly read).
template <class T>
int ReadSaveGameFile(std::istream& in, T& root, bool lenient, std::uint32_t fileSize, std::string* why,
                     const CSerializerLimits& limits = SaveGameReadLimits()) {
    std::vector<unsigned char> payload;
    const int result = ReadSerializedFrame(in, lenient, fileSize, payload);
    if (result == SERIALIZED_FILE_UNREADABLE) {
        if (why) *why = "the file is shorter than its header says";
        return result;
    }
    if (result != SERIALIZED_FILE_OK && !lenient) {
        if (why) *why = result == SERIALIZED_FILE_WRONG_VERSION ? "another version" : "not a saved game";
        return result;
    }
    // Nothing follows the payload (a bare payload is the whole file already).
    if (result != SERIALIZED_FILE_WRONG_MAGIC && in.peek() != std::char_traits<char>::eof()) {
        if (why) *why = "bytes follow the payload";
        return SERIALIZED_FILE_BAD_PAYLOAD;
    }
    if (!DecodeSaveGamePayload(payload, root, why, limits)) return SERIALIZED_FILE_BAD_PAYLOAD;
    return result;
}

// Encodes root as one framed file. False when the archive failed.
template <class T>
bool EncodeSaveGameFile(const T& root, std::string& bytes) {
    std::ostringstream out(std::ios::binary);
    if (!WriteSerializedFile(out, root)) return false;
    bytes = std::move(out).str();
    return true;
}

// The game path of a saved game's file: folder ("SaveGames\\") + name + extension.
std::string SaveGamePath(const std::string& folder, const std::string& name, const char* extension);
// The file system path of a game path (backslashes converted, existing spelling kept).
std::string SaveGameFileSystemPath(const std::string& gamePath);
// The ".cfg" beside a saved game: "SaveGames\a.b.sav" -> "SaveGames\a.b.cfg" (only the final
// ".sav" is replaced, so a dotted name keeps its own pair). Empty, logged, for a path that does
// not end in ".sav".
std::string SaveGameConfigPathFor(const std::string& savPath);

// The size of an open file, 0 when it cannot be told; the stream is left at its start.
std::uint32_t SaveGameFileSize(std::istream& in);

// Opens a game path or file system path and reads a framed file into root (lenient framing, the
// file's size as the whole size). SERIALIZED_FILE_UNREADABLE when it cannot be opened.
template <class T>
int LoadSaveGameFile(const std::string& path, T& root, std::string* why,
                     const CSerializerLimits& limits = SaveGameReadLimits()) {
    std::ifstream in(SaveGameFileSystemPath(path), std::ios::binary);
    if (!in.is_open()) {
        if (why) *why = "the file cannot be opened";
        return SERIALIZED_FILE_UNREADABLE;
    }
    return ReadSaveGameFile(in, root, true, SaveGameFileSize(in), why, limits);
}

// The set-up record of a saved game. The record is read into a copy of config's record and copied
// over only when the whole file was read and every value it carries is in range; otherwise the
// file is refused with a log line naming the field, and config is left as it was.
bool EncodeGameConfigFile(const GameConfig& record, std::string& bytes);
int ReadGameConfigRecord(std::istream& in, GameConfig& record, bool lenient, std::uint32_t fileSize, std::string* why);
bool CheckGameConfigValues(const GameConfig& record, std::string* why);
bool LoadSaveGameConfig(const std::string& path, GameConfig& config, std::string* why);

// Reads the frame of a ".sav" without decoding it: the header, the payload length and the trailer
// (the last 64 bits before the padding all ones). Catches a cut or truncated file before a campaign
// is built for it.
bool CheckSaveGameFrame(const std::string& path, std::string* why);

// The menus' load of a saved game by name, all before the change to the campaign: the name must be
// a plain name listed in the folder, both files there, the ".sav" frame whole and the ".cfg" read;
// then savedGameName (the game to load) is set to "SaveGames\<name>.sav" and INTERFACE_MODE to 0. False, with the text id
// of the player's message in *textId and nothing changed, otherwise.
bool PrepareSaveGameLoad(const std::string& folder, const std::string& name, C_Config& config, int* textId,
                         std::string* why);

// (LoadSaveGameFile is defined above; the path helpers are declared here for it.)
// The game path of a saved game's file: folder ("SaveGames\") + name + extension.
std::string SaveGamePath(const std::string& folder, const std::string& name, const char* extension);
// The file system path of a game path (backslashes converted, existing spelling kept).
std::string SaveGameFileSystemPath(const std::string& gamePath);
