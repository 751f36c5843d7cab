// The network game's tuning values, "MultiplayerConstants.xml" in "Tables\": "Constant" rows of a
// "Name" and a "Value". Read by a temporary loader when a network game starts and by the test
// key that reloads the constant tables; the values stay for the life of the program.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Comun/XMLParser.h"

class CMultiplayerConstantsLoader : public CXMLParser {
public:
    static constexpr const char* kFile = "Tables\\MultiplayerConstants.xml";
    // A missing file is no error (false, nothing changed); the rows read before a syntax error
    // keep their new values.
    bool Load(const char* file = kFile);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

    // The value of a name the table gave, or fallback.
    static float Get(const char* name, float fallback);
    // Forgets every value (tests).
    static void Clear();
    // Changes with every value stored.
    static std::uint32_t GetVersion();

private:
    static std::map<std::string, float, std::less<>>& Values();
};
