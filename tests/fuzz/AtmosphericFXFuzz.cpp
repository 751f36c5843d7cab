// The weather table through its reader, then every atmosphere it defines applied at a few
// intensities and a second of frames run without a field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Effects/Weather/AtmosphericManager.h"
#include "FuzzSupport.h"

namespace {

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    std::ifstream in(seeds.Data() / "Tables/VisualFX/AtmosphericFX.xml", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    seeds.Add("shipped", ss.str());
    // Puts one description inside another, has atmosphere A name droplet D before D is defined,
    // and gives D a negative rate and a radius of 1e30.
    seeds.Add("nested", R"(<Data><Atmospheric_Description kind="Rain"><Atmospheric_Description name="A" kind="Atmospheric">)"
                        R"(<Droplet value="D"/><WindSpeed value="3"/></Atmospheric_Description></Atmospheric_Description>)"
                        R"(<Atmospheric_Description name="D" kind="Droplet"><PPS value="-5"/><Radius value="1e30"/>)"
                        R"(</Atmospheric_Description></Data>)");
    // Defines R twice under different kinds, with a nan falling speed in the second, and leaves M
    // as an empty element.
    seeds.Add("twice", R"(<Data><Atmospheric_Description name="R" kind="Rain"><PPS value="1"/></Atmospheric_Description>)"
                       R"(<Atmospheric_Description name="R" kind="Snow"><MediumFallingSpeed value="nan"/><Origin value_y="2"/>)"
                       R"(</Atmospheric_Description><Atmospheric_Description name="M" kind="Mist"/></Data>)");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Shared::CAtmosphericManager m;
    m.Init(nullptr);
    m.ParseBuffer(reinterpret_cast<const char*>(data), size, "AtmosphericFX.xml", 0);
    // A table that defines no atmosphere skips this loop, and the updates below then run with none
    // set.
    for (const auto& [name, atmosphere] : m.GetAtmospheres()) {
        for (float intensity : {0.0f, 0.5f, 1.0f}) {
            m.SetAtmosphere(name, intensity);
            // The cap must hold whatever rate the table asks for, at full intensity as well as at
            // zero.
            if (m.GetDropletRate() > static_cast<unsigned>(Shared::CAtmosphericManager::kMaxDropletRate)) std::abort();
        }
    }
    // Nine updates, t = 0, 500 and so on to 4000. They run on the last atmosphere the loop set, at
    // intensity 1.0.
    for (std::uint32_t t = 0; t <= 4000; t += 500) m.Update(t, nullptr);
    m.ReleaseSystems();
    return 0;
}
