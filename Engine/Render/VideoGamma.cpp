// Gamma ramps. The table keeps its ramps on a full scale of 65025 (the white ramp); the device's
// ramps are 16-bit with full scale 65535, so values are rescaled both ways, never truncated to
// their low bits.
#include <algorithm>
#include <cmath>

#include "Engine/Render/Video.h"

namespace {

constexpr double kTableFull = 65025.0;
constexpr double kDeviceFull = 65535.0;

WORD* Entries(D3DGAMMARAMP& ramp) { return ramp.red; }
const WORD* Entries(const D3DGAMMARAMP& ramp) { return ramp.red; }

WORD Clamp16(double value) { return static_cast<WORD>(std::clamp(value, 0.0, 65535.0)); }

}  // namespace

void C_Video::BuildGammaRamps() {
    D3DGAMMARAMP device{};
    GetDeviceGammaRamp(device);
    // red, green and blue are laid out one after the other: 768 entries.
    static_assert(sizeof(D3DGAMMARAMP) == 768 * sizeof(WORD));
    for (int i = 0; i < 768; ++i)
        Entries(m_ramps[0])[i] = static_cast<WORD>(std::lround(Entries(device)[i] * kTableFull / kDeviceFull));
    m_ramps[3] = m_ramps[0];
    for (int i = 0; i < 768; ++i) {
        Entries(m_ramps[1])[i] = 0;
        Entries(m_ramps[2])[i] = static_cast<WORD>(kTableFull);
    }
}

bool C_Video::SetBrightness(float brightness) {
    const double b = std::clamp(static_cast<double>(brightness), 0.0, 2.0);
    for (int i = 0; i < 768; ++i) Entries(m_ramps[0])[i] = Clamp16(Entries(m_ramps[3])[i] * b);
    SendGammaRamp(m_ramps[0]);
    return true;
}

bool C_Video::SetGammaRamp(int from, int to, float factor) {
    if (from < 0 || from > 3 || to < 0 || to > 3) return false;
    D3DGAMMARAMP blend{};
    for (int i = 0; i < 768; ++i) {
        const double a = Entries(m_ramps[static_cast<std::size_t>(from)])[i];
        const double b = Entries(m_ramps[static_cast<std::size_t>(to)])[i];
        Entries(blend)[i] = Clamp16(a + (b - a) * factor);
    }
    SendGammaRamp(blend);
    return true;
}

const D3DGAMMARAMP& C_Video::GetGammaRamp(int index) const { return m_ramps[static_cast<std::size_t>(index & 3)]; }

void C_Video::SendGammaRamp(const D3DGAMMARAMP& tableRamp) {
    for (int i = 0; i < 768; ++i)
        Entries(m_outputRamp)[i] = Clamp16(std::round(Entries(tableRamp)[i] * kDeviceFull / kTableFull));
    SetDeviceGammaRamp(m_outputRamp);
}

void C_Video::SetDeviceGammaRamp(const D3DGAMMARAMP& ramp) {
    if (m_device) m_device->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
}

void C_Video::PresentGammaChange() {
    if (m_device && !m_sceneOpen) Keep(m_device->PresentGammaChange());
}

void C_Video::GetDeviceGammaRamp(D3DGAMMARAMP& ramp) {
    ramp = D3DGAMMARAMP{};
    if (m_device) m_device->GetGammaRamp(0, &ramp);
}
