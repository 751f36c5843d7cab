/*
 * Keeps one process-wide map from key to number, filled as the parser reports each opening element
 * and read through static lookups, so all loader objects share the same values.
 */
#include "Manager/ConstantsLoader.h"

namespace {

// The map is built on first use, so even a lookup made during static initialisation finds it
// constructed.
std::map<std::string, double>& Constants() {
    static std::map<std::string, double> values;
    return values;
}

}  // namespace

bool MANConstantsLoader::LoadConstants() { return XmlParseFile(kFileName, 0); }

void MANConstantsLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t /*userValue*/) {
    if (!name || std::string(name) != "Constant") return;
    const std::string key = attributes.GetString("Name", "");
    if (key.empty()) return;
    Constants()[key] = attributes.GetDouble("Value", 0.0);
}

void MANConstantsLoader::OnEndElement(const char* /*name*/, std::int32_t /*userValue*/) {}

double MANConstantsLoader::GetConstant(const std::string& key, double fallback) {
    const auto found = Constants().find(key);
    return found == Constants().end() ? fallback : found->second;
}

bool MANConstantsLoader::HasConstant(const std::string& key) { return Constants().count(key) != 0; }

void MANConstantsLoader::ClearConstants() { Constants().clear(); }
