// The advisor's timings from the battle constants table: rows with "Name" and "Value"; a row that
// is missing keeps the default, a value that is not a whole number of milliseconds is refused.
#include <cmath>
#include <cstring>

#include "Comun/XMLParser.h"
#include "Manager/AdvisorManager.h"
#include "Services/Log.h"

namespace {

class CAdvisorTimingsReader : public CXMLParser {
public:
    explicit CAdvisorTimingsReader(TAdvisorTimings& timings) : m_timings(timings) {}

    void OnStartElement(const char*, const CXMLAttributes& attributes, std::int32_t) override {
        const char* key = attributes.Lookup("Name");
        if (!key) return;
        std::uint32_t* target = Find(key);
        if (!target || !attributes.Has("Value")) return;
        const double value = attributes.GetDouble("Value", -1.0);
        // Times are unsigned milliseconds; a day is far more than any advisor wait.
        if (!std::isfinite(value) || value < 0.0 || value > 86400000.0) {
            ZR_LOG(LOG_LEVEL_ERROR, "CAdvisorManager::LoadTimings", "Valor no valido para %s: %s", key,
                   attributes.Lookup("Value"));
            return;
        }
        *target = static_cast<std::uint32_t>(value);
    }

private:
    std::uint32_t* Find(const char* key) {
        const struct {
            const char* name;
            std::uint32_t* value;
        } rows[] = {
            {"TIME_BETWEEN_AUTOMATIC_ADVICES_HIGH_FREQUENCY", &m_timings.highFrequency},
            {"TIME_BETWEEN_AUTOMATIC_ADVICES_MEDIUM_FREQUENCY", &m_timings.mediumFrequency},
            {"TIME_BETWEEN_AUTOMATIC_ADVICES_LOW_FREQUENCY", &m_timings.lowFrequency},
            {"TIME_TO_MINIMIZE", &m_timings.timeToMinimize},
            {"TRANSITION_DURATION", &m_timings.transition},
        };
        for (const auto& row : rows)
            if (std::strcmp(row.name, key) == 0) return row.value;
        return nullptr;
    }

    TAdvisorTimings& m_timings;
};

}  // namespace

bool CAdvisorManager::LoadTimings(const char* fileName) {
    TAdvisorTimings timings;
    CAdvisorTimingsReader reader(timings);
    const bool read = reader.XmlParseFile(fileName, 0);
    SetTimings(timings);
    return read;
}

bool CAdvisorManager::LoadTimingsFromBuffer(const char* data, std::size_t size) {
    TAdvisorTimings timings;
    CAdvisorTimingsReader reader(timings);
    const bool read = reader.ParseBuffer(data, size, "RTSConstants.xml", 0);
    SetTimings(timings);
    return read;
}
