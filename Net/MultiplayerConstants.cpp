#include "Net/MultiplayerConstants.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace {

std::uint32_t g_multiplayerConstantsVersion = 0;

}  // namespace

std::map<std::string, float, std::less<>>& CMultiplayerConstantsLoader::Values() {
    static std::map<std::string, float, std::less<>> values;
    return values;
}

bool CMultiplayerConstantsLoader::Load(const char* file) { return XmlParseFile(file, 0); }

void CMultiplayerConstantsLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (std::strcmp(name, "Constant") != 0) return;
    const char* key = attributes.Lookup("Name");
    if (!key || !*key || !attributes.Has("Value")) return;
    const float value = attributes.GetFloat("Value", 0.0f);
    // A value that is not finite would reach the network timing unchecked.
    if (!std::isfinite(value)) return;
    Values()[key] = value;
    ++g_multiplayerConstantsVersion;
}

float CMultiplayerConstantsLoader::Get(const char* name, float fallback) {
    const auto& values = Values();
    const auto it = values.find(std::string_view(name ? name : ""));
    return it == values.end() ? fallback : it->second;
}

void CMultiplayerConstantsLoader::Clear() {
    Values().clear();
    ++g_multiplayerConstantsVersion;
}

std::uint32_t CMultiplayerConstantsLoader::GetVersion() { return g_multiplayerConstantsVersion; }
