// XML tables: the input bytes go through the parser core as a table would, in 512-byte pieces,
// with a loader that reads every attribute through every typed accessor, walks and copies the
// map, and asks for a name no element has. The first input byte also picks the user value, so
// the nested-parse path (a handler parsing the element's text again) is exercised too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Comun/XMLParser.h"
#include "FuzzSupport.h"

namespace {

class FuzzLoader : public CXMLParser {
public:
    FuzzLoader(const char* data, std::size_t size) : m_data(data), m_size(size) {}

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override {
        m_sink += std::strlen(name);
        for (const auto& [key, value] : attributes) {
            const char* k = key.c_str();
            m_sink += attributes.GetInt(k, 1);
            m_sink += attributes.GetInt64(k, 2);
            m_sink += static_cast<std::uint64_t>(attributes.GetDouble(k, 3.0) != 0.0);
            m_sink += static_cast<std::uint64_t>(attributes.GetFloat(k, 4.0f) != 0.0f);
            m_sink += attributes.GetBool(k, false) ? 1u : 0u;
            m_sink += attributes.GetString(k, "").size() + value.size();
        }
        m_sink += attributes.GetInt("\x01missing", 5) + static_cast<std::uint64_t>(attributes.Has(name));
        const CXMLAttributes copy = attributes;
        m_sink += copy.size();
        // One level of nesting, on the first element only: parse the whole input again from
        // inside the handler.
        if (userValue == 1 && !m_nested) {
            m_nested = true;
            FuzzLoader inner(m_data, m_size);
            inner.ParseBuffer(m_data, m_size, "nested.xml", 2);
            m_sink += inner.m_sink;
        }
    }
    void OnEndElement(const char* name, std::int32_t) override { m_sink += std::strlen(name); }

    std::uint64_t Sink() const { return m_sink; }

private:
    const char* m_data;
    std::size_t m_size;
    std::uint64_t m_sink = 0;
    bool m_nested = false;
};

// The shipped tables as they are (their first byte, '<', is even: no nested parse), and each again
// without its declaration behind a tab (odd: the nested parse runs).
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (const auto& path : seeds.Files(seeds.Data(), "Tables", {".xml"})) {
        const std::string text = fuzzsupport::SeedWriter::Read(path);
        const std::string name = fuzzsupport::SeedWriter::NameOf(path);
        seeds.Add(name, text);
        const std::size_t declarationEnd = text.starts_with("<?xml") ? text.find("?>") : std::string::npos;
        const std::string body = declarationEnd == std::string::npos ? text : text.substr(declarationEnd + 2);
        seeds.Add("nested-" + name, "\t", body);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Parse errors are expected by the thousand: keep them out of any file and out of the log's
    // in-memory error list.
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const std::int32_t userValue = size > 0 && (data[0] & 1) ? 1 : 0;
    FuzzLoader loader(text, size);
    loader.ParseBuffer(text, size, "fuzz.xml", userValue);
    volatile std::uint64_t sink = loader.Sink();
    (void)sink;
    return 0;
}
